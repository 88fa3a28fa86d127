// Each operation's row says how it is lowered and what it does to the flags
// in separate columns; these hold them to each other, so that a row that
// is edited or added with one column wrong fails here by name instead of
// lowering to code that tests a flag the machine state has not checked.
#include <gtest/gtest.h>

#include <cstddef>

#include "tools/to8086/operations.h"

namespace to8086_test {
namespace {

using to8086::Operation;
using to8086::Pattern;
namespace x86 = to8086::x86;

template <typename Check>
void ForEachRow(Check check) {
  for (size_t i = 0; i < static_cast<size_t>(to8086::Op::Count); ++i) {
    const Operation& row = to8086::OperationOf(static_cast<to8086::Op>(i));
    SCOPED_TRACE(row.name);
    check(row);
  }
}

// The MSP430 flags an 8086 jump tests, with the carry where the 8086 keeps
// its own (JumpOnCarry moves a jc or jnc to where the carry is).
unsigned FlagsTested(x86::Op jump) {
  switch (jump) {
    case x86::Op::Jmp:
      return 0;
    case x86::Op::Jz:
    case x86::Op::Jnz:
      return to8086::kZ;
    case x86::Op::Jc:
    case x86::Op::Jnc:
      return to8086::kC;
    case x86::Op::Js:
    case x86::Op::Jns:
      return to8086::kN;
    case x86::Op::Jl:
    case x86::Op::Jge:
      return to8086::kN | to8086::kV;
    default:
      break;
  }
  ADD_FAILURE() << "not a jump";
  return 0;
}

TEST(OperationRows, AJumpReadsTheFlagsItsEightySixJumpTests) {
  ForEachRow([](const Operation& row) {
    if (row.x86.pattern != Pattern::Jump) return;
    EXPECT_EQ(FlagsTested(row.x86.op), row.reads);
    EXPECT_EQ(row.writes, 0u);
    EXPECT_TRUE(row.transfer == to8086::Transfer::Jump || row.transfer == to8086::Transfer::Branch);
  });
}

TEST(OperationRows, TheCarryTakenInIsTheCarryRead) {
  ForEachRow([](const Operation& row) {
    const bool lowered_from_its_operands =
        row.x86.pattern == Pattern::Binary || row.x86.pattern == Pattern::Shift;
    if (!lowered_from_its_operands) {
      EXPECT_EQ(row.x86.carry_in, to8086::CarryIn::None);
      return;
    }
    EXPECT_EQ(row.x86.carry_in != to8086::CarryIn::None, (row.reads & to8086::kC) != 0);
    // ADC and RCR take the carry in CF and leave it there; SBB takes the
    // borrow, its opposite, and leaves that.
    if (row.x86.carry_in != to8086::CarryIn::None) {
      EXPECT_EQ(row.after.carry, row.x86.carry_in == to8086::CarryIn::Borrow ? to8086::Carry::NotCf
                                                                             : to8086::Carry::InCf);
    }
  });
}

TEST(OperationRows, ThePatternFitsTheOperands) {
  ForEachRow([](const Operation& row) {
    switch (row.x86.pattern) {
      case Pattern::Alone:
        EXPECT_EQ(to8086::OperandCount(row.shape), 0u);
        break;
      case Pattern::Binary:
        EXPECT_EQ(to8086::OperandCount(row.shape), 2u);
        EXPECT_NE(row.shape, to8086::Shape::Move);
        break;
      case Pattern::Shift:
        EXPECT_EQ(row.shape, to8086::Shape::Modify);
        break;
      case Pattern::Jump:
      case Pattern::Branch:
        EXPECT_EQ(row.shape, to8086::Shape::Read);
        break;
      case Pattern::Own:
      case Pattern::None:
        break;
    }
  });
}

}  // namespace
}  // namespace to8086_test
