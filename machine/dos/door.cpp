// The DOS side of the machine door, the parts that need no assembly. The
// glove box (interrupt.s) does every INT; DS is the program's own segment, so
// a data pointer's offset is all that DS:DX needs.
#include "machine/door.h"

#include <cstdint>

#include "machine/dos/dos_state.h"

namespace machine {

void WriteHandle(Regs& regs, const char* data) {
  regs.dx = static_cast<uint16_t>(reinterpret_cast<uintptr_t>(data));
  Interrupt(0x21, regs);
}

bool BreakPending() { return dos_break_seen != 0; }

int16_t TakeCriticalError() {
  int16_t error = dos_critical_error;
  dos_critical_error = -1;
  return error;
}

void Exit(uint8_t status) {
  Regs regs = {};
  regs.ax = static_cast<uint16_t>(0x4C00 | status);
  for (;;) Interrupt(0x21, regs);  // INT 21h/4Ch does not come back
}

}  // namespace machine
