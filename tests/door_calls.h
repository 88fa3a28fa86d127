// Door calls as the program makes them, for tests that drive the simulated
// PC directly.
#pragma once

#include <cstdint>
#include <string>

#include "machine/door.h"

namespace tarnwick_test {

// INT 21h/40h of data to handle; the registers DOS gave back.
inline machine::Regs WriteThroughDoor(uint16_t handle, const std::string& data) {
  machine::Regs regs{};
  regs.ax = 0x4000;
  regs.bx = handle;
  regs.cx = static_cast<uint16_t>(data.size());
  machine::InterruptWithData(0x21, regs, data.data());
  return regs;
}

// INT 21h with AX and BX, the other registers zero; the registers DOS gave
// back.
inline machine::Regs Query(uint16_t ax, uint16_t bx) {
  machine::Regs regs{};
  regs.ax = ax;
  regs.bx = bx;
  machine::Interrupt(0x21, regs);
  return regs;
}

// INT 21h/09h: text, which ends in "$", to standard output.
inline machine::Regs PrintDollar(const std::string& text) {
  machine::Regs regs{};
  regs.ax = 0x0900;
  machine::InterruptWithData(0x21, regs, text.data());
  return regs;
}

}  // namespace tarnwick_test
