// The DOS kernels whose habits the simulated DOS plays (machine/sim/
// dos_habits.h): FreeDOS's, Microsoft's and Enhanced DR-DOS's, as measured
// and as their sources have it. Where they put a .COM's stack is left as
// the default here (2 bytes below the block's top): the memory tests set it
// themselves.
#pragma once

#include <string>
#include <vector>

#include "machine/sim/dos_habits.h"
#include "machine/sim/machine.h"

namespace tarnwick_kernels {

struct Kernel {
  std::string name;
  sim::DosHabits habits;
};

inline const std::vector<Kernel>& Kernels() {
  static const std::vector<Kernel> kernels = [] {
    sim::DosHabits microsoft;
    microsoft.break_calls = sim::BreakCalls::kMicrosoft;
    microsoft.break_echo = sim::BreakEcho::kStdout;
    microsoft.console_break_every = 64;
    sim::DosHabits edr;
    edr.break_calls = sim::BreakCalls::kEdr;
    edr.break_echo = sim::BreakEcho::kStdout;
    return std::vector<Kernel>{{"FreeDOS", {}}, {"Microsoft", microsoft}, {"EDR", edr}};
  }();
  return kernels;
}

inline sim::Machine WithKernel(sim::Machine machine, const Kernel& kernel) {
  machine.habits = kernel.habits;
  return machine;
}

}  // namespace tarnwick_kernels
