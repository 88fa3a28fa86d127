// Writes through the simulated DOS: handles 1 and 2 captured, and the faults
// of standard output (full disk, refused write), and keyboard breaks: where
// they arrive, which calls notice them, and what DOS does then.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "door_calls.h"
#include "machine/door.h"
#include "machine/exit_hooks.h"
#include "machine/sim/pc_layout.h"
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

// Where a scheduled break arrives; BREAK ON, so that DOS notices it there.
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
    m.break_on = true;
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
  m.break_on = true;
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
  Machine m;
  m.break_on = true;
  m.console = true;
  Session pc(m);
  machine::TakeOverHandlers();
  for (int i = 0; i < 50; ++i) Write(1, "line\r\n");
  EXPECT_FALSE(machine::BreakPending());
}

// Which calls notice a break that is waiting: with BREAK OFF only console
// I/O (a write to a character device, function 09h), with BREAK ON every
// call but the end of the program, the vector pair and the PSP's address.
TEST(SimBreakTest, WhichCallsNoticeAWaitingBreak) {
  struct Call {
    const char* what;
    std::function<void()> make;
    // Whether it is console I/O (noticed with BREAK OFF), with standard
    // output on the console and in a file: INT 21h/09h is wherever standard
    // output goes.
    bool console_io_on_console;
    bool console_io_in_file;
    bool looks;  // with BREAK ON
  };
  const Call calls[] = {
      {"a write to standard output", [] { Write(1, "x"); }, true, false, true},
      {"INT 21h/09h", [] { tarnwick_test::PrintDollar("x$"); }, true, true, true},
      {"IOCTL 4400h", [] { Query(0x4400, 1); }, false, false, true},
      {"IOCTL 4408h", [] { Query(0x4408, 1); }, false, false, true},
      {"INT 21h/30h", [] { Query(0x3000, 0); }, false, false, true},
      {"INT 21h/35h", [] { Query(0x3523, 0); }, false, false, false},
      {"INT 21h/62h", [] { Query(0x6200, 0); }, false, false, false},
  };
  for (const Call& call : calls) {
    for (const bool break_on : {false, true}) {
      for (const bool console : {false, true}) {
        Machine m;
        m.console = console;
        m.break_on = break_on;
        m.faults.break_at_call = 6;  // the first call after the take-over's five
        Session pc(m);
        machine::TakeOverHandlers();
        call.make();
        const bool console_io = console ? call.console_io_on_console : call.console_io_in_file;
        const bool noticed = break_on ? call.looks : console_io;
        EXPECT_EQ(machine::BreakPending(), noticed)
            << call.what << (break_on ? ", BREAK ON" : ", BREAK OFF")
            << (console ? ", console" : ", file");
      }
    }
  }
}

// DOS shows ^C CR LF on the console before it calls the program's INT 23h
// handler, and starts the write again when the handler returns; into a
// file it writes nothing of its own.
TEST(SimBreakTest, TheHandlerRunsDuringTheWriteWhichThenGoesThrough) {
  for (const bool console : {true, false}) {
    Machine m;
    m.console = console;
    m.break_on = true;
    m.faults.break_at_line = 1;
    Session pc(m);
    machine::TakeOverHandlers();
    const Regs regs = Write(1, "a\r\n");
    EXPECT_TRUE(machine::BreakPending());
    EXPECT_FALSE(machine::Carry(regs));
    EXPECT_EQ(regs.ax, 3);
    EXPECT_EQ(pc.out(), console ? "^C\r\na\r\n" : "a\r\n");
    EXPECT_EQ(pc.calls().back().kind, sim::Call::Kind::kWrite) << "one call, not two";
  }
}

// Without the program's handler, DOS's own ends the program with
// errorlevel 0 before the write.
TEST(SimBreakTest, DosOwnHandlerEndsTheProgramWithZero) {
  Machine m;
  m.console = true;
  m.faults.break_at_line = 1;
  Session pc(m);
  EXPECT_THROW(Write(1, "a\r\n"), sim::ProgramEnded);
  EXPECT_EQ(pc.status(), 0);
  EXPECT_EQ(pc.failure(), "");
  EXPECT_EQ(pc.out(), "^C\r\n");
}

// A break already waiting when the program starts is noticed by the first
// DOS call that looks at the keyboard: not the vector pair (DOS's own
// handler would end the program there) but the DOS version the take-over
// asks once the program's handler is in place.
TEST(SimBreakTest, ABreakWaitingFromTheStartArrivesWithTheFirstCallThatLooks) {
  Machine m;
  m.break_on = true;
  m.faults.break_at_line = 0;
  Session pc(m);
  machine::TakeOverHandlers();  // INT 21h/35h and 25h, twice each, then 30h
  EXPECT_TRUE(machine::BreakPending());
  ASSERT_EQ(pc.calls().size(), 5u);
  EXPECT_EQ(pc.calls()[4].in.ax, 0x3000);
  EXPECT_EQ(pc.failure(), "");
}

// A break at a byte of the output, inside a write to a character device:
// DOS shows the bytes before it, then ^C CR LF, and when the handler
// returns starts the write again from its first byte, as a DOS kernel that
// looks between characters does. Earlier and later writes go through whole.
TEST(SimBreakTest, ABreakAtAByteOfAConsoleWriteCutsItThere) {
  struct Case {
    uint32_t byte;
    std::string out;
  };
  const Case cases[] = {
      {0, "^C\r\nab|cdef|"},     // before the first byte of the first write
      {2, "ab|^C\r\ncdef|"},     // before the first byte of the second
      {3, "ab|c^C\r\ncdef|"},    // inside it
      {5, "ab|cde^C\r\ncdef|"},  // before its last byte
      {6, "ab|cdef|"},           // past the output: no break
  };
  for (const Case& c : cases) {
    Machine m;
    m.console = true;
    m.faults.break_at_byte = c.byte;
    Session pc(m);
    machine::TakeOverHandlers();
    for (const std::string data : {"ab", "cdef"}) {
      EXPECT_EQ(Write(1, data).ax, data.size()) << "break at byte " << c.byte;
    }
    std::string expected = c.out;
    expected.erase(std::remove(expected.begin(), expected.end(), '|'), expected.end());
    EXPECT_EQ(pc.out(), expected) << "break at byte " << c.byte;
    EXPECT_EQ(machine::BreakPending(), c.byte < 6) << "break at byte " << c.byte;
    EXPECT_EQ(pc.calls().size(), 5u + 2u) << "each write one call, the restart included";
  }
}

// In a file DOS does not look inside a write: the write goes through whole,
// and the break waits for a call that looks, the next one with BREAK ON.
TEST(SimBreakTest, ABreakAtAByteOfAFileWaitsForTheNextCallThatLooks) {
  for (const bool break_on : {false, true}) {
    Machine m;
    m.console = false;
    m.break_on = break_on;
    m.faults.break_at_byte = 1;
    Session pc(m);
    machine::TakeOverHandlers();
    EXPECT_EQ(Write(1, "abc").ax, 3);
    EXPECT_FALSE(machine::BreakPending());
    Query(0x4408, 1);
    EXPECT_EQ(machine::BreakPending(), break_on);
    EXPECT_EQ(pc.out(), "abc");
  }
}

// A break due at a call arrives with it, whatever it is, and waits for
// the first call from there on that looks.
TEST(SimBreakTest, ABreakAtACallWaitsForTheFirstThatLooks) {
  Machine m;
  m.break_on = true;
  m.faults.break_at_call = 7;  // after the five calls of the take-over
  Session pc(m);
  machine::TakeOverHandlers();
  Query(0x4408, 1);  // call 6
  EXPECT_FALSE(machine::BreakPending());
  machine::PeekByte(0x40, 0x75);  // no INT 21h call: not counted
  Query(0x3523, 0);               // call 7: the vector pair does not look
  EXPECT_FALSE(machine::BreakPending());
  Query(0x4409, 1);
  EXPECT_TRUE(machine::BreakPending());
}

// With a break end set, the handler ends the run inside the DOS call that
// noticed the break: the end winds the program up, and DOS, starting the
// call again, ends it with the end's status; the write is not taken up
// again.
uint8_t EndWithSeven() {
  machine::WindUp();
  return 7;
}

TEST(SimBreakTest, ABreakEndEndsTheRunInsideTheCall) {
  Machine m;
  m.console = true;
  m.faults.break_at_byte = 1;
  Session pc(m);
  machine::TakeOverHandlers();
  machine::SetBreakEnd(EndWithSeven);
  EXPECT_THROW(Write(1, "abc"), sim::ProgramEnded);
  EXPECT_EQ(pc.status(), 7);
  EXPECT_EQ(pc.out(), "a^C\r\n");
  EXPECT_EQ(pc.Vector(0x23), sim::VectorStub(0x23)) << "the handlers were given back";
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
