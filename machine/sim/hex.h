// Hexadecimal numbers in the simulated PC's messages.
#pragma once

#include <cstdio>
#include <string>

namespace sim {

// The low byte of value as two upper-case digits: "0F".
inline std::string Hex2(unsigned value) {
  char text[3];
  std::snprintf(text, sizeof text, "%02X", value & 0xFF);
  return text;
}

}  // namespace sim
