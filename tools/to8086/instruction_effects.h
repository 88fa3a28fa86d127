// What a normalised instruction reads and writes of the flags, and how
// control leaves it: its operation's row (operations.h), and where it
// matters its operands.
#pragma once

#include <string>

#include "tools/to8086/msp430_source.h"
#include "tools/to8086/operations.h"

namespace to8086 {

// A call's flags count as written, since it leaves them undefined.
unsigned FlagsRead(const Instruction& instruction);
unsigned FlagsWritten(const Instruction& instruction);
Transfer TransferOf(const Instruction& instruction);
// The label a jump or branch goes to ("" for an indirect branch).
std::string TargetOf(const Instruction& instruction);

}  // namespace to8086
