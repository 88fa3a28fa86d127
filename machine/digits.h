// Number and padding appends on counted strings (a length byte, then room for
// 255 characters, as machine/bytes.h's): the error numbers of every failed
// query, the hexadecimal values and the blanks of every technical column.
// On DOS they are 8086 assembly (machine/dos/digits.s), where AAM splits a
// number below 100 into its digits, DIV gives a decimal digit, a rotation
// and XLAT a hexadecimal one and STOSB fills in single instructions; on the host C++
// (machine/sim/digits.cpp).
#pragma once

#include <cstdint>

namespace machine {

// Appends the decimal digits of value (no sign, no leading zeros: "0" for
// 0) to the counted string at counted, as many of the first as it has room
// for.
void AppendDecimal(unsigned char* counted, uint16_t value);

// Appends the low 4 * digits bits of value as digits (1 to 4) upper-case
// hexadecimal digits, as many of the first as the counted string has room
// for.
void AppendHex(unsigned char* counted, uint16_t value, uint8_t digits);
// "0x" and then the same, each as much of it as there is room for.
void AppendPrefixedHex(unsigned char* counted, uint16_t value, uint8_t digits);

// Appends copies of c to the counted string at counted until it holds width
// bytes; one that holds width or more is left as it is.
void PadCounted(unsigned char* counted, char c, uint8_t width);

}  // namespace machine
