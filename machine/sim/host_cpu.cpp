#include "machine/sim/host_cpu.h"

#include <stdexcept>

namespace sim {

const char* HostCpu::ProgramBytes(uint16_t, uint16_t, uint16_t) {
  // The host program hands over host memory; the only bytes DOS reads from
  // it are those DS:DX points at in the call being made.
  if (call_data_ == nullptr) {
    throw std::logic_error("DOS read program memory in a call that handed it none");
  }
  return call_data_;
}

// The handlers do what handlers.s does: a break ends the run through the
// program's break end when it has one (which winds the program up; DOS then
// starts the call again as INT 21h/4Ch with the status the end returned),
// and otherwise is only noted and DOS carries on; a critical error is kept
// and answered "fail", or "ignore" where DOS is older than 3.10.
HandlerReturn HostCpu::CallBreakHandler(FarPointer handler, const machine::Regs& regs) {
  if (handler != kBreakHandler)
    throw std::logic_error("INT 23h points at no handler of the program");
  break_seen = true;
  HandlerReturn back;
  back.regs = regs;
  if (break_end != nullptr) {
    const machine::BreakEnd end = break_end;
    break_end = nullptr;  // a further break while the run ends is only noted
    back.regs.ax = static_cast<uint16_t>(0x4C00 | end());
  }
  return back;
}

HandlerReturn HostCpu::CallCriticalHandler(FarPointer handler, uint16_t, uint16_t di, FarPointer) {
  if (handler != kCriticalHandler) {
    throw std::logic_error("INT 24h points at no handler of the program");
  }
  critical_error = static_cast<int16_t>(di & 0xFF);
  HandlerReturn back;
  back.regs.ax = critical_answer;
  return back;
}

}  // namespace sim
