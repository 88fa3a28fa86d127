#include "drives/dos_call.h"

namespace drives {

void ApplyCriticalError(machine::Regs& regs, uint8_t function) {
  const int16_t deviceError = machine::TakeCriticalError();
  if (deviceError < 0) return;
  regs.flags |= machine::kCarryFlag;
  regs.ax = function < 0x39 ? kCriticalErrorOldFunction
                            : static_cast<uint16_t>(kCriticalErrorBase + (deviceError & 0x1F));
}

void DosCall(machine::Regs& regs) {
  const uint8_t function = machine::HighByte(regs.ax);
  machine::TakeCriticalError();  // one raised outside any call is not this call's
  machine::Interrupt(0x21, regs);
  ApplyCriticalError(regs, function);
}

}  // namespace drives
