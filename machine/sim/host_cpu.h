// The host build's processor: the program runs natively and reaches the
// simulated PC through machine/door.h. This is also the DOS side of the
// door as machine/dos has it in assembly: the program's own INT 23h and
// INT 24h handlers, taken over and given back (INT 23h in the vector table
// itself, INT 24h with INT 21h/35h and 25h), and what they leave for the
// door (a break seen, a device error waiting).
#pragma once

#include <cstdint>
#include <string>

#include "machine/sim/cpu.h"
#include "machine/sim/pc_layout.h"

namespace sim {

class HostCpu : public Cpu {
 public:
  // Where the host program's handlers stand, as far as the vector table
  // is concerned.
  static constexpr FarPointer kBreakHandler = {kProgramSegment, 0x0023};
  static constexpr FarPointer kCriticalHandler = {kProgramSegment, 0x0024};

  // The data DS:DX points at in the call being made (machine::
  // InterruptWithData), or nullptr.
  void set_call_data(const char* data) { call_data_ = data; }

  const char* ProgramBytes(uint16_t segment, uint16_t offset, uint16_t count) override;
  HandlerReturn CallBreakHandler(FarPointer handler, const machine::Regs& regs) override;
  HandlerReturn CallCriticalHandler(FarPointer handler, uint16_t ax, uint16_t di,
                                    FarPointer device) override;
  std::string Location() const override { return ""; }

  // The door's state, as machine/dos keeps it beside its handlers.
  bool break_taken = false;
  bool critical_taken = false;
  FarPointer old_break;
  FarPointer old_critical;
  bool break_seen = false;
  machine::BreakEnd break_end = nullptr;
  int16_t critical_error = -1;
  // "ignore" until the DOS version says otherwise, as handlers.s answers.
  uint8_t critical_answer = kCriticalIgnore;

 private:
  const char* call_data_ = nullptr;
};

}  // namespace sim
