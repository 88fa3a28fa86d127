#include "tools/pack/call_filter.h"

#include <cstddef>

namespace pack {

namespace {

constexpr uint8_t kOperandSize = 0x66;
constexpr uint8_t kCall = 0xE8;
constexpr size_t kCallLength = 6;

// Adds sign * (address of the next instruction) to the displacement of every
// CALLL that starts before the image's last five bytes.
void Shift(std::vector<uint8_t>& image, int sign) {
  for (size_t i = 0; i + kCallLength - 1 < image.size();) {
    if (image[i] != kOperandSize || image[i + 1] != kCall) {
      ++i;
      continue;
    }
    uint32_t value = 0;
    for (int k = 3; k >= 0; --k) value = (value << 8) | image[i + 2 + k];
    value += static_cast<uint32_t>(sign) * static_cast<uint32_t>(kLoadAddress + i + kCallLength);
    for (int k = 0; k < 4; ++k) image[i + 2 + k] = static_cast<uint8_t>(value >> (8 * k));
    i += kCallLength;
  }
}

}  // namespace

void AbsoluteCalls(std::vector<uint8_t>& image) {
  Shift(image, 1);
}

void RelativeCalls(std::vector<uint8_t>& image) {
  Shift(image, -1);
}

}  // namespace pack
