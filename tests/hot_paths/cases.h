// The cases of the hot-path test: the lookup, the appends of bytes and of
// decimal and hexadecimal digits, the padding and the placeholder fill run on the built-in
// table and on tables, templates and numbers made to trip them, the same
// C++ compiled for the host (whose byte primitives are C++) and into
// HOTPATH.COM (whose primitives are the 8086 assembly of machine/dos).
// RunCases writes one line per case, "what: result" with every byte that is
// not printable ASCII in hexadecimal, so that the two outputs must be equal
// byte for byte. Freestanding: nothing beyond <cstdint> and the core's
// headers.
#pragma once

#include <cstdint>

#include "text/text.h"

namespace hot_paths {

// A template and its argument list, and whether the one-pass fill takes it
// (false: one of the conditions where it hands over to the passes).
// A template "@N..." is N dots followed by the rest: a long one, to reach
// the cap.
struct FillCase {
  const char* templateText;
  const char* arguments;
  bool onePass;
};
extern const FillCase kFillCases[];
extern const uint16_t kFillCaseCount;

// A case's template or argument list as a Text.
text::Text Expand(const char* text);

// Receives each line, ended by "\n".
using Sink = void (*)(const char* text, uint16_t length);

void RunCases(Sink sink);

}  // namespace hot_paths
