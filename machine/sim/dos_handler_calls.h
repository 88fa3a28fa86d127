// How the simulated DOS calls the program's own handlers: what it puts on
// the stack between INT 21h's return frame and the frame of its INT to the
// handler, and the registers the handler starts with. The processor makes
// the call (Cpu::CallBreakHandler, Cpu::CallCriticalHandler).
#pragma once

#include <cstdint>
#include <vector>

#include "machine/door.h"
#include "machine/sim/far_pointer.h"

namespace sim {

struct HandlerCall {
  std::vector<uint16_t> frame;  // pushed in this order
  machine::Regs regs{};         // AX to DI and ES; flags are DOS's INT's
  uint16_t ds = 0;
  uint16_t bp = 0;
};

// INT 23h: nothing between the frames; the registers, DS and BP of the
// program's INT 21h call.
HandlerCall BreakHandlerCall(const machine::Regs& regs, uint16_t ds, uint16_t bp);

// INT 24h: the program's registers at its INT 21h call (program, ds, bp)
// saved on its stack, AX and DI as DOS gives them, BP:SI the device's
// header. DS is DOS's own data: a handler must reach its data through CS,
// and one that writes through DS writes into DOS.
HandlerCall CriticalHandlerCall(const machine::Regs& program, uint16_t ds, uint16_t bp, uint16_t ax,
                                uint16_t di, FarPointer device);

}  // namespace sim
