// Writes through the simulated DOS: handles 1 and 2 captured, and the faults
// of standard output (full disk, refused write, keyboard break at a line).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "door_calls.h"
#include "machine/door.h"
#include "machine/sim/scoped_machine.h"

namespace {

using machine::Regs;
using sim::Machine;
using sim::ScopedMachine;

Regs Write(uint16_t handle, const std::string& data) {
  return tarnwick_test::WriteThroughDoor(handle, data);
}

TEST(SimWriteTest, HandlesOneAndTwoAreCapturedApart) {
  ScopedMachine pc(Machine{});
  const Regs out = Write(1, "report\r\n");
  const Regs err = Write(2, "message\r\n");
  EXPECT_FALSE(machine::Carry(out));
  EXPECT_EQ(out.ax, 8);
  EXPECT_FALSE(machine::Carry(err));
  EXPECT_EQ(err.ax, 9);
  EXPECT_EQ(pc.out(), "report\r\n");
  EXPECT_EQ(pc.err(), "message\r\n");
  EXPECT_TRUE(pc.unexpected().empty());
}

TEST(SimWriteTest, BytesAfterCountAreNotWritten) {
  ScopedMachine pc(Machine{});
  Regs regs{};
  regs.ax = 0x4000;
  regs.bx = 1;
  regs.cx = 3;
  machine::WriteHandle(regs, "abcdef");
  EXPECT_EQ(pc.out(), "abc");
}

TEST(SimWriteTest, WrongFunctionOrHandleIsAFaultOfTheProgram) {
  ScopedMachine pc(Machine{});
  const Regs handle = Write(3, "x");
  EXPECT_TRUE(machine::Carry(handle));
  EXPECT_EQ(handle.ax, 6) << "invalid handle";

  Regs regs{};
  regs.ax = 0x3F00;  // read, not write
  regs.bx = 1;
  regs.cx = 1;
  machine::WriteHandle(regs, "x");
  EXPECT_TRUE(machine::Carry(regs));
  EXPECT_TRUE(pc.out().empty());
  EXPECT_EQ(pc.unexpected().size(), 2u);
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
    ScopedMachine pc(m);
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
  ScopedMachine pc(m);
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
  ScopedMachine pc(m);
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
    ScopedMachine pc(m);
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
  ScopedMachine pc(m);
  Write(2, "message\r\n");
  EXPECT_FALSE(machine::BreakPending());
  Write(1, "ab\r\n");  // the LF does not fit
  EXPECT_FALSE(machine::BreakPending());
}

TEST(SimBreakTest, NoBreakWithoutTheFault) {
  ScopedMachine pc(Machine{});
  for (int i = 0; i < 50; ++i) Write(1, "line\r\n");
  EXPECT_FALSE(machine::BreakPending());
}

TEST(SimWriteTest, WritesAreLoggedWithTheirRegisters) {
  ScopedMachine pc(Machine{});
  Write(1, "abc");
  ASSERT_EQ(pc.calls().size(), 1u);
  EXPECT_EQ(pc.calls()[0].kind, sim::Call::Kind::kWrite);
  EXPECT_EQ(pc.calls()[0].in.bx, 1);
  EXPECT_EQ(pc.calls()[0].in.cx, 3);
}

}  // namespace
