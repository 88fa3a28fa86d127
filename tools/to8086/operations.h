// The MSP430 operations the translator knows, one row each: what a pass
// needs to know of an operation is in its row (operations.cpp), and every
// pass looks it up by the enumeration, never by the mnemonic.
#pragma once

#include <cstdint>
#include <string>

#include "tools/to8086/machine_state.h"

namespace to8086 {

// clang-format off
enum class Op : uint8_t {
  Unknown,  // a mnemonic the translator does not know
  // Core instructions with a source and a destination.
  Mov, Add, Addc, Sub, Subc, Cmp, Bit, Bic, Bis, Xor, And,
  // Core instructions with one operand.
  Rra, Rrc, Swpb, Sxt, Push, Call,
  // Jumps; jz, jhs and jlo are other names of jeq, jc and jnc.
  Jmp, Jeq, Jz, Jne, Jnz, Jc, Jhs, Jnc, Jlo, Jn, Jge, Jl,
  // Emulated instructions the passes keep as they are.
  Ret, Br, Pop, Nop, Clrc, Setc,
  // Emulated instructions normalising writes as a core one.
  Clr, Inc, Incd, Dec, Decd, Tst, Inv, Adc, Sbc, Rla, Rlc,
  // Made by fusing idioms (fuse_idioms.cpp), never written in the source:
  // sbit #k, rX  rX := status bit k (0 C, 1 Z, 2 N), as mov r2, rX / k times
  //              rra rX / and #1, rX leave it, flags included;
  // notc rX      rX := not C, as mov #1, rX / bic r2, rX;
  // srl rX       logical shift right by one, as clrc / rrc rX.
  Sbit, Notc, Srl,
};
// clang-format on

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

// What a jump tests, in MSP430 flags.
enum class Condition : uint8_t {
  None,
  Always,
  Zero,
  NotZero,
  Carry,
  NoCarry,
  Negative,
  Less,
  GreaterEqual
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
  Condition condition = Condition::None;
  unsigned reads = 0;         // flags read (an operand r2 reads them all besides)
  unsigned writes = 0;        // flags given a value a later instruction may read
  const char* x86 = nullptr;  // the 8086 instruction of its plain form, if one
  FlagsAfter after = {};      // of the flags in writes
  unsigned undefined = 0;     // flags left undefined (a call's)
};

const Operation& OperationOf(Op op);

// The operation a source mnemonic names; Op::Unknown for none, a fused one
// included.
Op OpNamed(const std::string& mnemonic);

// Its number of operands.
size_t OperandCount(Shape shape);

struct Instruction;

// What a normalised instruction reads and writes of the flags, and how
// control leaves it: its row, and where it matters its operands. A call's
// flags count as written, since it leaves them undefined.
unsigned FlagsRead(const Instruction& instruction);
unsigned FlagsWritten(const Instruction& instruction);
Transfer TransferOf(const Instruction& instruction);
// The label a jump or branch goes to ("" for an indirect branch).
std::string TargetOf(const Instruction& instruction);

}  // namespace to8086
