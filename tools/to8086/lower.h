// One MSP430 instruction as 8086 instructions (GNU as, AT&T syntax).
#pragma once

#include <string>
#include <vector>

#include "tools/to8086/machine_state.h"
#include "tools/to8086/msp430_source.h"

namespace to8086 {

// The instruction with clang's emulated mnemonics (clr, inc, tst, pop, ...)
// written as the core instruction they stand for, so that the rest sees
// few forms; pop, ret, br, nop, clrc and setc stay. Throws
// std::invalid_argument for a mnemonic or operand count it does not know.
Instruction Normalize(const Instruction& written);

// Flags (a Flag set) the normalized instruction reads and writes; a call
// writes them all, since the callee leaves them undefined.
unsigned FlagsRead(const Instruction& normalized);
unsigned FlagsWritten(const Instruction& normalized);

// How control leaves the instruction.
enum class Transfer { Next, Jump, Branch, Return, IndirectBranch };
Transfer TransferOf(const Instruction& normalized);
// The label a jump or branch goes to ("" for an indirect branch).
std::string TargetOf(const Instruction& normalized);

struct Lowered {
  std::vector<std::string> code;
  MachineState after;
};

// The 8086 code for the normalized instruction, given the machine state
// before it and the flags that may be read after it (live_after). Throws
// std::invalid_argument with the reason when it cannot be done exactly.
Lowered Lower(const Instruction& normalized, const MachineState& before, unsigned live_after);

}  // namespace to8086
