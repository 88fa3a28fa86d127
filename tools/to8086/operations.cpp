#include "tools/to8086/operations.h"

#include <iterator>

namespace to8086 {

namespace {

constexpr unsigned C = kC, Z = kZ, N = kN, ZN = kZ | kN, NV = kN | kV, ZNV = kZ | kN | kV,
                   CZNV = kAllFlags;
constexpr bool B = true;   // takes .b
constexpr bool W = false;  // word only

using S = Shape;
using F = Form;
using T = Transfer;
using X = x86::Op;
constexpr Carry InCf = Carry::InCf, NotCf = Carry::NotCf, NotZf = Carry::NotZf;

// The 8086 column.
constexpr CarryIn WithCarry = CarryIn::Carry, WithBorrow = CarryIn::Borrow;
constexpr X86Form Alone(x86::Op op) {
  return {Pattern::Alone, op};
}
constexpr X86Form Binary(x86::Op op, CarryIn carry_in = CarryIn::None) {
  return {Pattern::Binary, op, carry_in};
}
constexpr X86Form Shift(x86::Op op, CarryIn carry_in = CarryIn::None) {
  return {Pattern::Shift, op, carry_in};
}
constexpr X86Form Jump(x86::Op op) {
  return {Pattern::Jump, op};
}
constexpr X86Form Branch(x86::Op op) {
  return {Pattern::Branch, op};
}
constexpr X86Form Own(x86::Op op = x86::Op::Nop) {
  return {Pattern::Own, op};
}

// The rows of operation_list.def, in the order of Op.
constexpr Operation kOperations[] = {
#define OPERATION(op, ...) {Op::op, __VA_ARGS__},
#include "tools/to8086/operation_list.def"
#undef OPERATION
};

// Both are made from the one list: these catch an Op written into the
// enumeration by hand, which would have no row or shift the rows after it.
constexpr bool InOrder() {
  for (size_t i = 0; i < std::size(kOperations); ++i) {
    if (static_cast<size_t>(kOperations[i].op) != i) return false;
  }
  return true;
}
static_assert(std::size(kOperations) == static_cast<size_t>(Op::Count),
              "kOperations holds a row for every Op");
static_assert(InOrder(), "kOperations holds its rows in the order of Op");

// A row without its 8086 column would reach the lowering with nothing to
// lower it by: every operation the passes keep has one, and those that
// normalising rewrites have none, since the core operation's row is used.
constexpr bool EveryKeptOperationLowers() {
  for (const Operation& row : kOperations) {
    const bool kept = row.op != Op::Unknown && row.form != Form::Rewritten;
    if (kept != (row.x86.pattern != Pattern::None)) return false;
  }
  return true;
}
static_assert(EveryKeptOperationLowers(),
              "every operation the passes keep, and only those, has its 8086 column");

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

}  // namespace to8086
