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
  // What the device keeps of the run, part of the simulated PC's state
  // (PcState): whether it refuses writes by now, whether the scheduled
  // break came.
  struct State {
    bool refusing = false;
    bool break_delivered = false;
  };
  FaultyStdout(const Faults& faults, State& state) : faults_(faults), state_(state) {}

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
  bool break_scheduled() const { return faults_.break_at_line && !state_.break_delivered; }
  // With a break due at a byte that the next room bytes carry the output
  // past: how many of them go out before it; nullopt otherwise.
  std::optional<uint16_t> BytesBeforeBreak(uint16_t room) const;
  void BreakDelivered() { state_.break_delivered = true; }
  // The bytes standard output has taken so far, DOS's own among them.
  uint32_t accepted() const { return accepted_; }

  // The outcome of a write: accepted bytes went through, or it was refused
  // (after which the device stays broken).
  void Passed(const char* data, size_t accepted);
  void Refused() { state_.refusing = true; }

  // Taking a run up again, its State put back: the bytes and line ends
  // counted again from the output accepted so far.
  void Recount(const std::string& accepted);

 private:
  Faults faults_;
  State& state_;
  uint32_t accepted_ = 0;
  uint32_t line_ends_ = 0;
  bool after_cr_ = false;
};

}  // namespace sim
