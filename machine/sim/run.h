// Running the whole program against a simulated PC.
#pragma once

#include <string>
#include <vector>

#include "machine/sim/call_log.h"
#include "machine/sim/machine.h"

namespace sim {

struct RunResult {
  int status = -1;  // the program's exit status
  std::string out;  // bytes accepted on handle 1
  std::string err;  // bytes accepted on handle 2
  std::vector<Call> calls;
  std::vector<std::string> unexpected;  // questions the program should not have asked
  bool handlers_given_back = false;
};

// Runs the program with its output captured in memory.
RunResult RunProgram(const Machine& machine);

// Runs the program with handles 1 and 2 on the real fds 1 and 2 and Ctrl-C
// as the keyboard break; returns the program's exit status.
int RunProgramOnProcess(const Machine& machine);

}  // namespace sim
