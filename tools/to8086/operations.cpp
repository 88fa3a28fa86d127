#include "tools/to8086/operations.h"

#include <iterator>

#include "tools/to8086/msp430_source.h"

namespace to8086 {

namespace {

constexpr unsigned C = kC, Z = kZ, N = kN, ZN = kZ | kN, NV = kN | kV, ZNV = kZ | kN | kV,
                   CZNV = kAllFlags;
constexpr bool B = true;   // takes .b
constexpr bool W = false;  // word only

using S = Shape;
using F = Form;
using T = Transfer;
using J = Condition;
constexpr Carry InCf = Carry::InCf, NotCf = Carry::NotCf, NotZf = Carry::NotZf;

// One row per operation, in the order of Op. sxt's and sbit's flags are
// those of the TEST their 8086 code ends with where a flag is read.
// clang-format off
constexpr Operation kOperations[] = {
  // op         name    shape       .b form          rewrite              transfer   jump             reads writes x86      after         undefined
  {Op::Unknown, "",     S::None,    W, F::Own},
  {Op::Mov,     "mov",  S::Move,    B, F::Own,       {},                  T::Next,   J::None,         0,    0,     "mov"},
  {Op::Add,     "add",  S::Combine, B, F::Own,       {},                  T::Next,   J::None,         0,    CZNV,  "add",   {InCf, ZNV}},
  {Op::Addc,    "addc", S::Combine, B, F::Own,       {},                  T::Next,   J::None,         C,    CZNV,  "adc",   {InCf, ZNV}},
  {Op::Sub,     "sub",  S::Combine, B, F::Own,       {},                  T::Next,   J::None,         0,    CZNV,  "sub",   {NotCf, ZNV}},
  {Op::Subc,    "subc", S::Combine, B, F::Own,       {},                  T::Next,   J::None,         C,    CZNV,  "sbb",   {NotCf, ZNV}},
  {Op::Cmp,     "cmp",  S::Compare, B, F::Own,       {},                  T::Next,   J::None,         0,    CZNV,  "cmp",   {NotCf, ZNV}},
  {Op::Bit,     "bit",  S::Compare, B, F::Own,       {},                  T::Next,   J::None,         0,    CZNV,  "test",  {NotZf, ZNV}},
  {Op::Bic,     "bic",  S::Combine, B, F::Own,       {},                  T::Next,   J::None,         0,    0,     "and"},
  {Op::Bis,     "bis",  S::Combine, B, F::Own,       {},                  T::Next,   J::None,         0,    0,     "or"},
  // MSP430 XOR sets V when both operands are negative; the 8086 clears OF.
  {Op::Xor,     "xor",  S::Combine, B, F::Own,       {},                  T::Next,   J::None,         0,    CZNV,  "xor",   {NotZf, ZN}},
  {Op::And,     "and",  S::Combine, B, F::Own,       {},                  T::Next,   J::None,         0,    CZNV,  "and",   {NotZf, ZNV}},
  // SAR by one clears OF, as the MSP430 clears V. After RRC the MSP430 has
  // V clear and Z and N of the result; RCR sets neither ZF nor SF, and OF
  // from the old top bits.
  {Op::Rra,     "rra",  S::Modify,  B, F::Own,       {},                  T::Next,   J::None,         0,    CZNV,  "sar",   {InCf, ZNV}},
  {Op::Rrc,     "rrc",  S::Modify,  B, F::Own,       {},                  T::Next,   J::None,         C,    CZNV,  "rcr",   {InCf, 0}},
  {Op::Swpb,    "swpb", S::Modify,  W, F::Own},
  {Op::Sxt,     "sxt",  S::Modify,  W, F::Own,       {},                  T::Next,   J::None,         0,    CZNV,  nullptr, {NotZf, ZNV}},
  {Op::Push,    "push", S::Read,    W, F::Own},
  // The callee leaves the flags undefined.
  {Op::Call,    "call", S::Read,    W, F::Own,       {},                  T::Next,   J::None,         0,    0,     "call",  {},           CZNV},
  {Op::Jmp,     "jmp",  S::Read,    W, F::Own,       {},                  T::Branch, J::Always,       0,    0,     "jmp"},
  {Op::Jeq,     "jeq",  S::Read,    W, F::Own,       {},                  T::Jump,   J::Zero,         Z},
  {Op::Jz,      "jz",   S::Read,    W, F::Own,       {},                  T::Jump,   J::Zero,         Z},
  {Op::Jne,     "jne",  S::Read,    W, F::Own,       {},                  T::Jump,   J::NotZero,      Z},
  {Op::Jnz,     "jnz",  S::Read,    W, F::Own,       {},                  T::Jump,   J::NotZero,      Z},
  {Op::Jc,      "jc",   S::Read,    W, F::Own,       {},                  T::Jump,   J::Carry,        C},
  {Op::Jhs,     "jhs",  S::Read,    W, F::Own,       {},                  T::Jump,   J::Carry,        C},
  {Op::Jnc,     "jnc",  S::Read,    W, F::Own,       {},                  T::Jump,   J::NoCarry,      C},
  {Op::Jlo,     "jlo",  S::Read,    W, F::Own,       {},                  T::Jump,   J::NoCarry,      C},
  {Op::Jn,      "jn",   S::Read,    W, F::Own,       {},                  T::Jump,   J::Negative,     N},
  {Op::Jge,     "jge",  S::Read,    W, F::Own,       {},                  T::Jump,   J::GreaterEqual, NV},
  {Op::Jl,      "jl",   S::Read,    W, F::Own,       {},                  T::Jump,   J::Less,         NV},
  {Op::Ret,     "ret",  S::None,    B, F::Own,       {},                  T::Return, J::None,         0,    0,     "ret"},
  {Op::Br,      "br",   S::Read,    W, F::Own,       {},                  T::Branch, J::None,         0,    0,     "jmp"},
  {Op::Pop,     "pop",  S::Write,   W, F::Own},
  {Op::Nop,     "nop",  S::None,    B, F::Own,       {},                  T::Next,   J::None,         0,    0,     "nop"},
  {Op::Clrc,    "clrc", S::None,    B, F::Own,       {},                  T::Next,   J::None,         0,    C,     "clc",   {InCf}},
  {Op::Setc,    "setc", S::None,    B, F::Own,       {},                  T::Next,   J::None,         0,    C,     "stc",   {InCf}},
  {Op::Clr,     "clr",  S::Write,   B, F::Rewritten, {Op::Mov, 0}},
  {Op::Inc,     "inc",  S::Modify,  B, F::Rewritten, {Op::Add, 1}},
  {Op::Incd,    "incd", S::Modify,  B, F::Rewritten, {Op::Add, 2}},
  {Op::Dec,     "dec",  S::Modify,  B, F::Rewritten, {Op::Sub, 1}},
  {Op::Decd,    "decd", S::Modify,  B, F::Rewritten, {Op::Sub, 2}},
  {Op::Tst,     "tst",  S::Read,    B, F::Rewritten, {Op::Cmp, 0}},
  {Op::Inv,     "inv",  S::Modify,  B, F::Rewritten, {Op::Xor, -1}},
  {Op::Adc,     "adc",  S::Modify,  B, F::Rewritten, {Op::Addc, 0}},
  {Op::Sbc,     "sbc",  S::Modify,  B, F::Rewritten, {Op::Subc, 0}},
  {Op::Rla,     "rla",  S::Modify,  B, F::Rewritten, {Op::Add, 0, true}},
  {Op::Rlc,     "rlc",  S::Modify,  B, F::Rewritten, {Op::Addc, 0, true}},
  // sbit reads the flag its bit names (FlagsRead).
  {Op::Sbit,    "sbit", S::Move,    W, F::Fused,     {},                  T::Next,   J::None,         0,    CZNV,  nullptr, {NotZf, ZNV}},
  {Op::Notc,    "notc", S::Write,   W, F::Fused,     {},                  T::Next,   J::None,         C},
  {Op::Srl,     "srl",  S::Modify,  B, F::Fused,     {},                  T::Next,   J::None,         0,    CZNV,  "shr",   {InCf, ZN}},
};
// clang-format on

constexpr bool InOrder() {
  for (size_t i = 0; i < std::size(kOperations); ++i) {
    if (static_cast<size_t>(kOperations[i].op) != i) return false;
  }
  return std::size(kOperations) == static_cast<size_t>(Op::Srl) + 1;
}
static_assert(InOrder(), "kOperations holds one row per Op, in the order of Op");

}  // namespace

const Operation& OperationOf(Op op) {
  return kOperations[static_cast<size_t>(op)];
}

Op OpNamed(const std::string& mnemonic) {
  for (const Operation& row : kOperations) {
    if (row.form != Form::Fused && row.op != Op::Unknown && mnemonic == row.name) return row.op;
  }
  return Op::Unknown;
}

size_t OperandCount(Shape shape) {
  switch (shape) {
    case Shape::None:
      return 0;
    case Shape::Read:
    case Shape::Write:
    case Shape::Modify:
      return 1;
    case Shape::Move:
    case Shape::Combine:
    case Shape::Compare:
      break;
  }
  return 2;
}

unsigned FlagsRead(const Instruction& ins) {
  unsigned read = OperationOf(ins.op).reads;
  for (const Operand& operand : ins.operands) {
    if (operand.mode == Mode::Register && operand.reg == 2) read |= kAllFlags;
  }
  if (ins.op == Op::Sbit) {
    static const unsigned kBits[] = {kC, kZ, kN};
    long bit = 0;
    IntegerValue(ins.operands[0].expr, bit);
    read |= kBits[bit];
  }
  return read;
}

unsigned FlagsWritten(const Instruction& ins) {
  const Operation& row = OperationOf(ins.op);
  return row.writes | row.undefined;
}

Transfer TransferOf(const Instruction& ins) {
  if (ins.op == Op::Br && ins.operands[0].mode != Mode::Immediate) return Transfer::IndirectBranch;
  return OperationOf(ins.op).transfer;
}

std::string TargetOf(const Instruction& ins) {
  const Transfer transfer = TransferOf(ins);
  if (transfer != Transfer::Jump && transfer != Transfer::Branch) return "";
  return ins.operands[0].expr;
}

}  // namespace to8086
