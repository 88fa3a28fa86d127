// The one door to the machine. Everything above this header is portable C++
// that runs unchanged on real-mode DOS and against the simulated PC; only the
// two implementations of these calls (machine/dos and machine/sim) touch
// registers, memory outside the program or the operating system.
#pragma once

#include <cstdint>

namespace machine {

// Register image for one interrupt call: loaded before the INT, stored back
// after it. DS is always the program's own segment and is not part of it.
struct Regs {
  uint16_t ax;
  uint16_t bx;
  uint16_t cx;
  uint16_t dx;
  uint16_t si;
  uint16_t di;
  uint16_t es;
  uint16_t flags;  // only the carry flag is meaningful on return
};
static_assert(sizeof(Regs) == 16, "Regs is laid out as the glove box expects");

constexpr uint16_t kCarryFlag = 0x0001;

constexpr bool Carry(const Regs& regs) {
  return (regs.flags & kCarryFlag) != 0;
}
constexpr uint8_t HighByte(uint16_t word) {
  return static_cast<uint8_t>(word >> 8);
}
constexpr uint8_t LowByte(uint16_t word) {
  return static_cast<uint8_t>(word & 0xFF);
}

// Issues INT vector with the registers in regs and stores the registers and
// the carry flag back into regs. Hardware interrupts are enabled on return.
void Interrupt(uint8_t vector, Regs& regs);

// Reads one byte of real-mode memory at segment:offset.
uint8_t PeekByte(uint16_t segment, uint16_t offset);

// INT 21h function 40h (write to handle) with DS:DX pointing at data. The
// caller sets AX = 4000h, BX = handle, CX = byte count; on return AX holds the
// bytes accepted, or the DOS error code when the carry flag is set.
void WriteHandle(Regs& regs, const char* data);

// Takes over the keyboard-break (INT 23h) and critical-error (INT 24h)
// handling for the run; GiveBackHandlers restores what was there before.
void TakeOverHandlers();
void GiveBackHandlers();

// True once a keyboard break has arrived; it stays set.
bool BreakPending();

// The device error number (0..31) of a critical error raised since the last
// call of this function, or -1 when there was none. The call that raised it
// returned failed (carry set); callers turn it into their own error code.
int16_t TakeCriticalError();

// Ends the program with the exit status; never returns.
[[noreturn]] void Exit(uint8_t status);

}  // namespace machine
