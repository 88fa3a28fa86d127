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

void PadCounted(unsigned char* counted, char c, uint8_t width) {
  if (*counted >= width) return;
  std::memset(counted + 1 + *counted, c, width - *counted);
  *counted = width;
}

}  // namespace machine
