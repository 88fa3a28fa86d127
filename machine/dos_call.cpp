#include "machine/door.h"

namespace machine {

void DosCall(Regs& regs, const char* data) {
  // The functions below 39h: AH below 39h, AX below 3900h.
  const bool oldFunction = regs.ax < 0x3900;
  TakeCriticalError();  // one raised outside any call is not this call's
  if (data == nullptr) {
    Interrupt(0x21, regs);
  } else {
    InterruptWithData(0x21, regs, data);
  }
  const int16_t deviceError = TakeCriticalError();
  if (deviceError < 0) return;
  regs.flags |= kCarryFlag;
  regs.ax = oldFunction ? kCriticalErrorOldFunction
                        : static_cast<uint16_t>(kCriticalErrorBase + (deviceError & 0x1F));
}

}  // namespace machine
