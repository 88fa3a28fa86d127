// What the simulated PC keeps of a run so far, copied out so that the run
// can be taken up again later: against the same machine, or one that
// differs only in what it answers from then on.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "machine/sim/call_log.h"
#include "machine/sim/cpu.h"

namespace sim {

struct PcState {
  std::string out;
  std::string err;
  std::vector<Call> calls;
  std::array<FarPointer, 256> vectors;
  bool handlers_taken = false;
  bool break_waiting = false;
  bool stdout_refusing = false;
  bool break_delivered = false;
};

}  // namespace sim
