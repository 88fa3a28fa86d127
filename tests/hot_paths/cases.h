// The cases of the hot-path test: the lookup and the placeholder fill run on
// the built-in table and on tables and templates made to trip them, the
// same C++ compiled for the host (whose byte primitives are C++) and into
// HOTPATH.COM (whose primitives are the 8086 assembly of machine/dos).
// RunCases writes one line per case, "what: result" with every byte that
// is not printable ASCII in hexadecimal, so that the two outputs must be
// equal byte for byte. Freestanding: nothing beyond <cstdint>.
#pragma once

#include <cstdint>

namespace hot_paths {

// Receives each line, ended by "\n".
using Sink = void (*)(const char* text, uint16_t length);

void RunCases(Sink sink);

}  // namespace hot_paths
