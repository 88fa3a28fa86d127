// The appends of machine/digits.h on the host.
#include "machine/digits.h"

#include <cstring>

#include "machine/bytes.h"

namespace machine {

void AppendDecimal(unsigned char* counted, uint16_t value) {
  // The lowest digit first, from the end of digits.
  char digits[5];  // 65535
  size_t at = sizeof digits;
  do {
    digits[--at] = static_cast<char>('0' + value % 10);
    value = static_cast<uint16_t>(value / 10);
  } while (value != 0);
  AppendBytes(counted, digits + at, sizeof digits - at);
}

void AppendHex(unsigned char* counted, uint16_t value, uint8_t digits) {
  // The lowest digit first, into place, then appended together.
  static constexpr char kHexDigits[] = "0123456789ABCDEF";
  char out[4];
  for (uint8_t at = digits; at != 0; value = static_cast<uint16_t>(value >> 4)) {
    out[--at] = kHexDigits[value & 0x0F];
  }
  AppendBytes(counted, out, digits);
}

void AppendPrefixedHex(unsigned char* counted, uint16_t value, uint8_t digits) {
  AppendBytes(counted, "0x", 2);
  AppendHex(counted, value, digits);
}

void PadCounted(unsigned char* counted, char c, uint8_t width) {
  if (*counted >= width) return;
  std::memset(counted + 1 + *counted, c, width - *counted);
  *counted = width;
}

}  // namespace machine
