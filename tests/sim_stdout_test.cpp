// Writes through the simulated DOS: handles 1 and 2 captured, and the faults
// of standard output (full disk, refused write), and keyboard breaks: where
// they arrive, which calls notice them, and what DOS does then.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "door_calls.h"
#include "dos_kernels.h"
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
// I/O (a write to a character device, function 09h), with BREAK ON those
// the kernel looks in: FreeDOS's every call but the end of the program, the
// vector pair and the PSP's address; Microsoft's those above 0Ch but a few
// (62h among them), and console I/O; EDR's every call.
TEST(SimBreakTest, WhichCallsNoticeAWaitingBreak) {
  struct Call {
    const char* what;
    std::function<void()> make;
    // Whether it is console I/O (noticed with BREAK OFF), with standard
    // output on the console and in a file: INT 21h/09h is wherever standard
    // output goes.
    bool console_io_on_console;
    bool console_io_in_file;
    // Whether it looks with BREAK ON, on FreeDOS, Microsoft's and EDR.
    bool looks[3];
  };
  const Call calls[] = {
      {"a write to standard output", [] { Write(1, "x"); }, true, false, {true, true, true}},
      {"INT 21h/09h", [] { tarnwick_test::PrintDollar("x$"); }, true, true, {true, true, true}},
      {"IOCTL 4400h", [] { Query(0x4400, 1); }, false, false, {true, true, true}},
      {"IOCTL 4408h", [] { Query(0x4408, 1); }, false, false, {true, true, true}},
      {"INT 21h/30h", [] { Query(0x3000, 0); }, false, false, {true, true, true}},
      {"INT 21h/35h", [] { Query(0x3523, 0); }, false, false, {false, true, true}},
      {"INT 21h/62h", [] { Query(0x6200, 0); }, false, false, {false, false, true}},
  };
  const std::vector<tarnwick_kernels::Kernel>& kernels = tarnwick_kernels::Kernels();
  for (const Call& call : calls) {
    for (size_t k = 0; k < kernels.size(); ++k) {
      for (const bool break_on : {false, true}) {
        for (const bool console : {false, true}) {
          Machine m = tarnwick_kernels::WithKernel(Machine{}, kernels[k]);
          m.console = console;
          m.break_on = break_on;
          m.faults.break_at_call = 4;  // the first call after the take-over's three
          Session pc(m);
          machine::TakeOverHandlers();
          call.make();
          const bool console_io = console ? call.console_io_on_console : call.console_io_in_file;
          const bool noticed = console_io || (break_on && call.looks[k]);
          EXPECT_EQ(machine::BreakPending(), noticed)
              << call.what << ", " << kernels[k].name << (break_on ? ", BREAK ON" : ", BREAK OFF")
              << (console ? ", console" : ", file");
        }
      }
    }
  }
}

// DOS shows ^C CR LF on the console before it calls the program's INT 23h
// handler, and starts the write again when the handler returns; into a
// file a kernel that echoes on the console writes nothing of its own, one
// that echoes to standard output its ^C CR LF.
TEST(SimBreakTest, TheHandlerRunsDuringTheWriteWhichThenGoesThrough) {
  for (const sim::BreakEcho echo : {sim::BreakEcho::kConsole, sim::BreakEcho::kStdout}) {
    for (const bool console : {true, false}) {
      Machine m;
      m.console = console;
      m.break_on = true;
      m.faults.break_at_line = 1;
      m.habits.break_echo = echo;
      Session pc(m);
      machine::TakeOverHandlers();
      const Regs regs = Write(1, "a\r\n");
      const std::string what = std::string(console ? "console" : "file") +
                               (echo == sim::BreakEcho::kStdout ? ", echo to stdout" : "");
      EXPECT_TRUE(machine::BreakPending()) << what;
      EXPECT_FALSE(machine::Carry(regs)) << what;
      EXPECT_EQ(regs.ax, 3) << what;
      const bool echoed = console || echo == sim::BreakEcho::kStdout;
      EXPECT_EQ(pc.out(), echoed ? "^C\r\na\r\n" : "a\r\n") << what;
      EXPECT_EQ(pc.calls().back().kind, sim::Call::Kind::kWrite) << what << ": one call, not two";
    }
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
// DOS call that looks at the keyboard, which comes after INT 23h is the
// program's: on FreeDOS the DOS version the take-over asks last, on the
// others its first call, INT 21h/35h for INT 24h.
TEST(SimBreakTest, ABreakWaitingFromTheStartArrivesWithTheFirstCallThatLooks) {
  for (const tarnwick_kernels::Kernel& kernel : tarnwick_kernels::Kernels()) {
    Machine m = tarnwick_kernels::WithKernel(Machine{}, kernel);
    m.break_on = true;
    m.faults.break_at_line = 0;
    Session pc(m);
    // INT 23h's two words read and written in turn, then INT 21h/35h and
    // 25h for INT 24h, then 30h.
    machine::TakeOverHandlers();
    EXPECT_TRUE(machine::BreakPending()) << kernel.name;
    ASSERT_EQ(pc.calls().size(), 11u) << kernel.name;
    for (size_t i = 0; i < 8; ++i) {
      EXPECT_EQ(pc.calls()[i].kind, i % 4 < 2 ? sim::Call::Kind::kPeek : sim::Call::Kind::kPoke)
          << kernel.name;
      EXPECT_EQ(pc.calls()[i].offset, 0x8C + i / 4 * 2 + i % 2) << kernel.name;
    }
    EXPECT_EQ(pc.calls()[8].in.ax, 0x3524) << kernel.name;
    EXPECT_EQ(pc.calls()[10].in.ax, 0x3000) << kernel.name;
    EXPECT_EQ(pc.Vector(0x23), sim::HostCpu::kBreakHandler) << kernel.name;
    EXPECT_EQ(pc.failure(), "") << kernel.name;
  }
}

// A break at a byte of the output, inside a write to a character device:
// DOS shows the bytes before the first character it looks at from there on,
// then ^C CR LF, and when the handler returns starts the write again from
// its first byte. A kernel that looks between all characters notices it
// right there; one that looks before every nth character of the console
// output (Microsoft's: 64th) at the next such one, in a later write when
// this one ends first, or not at all when the output ends first. Earlier
// and later writes go through whole.
TEST(SimBreakTest, ABreakAtAByteOfAConsoleWriteCutsItThere) {
  struct Case {
    uint16_t every;
    uint32_t byte;
    std::string out;
  };
  const Case cases[] = {
      {1, 0, "^C\r\nab|cdef|"},     // before the first byte of the first write
      {1, 2, "ab|^C\r\ncdef|"},     // before the first byte of the second
      {1, 3, "ab|c^C\r\ncdef|"},    // inside it
      {1, 5, "ab|cde^C\r\ncdef|"},  // before its last byte
      {1, 6, "ab|cdef|"},           // past the output: no break
      {4, 0, "^C\r\nab|cdef|"},     // looked for before byte 0
      {4, 1, "ab|cd^C\r\ncdef|"},   // and next before byte 4, in the second write
      {4, 4, "ab|cd^C\r\ncdef|"},   // right there
      {4, 5, "ab|cdef|"},           // next before byte 8: never
  };
  for (const Case& c : cases) {
    Machine m;
    m.console = true;
    m.faults.break_at_byte = c.byte;
    m.habits.console_break_every = c.every;
    Session pc(m);
    machine::TakeOverHandlers();
    const std::string what =
        "looking every " + std::to_string(c.every) + ", break at byte " + std::to_string(c.byte);
    for (const std::string data : {"ab", "cdef"}) {
      EXPECT_EQ(Write(1, data).ax, data.size()) << what;
    }
    std::string expected = c.out;
    expected.erase(std::remove(expected.begin(), expected.end(), '|'), expected.end());
    EXPECT_EQ(pc.out(), expected) << what;
    EXPECT_EQ(machine::BreakPending(), expected.find('^') != std::string::npos) << what;
    EXPECT_EQ(pc.calls().size(), 11u + 2u) << what << ": each write one call, the restart included";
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
  m.faults.break_at_call = 5;  // after the three INT 21h calls of the take-over
  Session pc(m);
  machine::TakeOverHandlers();
  Query(0x4408, 1);  // call 4
  EXPECT_FALSE(machine::BreakPending());
  machine::PeekByte(0x40, 0x75);  // no INT 21h call: not counted
  Query(0x3523, 0);               // call 5: the vector pair does not look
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
