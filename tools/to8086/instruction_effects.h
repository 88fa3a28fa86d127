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

// Register sets, as bits 1 << n for rn.
constexpr unsigned kAllRegisters = 0xFFFF;
// The registers whose high byte the instruction may read: a word read of a
// register, a register used as an address, the argument and scratch
// registers for a call (every register for a call of a local label). A byte
// read takes the low byte alone; so does sxt.
unsigned HighBytesRead(const Instruction& instruction);
// The registers whose value, any byte of it, the instruction may read: its
// register operands but a move's or pop's destination, the registers it
// addresses through, the status register when it is an operand, and what a
// call's callee may read (r11 to r15; every register for a call of a local
// label).
unsigned RegistersRead(const Instruction& instruction);
// The registers it writes without reading them: the destination of a move,
// a pop, a status bit.
unsigned RegistersWritten(const Instruction& instruction);
// The registers it writes whole without reading their high byte first: a
// move into a register, a byte operation on one (which clears the high
// byte), a pop.
unsigned HighBytesWritten(const Instruction& instruction);
// The label a jump or branch goes to ("" for an indirect branch).
std::string TargetOf(const Instruction& instruction);

}  // namespace to8086
