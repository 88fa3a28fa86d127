// Standard output as the simulated DOS offers it: the machine's faults
// applied in front of the host, and the count of line ends written so far,
// which is where a scheduled keyboard break arrives.
#pragma once

#include <cstddef>
#include <cstdint>

#include "machine/sim/host.h"
#include "machine/sim/machine.h"

namespace sim {

class FaultyStdout {
 public:
  explicit FaultyStdout(const Faults& faults) : faults_(faults) {}

  WriteResult Write(Host& host, const char* data, size_t count);

  // True once the write carrying the scheduled line's CR LF has gone through.
  bool break_arrived() const { return break_arrived_; }
  uint32_t accepted() const { return accepted_; }

 private:
  void CountLineEnds(const char* data, size_t count);

  Faults faults_;
  uint32_t accepted_ = 0;
  uint32_t line_ends_ = 0;
  bool after_cr_ = false;
  bool refusing_ = false;
  bool break_arrived_ = false;
};

}  // namespace sim
