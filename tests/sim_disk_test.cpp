// Standard output's file as the simulated DOS keeps it: the version it says
// it is and what it has by that, and when the buffered writes go to the
// disk (INT 21h/68h, the close of a duplicate handle, the end of the
// program) and how a disk that failed under them shows there.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "door_calls.h"
#include "machine/door.h"
#include "machine/sim/session.h"

namespace {

using machine::Regs;
using sim::Machine;
using sim::Session;
using tarnwick_test::Query;

constexpr uint16_t kDos211 = 0x020B;
constexpr uint16_t kDos300 = 0x0300;
constexpr uint16_t kDos330 = 0x031E;

// Standard output a file whose disk fails once it holds at bytes.
Machine FailingDisk(uint32_t at, uint16_t code, std::optional<uint8_t> critical,
                    uint16_t version = sim::kDosVersionDefault) {
  Machine m;
  m.console = false;
  m.dos_version = version;
  m.faults.stdout_flush_error = sim::StdoutFlushError{at, code, critical};
  return m;
}

Regs Commit() {
  return Query(0x6800, 1);
}

TEST(SimDosVersionTest, Int21h30hAnswersTheMachinesVersion) {
  for (const uint16_t version : {kDos211, kDos300, kDos330, uint16_t{0x070A}}) {
    Machine m;
    m.dos_version = version;
    Session pc(m);
    const Regs r = Query(0x3000, 0);
    EXPECT_EQ(r.ax & 0xFF, version >> 8) << "AL: the major number";
    EXPECT_EQ(r.ax >> 8, version & 0xFF) << "AH: the minor number";
  }
}

// A DOS before 3.30 has no INT 21h/68h: AL = 0 and the carry flag as it came.
TEST(SimDosVersionTest, CommitBefore330IsAFunctionDosLacks) {
  for (const bool carry_in : {false, true}) {
    Session pc(FailingDisk(0, 29, std::nullopt, kDos300));
    tarnwick_test::WriteThroughDoor(1, "lost");
    Regs r{};
    r.ax = 0x68FF;
    r.bx = 1;
    r.flags = carry_in ? machine::kCarryFlag : 0;
    machine::Interrupt(0x21, r);
    EXPECT_EQ(r.ax, 0x6800);
    EXPECT_EQ(machine::Carry(r), carry_in);
    EXPECT_EQ(pc.failure(), "");
    EXPECT_EQ(pc.Result().disk, "lost") << "nothing went to the disk yet";
  }
}

// Before 3.10 DOS knows no "fail" answer from INT 24h.
TEST(SimDosVersionTest, AFailAnswerBefore310StopsTheRun) {
  Machine m;
  m.dos_version = kDos300;
  m.letters[0].removable = sim::DosCritical(2);
  Session pc(m);
  machine::TakeOverHandlers();
  pc.host_cpu().critical_answer = sim::kCriticalFail;
  EXPECT_THROW(Query(0x4408, 1), sim::ProgramEnded);
  EXPECT_EQ(pc.status(), sim::kStatusUnexpected);
  EXPECT_NE(pc.failure().find("which DOS before 3.10 lacks"), std::string::npos) << pc.failure();
}

// Each way DOS puts the file on the disk fails once the disk has failed,
// with the machine's code or, through the program's handler, its critical
// error, and fails again at every try: what DOS could not write stays
// waiting. Only the close of handle 1 leaves DOS nothing of the file for
// the end of the program, where it would ask the user.
TEST(SimFlushTest, EachWayToTheDiskFailsAndOnlyTheCloseOfHandle1LeavesNothingForTheEnd) {
  enum class Way { kCommit, kDuplicateClosed, kClosed };
  const struct {
    Way way;
    const char* name;
  } ways[] = {{Way::kCommit, "68h"}, {Way::kDuplicateClosed, "45h and 3Eh"}, {Way::kClosed, "3Eh"}};
  for (const auto& entry : ways) {
    // Not a structured binding: the lambda below captures it, which clang
    // refuses in C++17.
    const Way way = entry.way;
    const char* const name = entry.name;
    for (const bool critical : {false, true}) {
      const std::string what = std::string(name) + (critical ? ", critical error" : ", DOS error");
      Session pc(FailingDisk(4, 29, critical ? std::optional<uint8_t>(0) : std::nullopt));
      machine::TakeOverHandlers();
      tarnwick_test::WriteThroughDoor(1, "kept lost");
      const auto to_disk = [&] {
        if (way == Way::kCommit) return Commit();
        if (way == Way::kClosed) return Query(0x3E00, 1);
        const Regs duplicate = Query(0x4500, 1);
        EXPECT_FALSE(machine::Carry(duplicate)) << what;
        EXPECT_EQ(duplicate.ax, 5) << what << ": the first handle after the five";
        return Query(0x3E00, duplicate.ax);
      };
      const Regs first = to_disk();
      EXPECT_TRUE(machine::Carry(first)) << what;
      EXPECT_EQ(first.ax, critical ? dos::kErrorFailOnInt24 : 29) << what;
      EXPECT_EQ(machine::TakeCriticalError(), critical ? 0 : -1) << what;
      const Regs second = to_disk();
      EXPECT_TRUE(machine::Carry(second)) << what << ": the second time";
      if (way == Way::kClosed) {
        EXPECT_EQ(second.ax, dos::kErrorInvalidHandle) << what << ": handle 1 is closed";
        EXPECT_EQ(machine::TakeCriticalError(), -1) << what;
      }
      EXPECT_EQ(pc.out(), "kept lost") << what << ": every write was taken";
      EXPECT_EQ(pc.Result().disk, "kept") << what;
      machine::GiveBackHandlers();
      EXPECT_THROW(Query(0x4C00, 0), sim::ProgramEnded);
      EXPECT_EQ(pc.status(), way == Way::kClosed || !critical ? 0 : sim::kStatusUnexpected)
          << what << ": " << pc.failure();
    }
  }
}

// Once handle 1 is closed, the calls on it fail as on a handle DOS does
// not know, and nothing more reaches the output.
TEST(SimFlushTest, AClosedHandle1IsAHandleDosDoesNotKnow) {
  Session pc(FailingDisk(100, 29, std::nullopt));
  tarnwick_test::WriteThroughDoor(1, "all");
  EXPECT_FALSE(machine::Carry(Query(0x3E00, 1)));
  for (const uint16_t ax :
       {uint16_t{0x3E00}, uint16_t{0x4400}, uint16_t{0x4500}, uint16_t{0x6800}}) {
    const Regs r = Query(ax, 1);
    EXPECT_TRUE(machine::Carry(r)) << std::hex << ax;
    EXPECT_EQ(r.ax, dos::kErrorInvalidHandle) << std::hex << ax;
  }
  const Regs write = tarnwick_test::WriteThroughDoor(1, "more");
  EXPECT_TRUE(machine::Carry(write));
  EXPECT_EQ(write.ax, dos::kErrorInvalidHandle);
  EXPECT_EQ(pc.out(), "all");
  EXPECT_EQ(pc.failure(), "");
}

// Before the disk fails, and on a character device, the file goes to the
// disk whole.
TEST(SimFlushTest, NothingFailsBeforeTheDiskDoesOrOnADevice) {
  {
    Session pc(FailingDisk(10, 29, std::nullopt));
    tarnwick_test::WriteThroughDoor(1, "123456789");
    EXPECT_FALSE(machine::Carry(Commit()));
    EXPECT_EQ(pc.Result().disk, "123456789");
  }
  {
    Machine m = FailingDisk(0, 29, std::nullopt);
    m.console = true;
    Session pc(m);
    tarnwick_test::WriteThroughDoor(1, "shown");
    EXPECT_FALSE(machine::Carry(Commit()));
    EXPECT_EQ(pc.Result().disk, "shown");
  }
}

// At the end DOS puts the file on the disk itself. A critical error then
// reaches DOS's own handler once the program has given its own back: the
// user's prompt, which stops the run. A plain error is lost without a word.
TEST(SimFlushTest, AtTheEndACriticalErrorAsksTheUserAndAnErrorIsLost) {
  {
    Session pc(FailingDisk(2, 0, 0));
    tarnwick_test::WriteThroughDoor(1, "abcd");
    EXPECT_THROW(Query(0x4C00, 0), sim::ProgramEnded);
    EXPECT_EQ(pc.status(), sim::kStatusUnexpected);
    EXPECT_NE(pc.failure().find("DOS's own INT 24h handler, which would ask the user"),
              std::string::npos)
        << pc.failure();
    EXPECT_EQ(pc.Result().disk, "ab");
  }
  {
    Session pc(FailingDisk(2, 29, std::nullopt));
    tarnwick_test::WriteThroughDoor(1, "abcd");
    EXPECT_THROW(Query(0x4C00, 0), sim::ProgramEnded);
    EXPECT_EQ(pc.status(), 0);
    EXPECT_EQ(pc.failure(), "");
    EXPECT_EQ(pc.Result().disk, "ab");
  }
}

TEST(SimFlushTest, HandlesTheProgramNeverHadStopTheRun) {
  struct Case {
    uint16_t ax;
    uint16_t bx;
  };
  const Case cases[] = {{0x3E00, 5}, {0x3E00, 2}, {0x4500, 2}, {0x6800, 2}};
  for (const Case& c : cases) {
    Session pc(Machine{});
    EXPECT_THROW(Query(c.ax, c.bx), sim::ProgramEnded);
    EXPECT_EQ(pc.status(), sim::kStatusUnexpected) << std::hex << c.ax << " " << c.bx;
  }
  Session pc(Machine{});
  Query(0x4500, 1);
  EXPECT_THROW(Query(0x4500, 1), sim::ProgramEnded) << "a second duplicate";
}

}  // namespace
