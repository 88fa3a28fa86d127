// The C++ of the differential test: the same functions compiled for the host
// and, through clang's MSP430 code and the translator, into XLATCASE.COM.
// RunCases applies each to its table of inputs and writes one line per
// call, "name(arguments)=result" in hexadecimal, so that the two outputs
// must be equal byte for byte. Freestanding: nothing beyond <cstdint>.
#pragma once

#include <cstdint>

namespace cases {

// Receives each line, ended by "\n".
using Sink = void (*)(const char* text, uint16_t length);

void RunCases(Sink sink);

}  // namespace cases
