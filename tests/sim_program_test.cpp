// What the whole program asks the simulated PC, read from the call log.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "machine/sim/session.h"
#include "report/program.h"

namespace {

using sim::Call;
using sim::Machine;
using sim::RunResult;

bool IsInterrupt(const Call& call, uint8_t vector) {
  return call.kind == Call::Kind::kInterrupt && call.vector == vector;
}

bool IsDosQuery(const Call& call, uint8_t drive) {
  return IsInterrupt(call, 0x21) && (call.in.ax == 0x4408 || call.in.ax == 0x4409) &&
         (call.in.bx & 0xFF) == drive;
}

int CountQueries(const RunResult& run, uint8_t drive) {
  int count = 0;
  for (const Call& call : run.calls) count += IsDosQuery(call, drive);
  return count;
}

TEST(SimProgramTest, EveryBiosNumberIsAskedOnceInOrderWithEsDiZero) {
  const RunResult run = sim::RunProgram(report::ProgramMain, sim::SampleMachine());
  std::vector<int> drives;
  for (const Call& call : run.calls) {
    if (!IsInterrupt(call, 0x13)) continue;
    EXPECT_EQ(call.in.ax >> 8, 0x08);
    EXPECT_EQ(call.in.es, 0);
    EXPECT_EQ(call.in.di, 0);
    drives.push_back(call.in.dx & 0xFF);
  }
  ASSERT_EQ(drives.size(), 256u);
  for (int drive = 0; drive < 256; ++drive) EXPECT_EQ(drives[drive], drive);
}

TEST(SimProgramTest, DisketteLettersWithoutAUnitAreNeverAsked) {
  struct Case {
    const char* what;
    uint16_t unit0_type;  // 0 with carry clear still counts as no drive type
    bool unit1_answers;
    uint16_t unit1_type;
    int queries_a;
    int queries_b;
  };
  const Case cases[] = {
      {"no diskette unit", 0, false, 0, 0, 0},
      {"unit 0 only", 4, false, 0, 2, 0},
      {"unit 1 without a type", 4, true, 0, 2, 0},
      {"unit 1 only", 0, true, 4, 2, 2},
      {"both", 4, true, 2, 2, 2},
  };
  for (const Case& c : cases) {
    Machine m;
    m.bios[0x00] = sim::BiosOk(c.unit0_type, 0, 0);
    if (c.unit1_answers) m.bios[0x01] = sim::BiosOk(c.unit1_type, 0, 0);
    const RunResult run = sim::RunProgram(report::ProgramMain, m);
    EXPECT_EQ(CountQueries(run, 1), c.queries_a) << c.what;
    EXPECT_EQ(CountQueries(run, 2), c.queries_b) << c.what;
    for (uint8_t drive = 3; drive <= 26; ++drive) EXPECT_EQ(CountQueries(run, drive), 2) << c.what;
    EXPECT_EQ(run.failure, "") << c.what;
  }
}

TEST(SimProgramTest, CdRomExtensionsAreAskedOncePerLetterWithBxZero) {
  const RunResult run = sim::RunProgram(report::ProgramMain, sim::SampleMachine());
  int checks = 0;
  for (const Call& call : run.calls) {
    if (!IsInterrupt(call, 0x2F)) continue;
    EXPECT_EQ(call.in.ax, 0x1500);
    EXPECT_EQ(call.in.bx, 0);
    ++checks;
  }
  EXPECT_EQ(checks, 26);
}

TEST(SimProgramTest, FixedDiskCountIsReadAfreshForEachFailingFixedDiskNumber) {
  const RunResult run = sim::RunProgram(report::ProgramMain, sim::SampleMachine());
  // Between the INT 13h call of a failing number from 0x80 on and the next
  // INT 13h call the program must look at the count again.
  int drive = -1;
  bool read_since = true;
  for (const Call& call : run.calls) {
    if (IsInterrupt(call, 0x13)) {
      if (drive > 0x80) {
        EXPECT_TRUE(read_since) << "no count read after drive " << drive;
      }
      drive = call.in.dx & 0xFF;
      read_since = false;
    } else if (call.kind == Call::Kind::kPeek) {
      read_since = true;
    }
  }
  EXPECT_EQ(drive, 0xFF);
}

TEST(SimProgramTest, HandlersAreTakenOverBeforeTheFirstQueryAndGivenBack) {
  // A critical error on the very first drive query stops the run when the
  // program has not taken over INT 24h yet.
  Machine m = sim::SampleMachine();
  m.letters[0].removable = sim::DosCritical(2);
  const RunResult run = sim::RunProgram(report::ProgramMain, m);
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.failure, "");
  EXPECT_TRUE(run.handlers_given_back);
}

TEST(SimProgramTest, ABreakStillGivesTheHandlersBack) {
  Machine m = sim::SampleMachine();
  m.console = true;
  m.faults.break_at_line = 1;
  const RunResult run = sim::RunProgram(report::ProgramMain, m);
  EXPECT_EQ(run.status, 255);
  EXPECT_TRUE(run.handlers_given_back);
}

TEST(SimProgramTest, OnlyTheQuestionsOfTheReportAreAsked) {
  for (const Machine& m : {Machine{}, sim::SampleMachine()}) {
    const RunResult run = sim::RunProgram(report::ProgramMain, m);
    EXPECT_EQ(run.failure, "");
  }
}

}  // namespace
