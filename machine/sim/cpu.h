// The processor that runs the program, as the simulated DOS needs it: to
// read the bytes the program hands over and to call the handlers the
// program installed, the way DOS calls them. The host build and the
// emulated processor each provide one.
#pragma once

#include <cstdint>
#include <string>

#include "machine/door.h"

namespace sim {

struct FarPointer {
  uint16_t segment = 0;
  uint16_t offset = 0;

  bool operator==(const FarPointer& other) const {
    return segment == other.segment && offset == other.offset;
  }
  bool operator!=(const FarPointer& other) const { return !(*this == other); }
};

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

}  // namespace sim
