// The MSP430 operations the translator knows, one row each: what a pass
// needs to know of an operation is in its row (operation_list.def, the one
// list of them), and every pass looks it up by the enumeration, never by the
// mnemonic.
#pragma once

#include <cstdint>
#include <string>

#include "tools/to8086/machine_state.h"
#include "tools/to8086/x86.h"

namespace to8086 {

// One for each row of operation_list.def, in its order; Count is the number
// of rows.
enum class Op : uint8_t {
#define OPERATION(op, ...) op,
#include "tools/to8086/operation_list.def"
#undef OPERATION
  Count
};

// What an operation does with its operands.
enum class Shape : uint8_t {
  None,     // no operands
  Read,     // one, read (push, call, br, a jump's label)
  Write,    // one, written
  Modify,   // one, read and written
  Move,     // a source, and a destination written
  Combine,  // a source, and a destination read and written
  Compare,  // a source, and a destination only read
};

// How an operation reaches the passes after normalising.
enum class Form : uint8_t {
  Own,        // as written
  Rewritten,  // normalising writes it as another operation (Rewrite)
  Fused,      // made by fusing an idiom; as a mnemonic in the source it is unknown
};

// An emulated instruction as the core one it stands for: "as #constant, dst",
// or "as dst, dst" when doubled.
struct Rewrite {
  Op as = Op::Unknown;
  long constant = 0;
  bool doubled = false;
};

// How control leaves an instruction. br goes to a label when its operand is
// #label, else through a register or memory (IndirectBranch).
enum class Transfer : uint8_t { Next, Jump, Branch, Return, IndirectBranch };

// How the lowering (lower_instruction.cpp) makes an operation's 8086 code
// from its row.
enum class Pattern : uint8_t {
  None,    // never lowered: unknown, or rewritten by normalising
  Alone,   // the 8086 instruction alone
  Binary,  // the 8086 instruction of the source and the destination, which
           // it writes unless the operation compares
  Shift,   // the 8086 instruction of the operand, by one
  Jump,    // the 8086 jump, once the flags it reads are known; a jump on
           // the carry as the machine state says the carry lies
  Branch,  // the 8086 call or jmp, to a label or through the operand
  Own,     // code of its own
};

// What the 8086 CF is to hold before the instruction: the MSP430 carry
// (ADC, RCR), or its opposite, the borrow (SBB).
enum class CarryIn : uint8_t { None, Carry, Borrow };

// The 8086 column of a row.
struct X86Form {
  Pattern pattern = Pattern::None;
  x86::Op op = x86::Op::Nop;
  CarryIn carry_in = CarryIn::None;
};

// Where the 8086 form of an operation leaves the flags it writes: the MSP430
// carry (carry), and which of Z, N and V are exact in ZF, SF and OF; the
// others of the three are not kept.
struct FlagsAfter {
  Carry carry = Carry::Unknown;
  unsigned exact = 0;
};

struct Operation {
  Op op;
  const char* name;
  Shape shape;
  bool byte_form;  // whether .b is taken
  Form form;
  Rewrite rewrite = {};
  Transfer transfer = Transfer::Next;
  unsigned reads = 0;      // flags read (an operand r2 reads them all besides); a
                           // jump's are those it tests
  unsigned writes = 0;     // flags given a value a later instruction may read
  X86Form x86 = {};        // how it is lowered, and its 8086 instruction
  FlagsAfter after = {};   // of the flags in writes
  unsigned undefined = 0;  // flags left undefined (a call's)
};

const Operation& OperationOf(Op op);

// The operation a source mnemonic names; Op::Unknown for none, a fused one
// included.
Op OpNamed(const std::string& mnemonic);

// Its number of operands.
size_t OperandCount(Shape shape);

}  // namespace to8086
