// The DOS side of the machine door, the parts that need no assembly (Exit
// is in exit.s). The glove box (interrupt.s) does every INT; DS is the
// program's own segment, so a data pointer's offset is all that DS:DX needs.
#include "machine/door.h"

#include <cstdint>

#include "machine/dos/dos_state.h"

namespace machine {

void InterruptWithData(uint8_t vector, Regs& regs, const char* data) {
  regs.dx = static_cast<uint16_t>(reinterpret_cast<uintptr_t>(data));
  Interrupt(vector, regs);
}

bool BreakPending() {
  return dos_break_seen != 0;
}

void SetBreakEnd(BreakEnd end) {
  dos_break_end = end;
}

int16_t TakeCriticalError() {
  int16_t error = dos_critical_error;
  dos_critical_error = -1;
  return error;
}

}  // namespace machine
