// The words that take the place of raw drive-service results: yes/no, BIOS
// and DOS error texts, and lists of the attribute flags set in a word.
#pragma once

#include <cstddef>
#include <cstdint>

#include "text/text.h"

namespace format {

using text::Text;

Text BoolText(bool value);
// The DOS error text when error is not 0, else BoolText(value).
Text BoolOrDosError(bool value, uint16_t error);
// "BIOS Error #1: invalid request to controller"
Text BiosErrorText(uint16_t code);
// "DOS Error #15: invalid drive"
Text DosErrorText(uint16_t code);
// An argument list "text||": the names of the bits set in value, or the DOS
// error when error is not 0, as item 0 and an empty item 1.
// prefix is the prefixLength bytes at prefix.
Text FlagsText(const char* prefix, size_t prefixLength, uint16_t value, uint16_t error);
inline Text FlagsText(const Text& prefix, uint16_t value, uint16_t error) {
  return FlagsText(prefix.chars, prefix.length, value, error);
}
// The same for a prefix given as a string literal, whose length is known
// where it is written (inlined: the call costs the report's 26 letters more
// than the few bytes it saves).
template <size_t N>
__attribute__((always_inline)) inline Text FlagsText(const char (&prefix)[N], uint16_t value,
                                                     uint16_t error) {
  return FlagsText(prefix, N - 1, value, error);
}

}  // namespace format
