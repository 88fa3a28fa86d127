// How a program is run on the simulated PC: a hostile machine, and on the
// emulated processor the processor, the command tail, the budget and what
// is counted.
#pragma once

#include <cstdint>
#include <string>

#include "machine/sim/instruction_set.h"

namespace sim {

struct Options {
  // Every answer also disturbs what its interface does not promise to keep
  // (SI, DI and ES where no pointer comes back; on the emulated processor
  // also BP, the high halves of the 32-bit registers, the direction flag,
  // and interrupts after INT 13h).
  bool hostile = false;
  // RunCom only: the processor, the command tail (PSP:80h), and how many
  // blocks of code the program may run before it counts as hung.
  Processor cpu = Processor::k386;
  std::string tail;
  uint64_t budget = 50'000'000;
  // RunCom only: count the instructions run (ComCpu::Counted) for make
  // bench; it slows the run down.
  bool count_instructions = false;
};

}  // namespace sim
