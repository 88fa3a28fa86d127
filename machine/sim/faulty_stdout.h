// Standard output as the simulated DOS offers it: the machine's faults in
// front of the world outside, and the bytes and line ends written so far,
// which is where a scheduled keyboard break arrives.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "machine/sim/machine.h"

namespace sim {

class FaultyStdout {
 public:
  explicit FaultyStdout(const Faults& faults) : faults_(faults) {}

  // What the faults make of a write of count bytes, before it happens.
  struct Offer {
    bool refused = false;
    uint16_t code = 0;                // refused: the DOS error code
    std::optional<uint8_t> critical;  // refused: or the critical device error it raises
    uint16_t room = 0;                // not refused: how many of the bytes may go through
  };
  Offer Consider(uint16_t count) const;

  // Whether count bytes of data, once through, complete the line the break
  // is scheduled for; false again once the break was delivered.
  bool CompletesBreakLine(const char* data, size_t count) const;
  bool break_scheduled() const { return faults_.break_at_line && !break_delivered_; }
  // With a break due at a byte that the next room bytes carry the output
  // past: how many of them go out before it; nullopt otherwise.
  std::optional<uint16_t> BytesBeforeBreak(uint16_t room) const;
  void BreakDelivered() { break_delivered_ = true; }

  // The outcome of a write: accepted bytes went through, or it was refused
  // (after which the device stays broken).
  void Passed(const char* data, size_t accepted);
  void Refused() { refusing_ = true; }

  // Taking a run up again: the output accepted so far, whether the device
  // refuses writes by now, and whether the scheduled break came.
  bool refusing() const { return refusing_; }
  bool break_delivered() const { return break_delivered_; }
  void Restore(const std::string& accepted, bool refusing, bool break_delivered);

 private:
  Faults faults_;
  uint32_t accepted_ = 0;
  uint32_t line_ends_ = 0;
  bool after_cr_ = false;
  bool refusing_ = false;
  bool break_delivered_ = false;
};

}  // namespace sim
