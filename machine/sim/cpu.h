// The one interface between the simulated PC and the processor that runs
// the program, a way each: Cpu, the processor as the simulated DOS needs it
// (to read the bytes the program hands over and to call the handlers the
// program installed, the way DOS calls them), which the host build and the
// emulated processor each provide; and Bus, the PC as the emulated
// processor needs it, which the session provides.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "machine/door.h"
#include "machine/sim/far_pointer.h"
#include "machine/sim/machine.h"
#include "machine/sim/pc_state.h"

namespace sim {

// What an INT 24h handler answers in AL.
constexpr uint8_t kCriticalIgnore = 0;
constexpr uint8_t kCriticalRetry = 1;
constexpr uint8_t kCriticalAbort = 2;
constexpr uint8_t kCriticalFail = 3;

// How a handler that DOS called came back.
struct HandlerReturn {
  machine::Regs regs{};  // as it returned: AL is an INT 24h handler's answer, carry in flags
  // It returned with RETF and left on the stack the flags word that DOS's
  // call pushed (IRET and RETF 2 take it).
  bool flags_left = false;
};

class Cpu {
 public:
  virtual ~Cpu() = default;

  // count bytes of memory at segment:offset, valid until the next call.
  virtual const char* ProgramBytes(uint16_t segment, uint16_t offset, uint16_t count) = 0;

  // Calls handler as DOS calls the keyboard-break handler, INT 23h: with
  // regs, the registers of the program's INT 21h call, on its stack.
  virtual HandlerReturn CallBreakHandler(FarPointer handler, const machine::Regs& regs) = 0;

  // Calls handler as DOS calls the critical-error handler, INT 24h: AX, DI
  // and BP:SI as given, the program's registers and its INT 21h return
  // address on its stack below the handler's own return address.
  virtual HandlerReturn CallCriticalHandler(FarPointer handler, uint16_t ax, uint16_t di,
                                            FarPointer device) = 0;

  // Where the program stands, for messages (" at 1000:0123"); empty when
  // the processor cannot say.
  virtual std::string Location() const = 0;
};

// The PC around the emulated processor: every INT the program issues is
// answered here, the first page of memory (the vector table, the BIOS data
// area) is read and written here, and here the run ends when the program
// or the harness ends it.
class Bus {
 public:
  virtual ~Bus() = default;

  // The machine the run is answered from: the program's memory, DOS's habits.
  virtual const Machine& machine() const = 0;
  // Interrupt vector with regs and DS, as the program issued it; afterwards
  // the run may have ended (ended()).
  virtual void Interrupt(uint8_t vector, machine::Regs& regs, uint16_t ds) = 0;
  virtual uint8_t PeekByte(uint16_t segment, uint16_t offset) = 0;
  virtual void PokeByte(uint16_t segment, uint16_t offset, uint8_t value) = 0;
  // Where vector points: its BIOS stub, or what the program set.
  virtual FarPointer Vector(uint8_t vector) const = 0;
  // The harness stops the run: status is one of its own.
  virtual void Fail(int status, const std::string& why) = 0;
  virtual bool ended() const = 0;
  // The calls made so far, and the state of the PC, for a checkpoint.
  virtual size_t call_count() const = 0;
  virtual PcState Save() const = 0;
};

}  // namespace sim
