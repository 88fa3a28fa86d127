#include "machine/door.h"

namespace machine {

void DosCall(Regs& regs, const char* data) {
  const uint8_t function = HighByte(regs.ax);
  TakeCriticalError();  // one raised outside any call is not this call's
  if (data == nullptr) {
    Interrupt(0x21, regs);
  } else {
    InterruptWithData(0x21, regs, data);
  }
  const int16_t deviceError = TakeCriticalError();
  if (deviceError < 0) return;
  regs.flags |= kCarryFlag;
  regs.ax = function < 0x39 ? kCriticalErrorOldFunction
                            : static_cast<uint16_t>(kCriticalErrorBase + (deviceError & 0x1F));
}

}  // namespace machine
