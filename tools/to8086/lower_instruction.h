// One MSP430 instruction as 8086 instruction records (x86.h).
#pragma once

#include <vector>

#include "tools/to8086/machine_state.h"
#include "tools/to8086/msp430_source.h"
#include "tools/to8086/register_map.h"
#include "tools/to8086/x86.h"

namespace to8086 {

struct Lowered {
  std::vector<x86::Instruction> code;
  MachineState after;
};

// The 8086 code for the normalised instruction, given the machine state
// before it, the flags that may be read after it (live_after), where its
// routine keeps the registers (homes) and the registers whose high byte may
// be read after it (high_live_after, bit n for rn), and the state it leaves.
// Throws std::invalid_argument with the reason when it cannot be done
// exactly.
Lowered LowerInstruction(const Instruction& normalised, const MachineState& before,
                         unsigned live_after, const RegisterMap& homes = RegisterMap(),
                         unsigned high_live_after = 0xFFFF);

}  // namespace to8086
