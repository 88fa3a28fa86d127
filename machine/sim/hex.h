// Hexadecimal numbers and addresses in the simulated PC's messages.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

namespace sim {

// The low byte of value as two upper-case digits: "0F".
inline std::string Hex2(unsigned value) {
  char text[3];
  std::snprintf(text, sizeof text, "%02X", value & 0xFF);
  return text;
}

// A real-mode address: "1000:0123".
inline std::string Address(uint16_t segment, uint16_t offset) {
  char text[16];
  std::snprintf(text, sizeof text, "%04X:%04X", segment, offset);
  return text;
}

// A linear address in the megabyte: "1FFFE".
inline std::string LinearAddress(uint64_t linear) {
  char text[24];
  std::snprintf(text, sizeof text, "%05llX", static_cast<unsigned long long>(linear));
  return text;
}

}  // namespace sim
