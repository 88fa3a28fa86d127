// Words in the simulated PC's bytes, low byte first, as the 8086 keeps them.
#pragma once

#include <cstdint>

namespace sim {

inline uint16_t Word(const uint8_t* at) {
  return static_cast<uint16_t>(at[0] | at[1] << 8);
}

inline void PutWord(uint8_t* at, uint16_t word) {
  at[0] = static_cast<uint8_t>(word);
  at[1] = static_cast<uint8_t>(word >> 8);
}

}  // namespace sim
