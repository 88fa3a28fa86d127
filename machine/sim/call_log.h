// What the program asked of the simulated PC, in order.
#pragma once

#include <cstdint>
#include <string>

#include "machine/door.h"

namespace sim {

struct Call {
  // kPoke: a byte the program wrote outside its memory (only the vector
  // table is its to write).
  enum class Kind { kInterrupt, kPeek, kWrite, kPoke };
  Kind kind = Kind::kInterrupt;
  uint8_t vector = 0;    // 0x21 for writes, 0 for peeks and pokes
  machine::Regs in{};    // registers as the program loaded them (interrupts, writes)
  uint16_t segment = 0;  // address read or written (peeks, pokes)
  uint16_t offset = 0;
  uint8_t value = 0;  // the byte written (pokes)
};

// One line such as "INT 13h AX=0800 BX=0000 CX=0000 DX=0080 SI=0000 DI=0000 ES=0000".
std::string Describe(const Call& call);

}  // namespace sim
