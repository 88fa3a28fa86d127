// Writes through the simulated DOS: handles 1 and 2 captured, and the faults
// of standard output (full disk, refused write, keyboard break at a line).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "door_calls.h"
#include "machine/door.h"
#include "machine/sim/session.h"

namespace {

using machine::Regs;
using sim::Machine;
using sim::Session;
using tarnwick_test::Query;

Regs Write(uint16_t handle, const std::string& data) {
  return tarnwick_test::WriteThroughDoor(handle, data);
}

TEST(SimWriteTest, HandlesOneAndTwoAreCapturedApart) {
  Session pc(Machine{});
  const Regs out = Write(1, "report\r\n");
  const Regs err = Write(2, "message\r\n");
  EXPECT_FALSE(machine::Carry(out));
  EXPECT_EQ(out.ax, 8);
  EXPECT_FALSE(machine::Carry(err));
  EXPECT_EQ(err.ax, 9);
  EXPECT_EQ(pc.out(), "report\r\n");
  EXPECT_EQ(pc.err(), "message\r\n");
  EXPECT_EQ(pc.failure(), "");
}

TEST(SimWriteTest, BytesAfterCountAreNotWritten) {
  Session pc(Machine{});
  Regs regs{};
  regs.ax = 0x4000;
  regs.bx = 1;
  regs.cx = 3;
  machine::InterruptWithData(0x21, regs, "abcdef");
  EXPECT_EQ(pc.out(), "abc");
}

TEST(SimWriteTest, AWriteToAnotherHandleStopsTheRunAndWritesNothing) {
  Session pc(Machine{});
  EXPECT_THROW(Write(3, "x"), sim::ProgramEnded);
  EXPECT_EQ(pc.status(), sim::kStatusUnexpected);
  EXPECT_TRUE(pc.out().empty());
  EXPECT_TRUE(pc.err().empty());
}

TEST(SimStdoutLimitTest, WritesFallShortOnceTheLimitIsReached) {
  struct Case {
    uint32_t limit;
    std::vector<std::string> writes;
    std::vector<uint16_t> accepted;
  };
  const Case cases[] = {
      {10, {"12345", "67890", "x"}, {5, 5, 0}},  // exactly full, then nothing
      {7, {"12345", "67890", "x"}, {5, 2, 0}},   // the write across the limit is cut
      {0, {"12345"}, {0}},
      {100, {"12345", "67890"}, {5, 5}},
  };
  for (const Case& c : cases) {
    Machine m;
    m.faults.stdout_limit = c.limit;
    Session pc(m);
    std::string expected;
    for (size_t i = 0; i < c.writes.size(); ++i) {
      const Regs regs = Write(1, c.writes[i]);
      EXPECT_FALSE(machine::Carry(regs)) << "a full disk is not an error in DOS";
      EXPECT_EQ(regs.ax, c.accepted[i]) << "limit " << c.limit << ", write " << i;
      expected += c.writes[i].substr(0, c.accepted[i]);
    }
    EXPECT_EQ(pc.out(), expected);
    // Standard error is not the full disk.
    EXPECT_EQ(Write(2, "err").ax, 3);
  }
}

TEST(SimStdoutErrorTest, TheWritePassingTheByteFailsAndEveryOneAfter) {
  Machine m;
  m.faults.stdout_error = sim::StdoutError{6, 29, {}};
  Session pc(m);
  EXPECT_EQ(Write(1, "abc").ax, 3);
  EXPECT_EQ(Write(1, "def").ax, 3) << "ending exactly at the byte still passes";

  const Regs refused = Write(1, "g");
  EXPECT_TRUE(machine::Carry(refused));
  EXPECT_EQ(refused.ax, 29);
  const Regs empty = Write(1, "");
  EXPECT_TRUE(machine::Carry(empty)) << "the device stays broken";
  EXPECT_EQ(pc.out(), "abcdef");

  EXPECT_EQ(Write(2, "message").ax, 7);
  EXPECT_EQ(pc.err(), "message");
}

TEST(SimStdoutErrorTest, ARefusedWriteWritesNothingOfIt) {
  Machine m;
  m.faults.stdout_error = sim::StdoutError{4, 5, {}};
  Session pc(m);
  EXPECT_TRUE(machine::Carry(Write(1, "abcdefgh")));
  EXPECT_EQ(pc.out(), "");
}

TEST(SimBreakTest, BreakArrivesWithTheWriteCarryingTheLinesLineEnd) {
  struct Case {
    const char* what;
    uint32_t line;
    std::vector<std::string> writes;
    size_t pending_after;  // index of the write after which the break is pending
  };
  const Case cases[] = {
      {"one write per line", 2, {"a\r\n", "b\r\n", "c\r\n"}, 1},
      {"first line", 1, {"a", "\r\n", "b\r\n"}, 1},
      {"several lines in one write", 2, {"a\r\nb\r\nc\r\n", "d\r\n"}, 0},
      {"CR and LF in two writes", 1, {"a\r", "\nb\r\n"}, 1},
      {"a bare LF or CR is no line end", 2, {"a\n", "b\r", "c\r\n", "d\r\n"}, 3},
      {"empty lines count", 3, {"\r\n\r\n", "\r\n"}, 1},
  };
  for (const Case& c : cases) {
    Machine m;
    m.faults.break_at_line = c.line;
    Session pc(m);
    machine::TakeOverHandlers();
    for (size_t i = 0; i < c.writes.size(); ++i) {
      Write(1, c.writes[i]);
      EXPECT_EQ(machine::BreakPending(), i >= c.pending_after) << c.what << ", write " << i;
    }
  }
}

TEST(SimBreakTest, LineEndsOnStandardErrorOrCutOffDoNotCount) {
  Machine m;
  m.faults.break_at_line = 1;
  m.faults.stdout_limit = 3;
  Session pc(m);
  machine::TakeOverHandlers();
  Write(2, "message\r\n");
  EXPECT_FALSE(machine::BreakPending());
  Write(1, "ab\r\n");  // the LF does not fit
  EXPECT_FALSE(machine::BreakPending());
}

TEST(SimBreakTest, NoBreakWithoutTheFault) {
  Session pc(Machine{});
  machine::TakeOverHandlers();
  for (int i = 0; i < 50; ++i) Write(1, "line\r\n");
  EXPECT_FALSE(machine::BreakPending());
}

// DOS hands the break to the program's INT 23h handler before the write
// goes through, and starts the write again when the handler returns.
TEST(SimBreakTest, TheHandlerRunsDuringTheWriteWhichThenGoesThrough) {
  Machine m;
  m.faults.break_at_line = 1;
  Session pc(m);
  machine::TakeOverHandlers();
  const Regs regs = Write(1, "a\r\n");
  EXPECT_TRUE(machine::BreakPending());
  EXPECT_FALSE(machine::Carry(regs));
  EXPECT_EQ(regs.ax, 3);
  EXPECT_EQ(pc.out(), "a\r\n");
  EXPECT_EQ(pc.calls().back().kind, sim::Call::Kind::kWrite) << "one call, not two";
}

// Without the program's handler, DOS's own ends the program with
// errorlevel 0 before the write.
TEST(SimBreakTest, DosOwnHandlerEndsTheProgramWithZero) {
  Machine m;
  m.faults.break_at_line = 1;
  Session pc(m);
  EXPECT_THROW(Write(1, "a\r\n"), sim::ProgramEnded);
  EXPECT_EQ(pc.status(), 0);
  EXPECT_EQ(pc.failure(), "");
  EXPECT_EQ(pc.out(), "");
}

// A break already waiting when the program starts is noticed by the first
// DOS call that looks at the keyboard: not the vector pair.
TEST(SimBreakTest, ABreakWaitingFromTheStartArrivesWithTheFirstCallThatLooks) {
  Machine m;
  m.faults.break_at_line = 0;
  Session pc(m);
  machine::TakeOverHandlers();  // INT 21h/35h and 25h, twice each
  EXPECT_FALSE(machine::BreakPending());
  Query(0x4400, 1);
  EXPECT_TRUE(machine::BreakPending());
  EXPECT_EQ(pc.failure(), "");
}

TEST(SimStdoutErrorTest, ACriticalErrorOnAWriteGoesToTheHandlerAndFailsTheWrite) {
  Machine m;
  m.faults.stdout_error = sim::StdoutError{2, 0, 5};
  Session pc(m);
  machine::TakeOverHandlers();
  EXPECT_EQ(Write(1, "ab").ax, 2);
  const Regs refused = Write(1, "c");
  EXPECT_TRUE(machine::Carry(refused));
  EXPECT_EQ(refused.ax, 83);
  EXPECT_EQ(machine::TakeCriticalError(), 5);
  EXPECT_EQ(pc.out(), "ab");
}

TEST(SimWriteTest, WritesAreLoggedWithTheirRegisters) {
  Session pc(Machine{});
  Write(1, "abc");
  ASSERT_EQ(pc.calls().size(), 1u);
  EXPECT_EQ(pc.calls()[0].kind, sim::Call::Kind::kWrite);
  EXPECT_EQ(pc.calls()[0].in.bx, 1);
  EXPECT_EQ(pc.calls()[0].in.cx, 3);
}

}  // namespace
