/*
 * Describes a handler's starting stack and registers as plain data, which the processor then
 * pushes and loads.
 */
#include "machine/sim/dos_handler_calls.h"

#include "machine/sim/pc_layout.h"

namespace sim {

HandlerCall BreakHandlerCall(const machine::Regs& regs, uint16_t ds, uint16_t bp) {
  return {{}, regs, ds, bp};
}

HandlerCall CriticalHandlerCall(const machine::Regs& program, uint16_t ds, uint16_t bp, uint16_t ax,
                                uint16_t di, FarPointer device) {
  HandlerCall call;
  // ES is pushed first and AX last, so AX ends at the lowest address, next to the INT's frame.
  call.frame = {program.es, ds,         bp,         program.di, program.si,
                program.dx, program.cx, program.bx, program.ax};
  call.regs = {ax, program.bx, program.cx, program.dx, device.offset, di, program.es, 0};
  call.ds = kDosSegment;
  call.bp = device.segment;
  return call;
}

}  // namespace sim
