// What the simulated PC keeps of a run so far: the session works on it, and
// a copy of it takes the run up again later, against the same machine or
// one that differs only in what it answers from then on.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "machine/sim/call_log.h"
#include "machine/sim/far_pointer.h"
#include "machine/sim/faulty_stdout.h"

namespace sim {

struct PcState {
  std::string out;  // bytes accepted on handle 1
  std::string err;  // bytes accepted on handle 2
  std::vector<Call> calls;
  uint32_t dos_calls = 0;  // INT 21h calls among them
  std::array<FarPointer, 256> vectors;
  bool handlers_taken = false;  // the program set INT 23h or 24h
  bool break_waiting = false;   // a keyboard break DOS has yet to act on
  bool cut_by_break = false;    // the write being answered stopped at a break
  // (Not named stdout, which <cstdio> may define as a macro.)
  FaultyStdout::State faulty_stdout;
  // Standard output's file: DOS failed to put it on the disk
  // (stdout_flush_error), a duplicate of handle 1 is open, handle 1 is
  // closed.
  bool flush_failed = false;
  bool duplicate_open = false;
  bool stdout_closed = false;
};

}  // namespace sim
