// Number forms and text operations every report line is assembled from.
// Hexadecimal digits are upper case; hardware values carry a "0x" prefix and
// a fixed number of digits, bare digits are used only inside message keys.
#pragma once

#include <cstdint>

#include "machine/digits.h"
#include "text/text.h"

namespace format {

using text::Text;

Text HexByte(uint8_t value);      // "0F"
Text HexWord(uint16_t value);     // "0200"
Text Hex8(uint8_t value);         // "0x04"
Text Hex16(uint16_t value);       // "0x004F"
Text Hex32(uint32_t value);       // "0xF000EFC7"
Text DecimalText(int32_t value);  // "0", "15", "-3"

// The same forms appended to text in place, for callers that build a longer
// text: the low 4 * digits bits of value as digits hex digits (1 to 4), and
// with "0x" before them 1 to 8 digits of a 32-bit value (Hex8, Hex16, Hex32
// are 2, 4, 8 digits). All of it in 16-bit arithmetic, which an 8086 does
// in single instructions.
inline void AppendHexDigits(Text& text, uint16_t value, uint8_t digits) {
  machine::AppendHex(&text.length, value, digits);
}
void AppendHexValue(Text& text, uint32_t value, uint8_t digits);
inline void AppendDecimal(Text& text, uint16_t value) {  // unsigned: no sign
  machine::AppendDecimal(&text.length, value);
}

Text RepeatChar(char c, uint8_t count);
// text followed by copies of c up to width characters; a longer text is kept whole.
Text PadRight(const Text& text, char c, uint8_t width);
// PadRight in place.
inline void PadTo(Text& text, char c, uint8_t width) {
  machine::PadCounted(&text.length, c, width);
}

// 1-based position of the first occurrence of pattern in text; 0 when the
// pattern is empty, longer than text, or absent. The search is
// machine::FindBytes, as ReplaceAllIn's.
int Find(const Text& pattern, const Text& text);
// The same, for occurrences that begin at or after position start (1-based);
// 0 when start is 0 or past the end of text.
int FindFrom(const Text& pattern, const Text& text, int start);

// text with every occurrence of pattern replaced, left to right; text just
// inserted is not searched again, so a replacement holding the pattern ends.
Text ReplaceAll(const Text& text, const Text& pattern, const Text& replacement);
// ReplaceAll in place, with the pattern and the replacement given as bytes
// (which must not lie inside text).
void ReplaceAllIn(Text& text, const char* pattern, uint8_t length, const char* replacement,
                  uint8_t count);

// The part of list before the first separator; list keeps what follows it
// (or becomes empty when there is no separator).
Text SplitFirst(const Text& separator, Text& list);

}  // namespace format
