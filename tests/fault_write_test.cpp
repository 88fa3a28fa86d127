// Standard output failing at every point of the report: a write refused at
// each line, and a disk that fills after every possible number of bytes. The
// run must keep exactly what was handed over, end with the right status at
// the line that saw the failure, and write nothing after it.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "fault_support.h"
#include "report/program.h"

namespace {

using tarnwick_fault::Subject;
using tarnwick_fault::Subjects;

// What a run has handed over by the time the hand-over that carries byte
// offset at happens: on the console every line up to at, redirected only the
// full buffers before it.
size_t HandedOverBefore(const Subject& s, size_t at) {
  if (s.machine.console.value()) return at;
  return at / tarnwick_fault::kBufferSize * tarnwick_fault::kBufferSize;
}

TEST(FaultWriteTest, AWriteRefusedAtEachLineEndsWith102AfterWhatWasHandedOver) {
  for (const Subject& s : Subjects()) {
    for (size_t line = 0; line < s.line_starts.size(); ++line) {
      const size_t at = s.line_starts[line];
      const std::string what = s.name + ", refused from line " + std::to_string(line + 1);
      sim::Machine m = s.machine;
      m.faults.stdout_error = tarnwick_fault::RefusedFromLine(line, at);
      const sim::RunResult run = sim::RunProgram(report::ProgramMain, m);
      EXPECT_EQ(run.status, 102) << what;
      EXPECT_EQ(run.out, s.report.substr(0, HandedOverBefore(s, at))) << what;
      tarnwick_fault::ExpectStoppedAtFailedWrite(run, what, true);
      tarnwick_fault::ExpectEndedThroughTheHooks(run, what);
      if (HasFailure()) return;  // one broken case says it all
    }
  }
}

// A write-protected diskette behind standard output: the refused write raises
// a critical error, each line another device error, and the program's
// handler fails it without asking anyone.
TEST(FaultWriteTest, AWriteRaisingACriticalErrorAtEachLineEndsWith102) {
  for (const Subject& s : Subjects()) {
    for (size_t line = 0; line < s.line_starts.size(); ++line) {
      const size_t at = s.line_starts[line];
      const uint8_t error = tarnwick_fault::DeviceErrorOfLine(line);
      const std::string what = s.name + ", critical error " + std::to_string(error) +
                               " from line " + std::to_string(line + 1);
      sim::Machine m = s.machine;
      m.faults.stdout_error = tarnwick_fault::CriticalFromLine(line, at);
      const sim::RunResult run = sim::RunProgram(report::ProgramMain, m);
      EXPECT_EQ(run.status, 102) << what;
      EXPECT_EQ(run.out, s.report.substr(0, HandedOverBefore(s, at))) << what;
      tarnwick_fault::ExpectStoppedAtFailedWrite(run, what, true);
      tarnwick_fault::ExpectEndedThroughTheHooks(run, what);
      if (HasFailure()) return;
    }
  }
}

TEST(FaultWriteTest, StandardOutputFullAfterEveryByteCountEndsWith101AtThatByte) {
  for (const Subject& s : Subjects()) {
    for (size_t limit = 0; limit <= s.report.size(); ++limit) {
      const std::string what = s.name + ", room for " + std::to_string(limit) + " bytes";
      sim::Machine m = s.machine;
      m.faults.stdout_limit = static_cast<uint32_t>(limit);
      const sim::RunResult run = sim::RunProgram(report::ProgramMain, m);
      EXPECT_EQ(run.out, s.report.substr(0, limit)) << what;
      if (limit == s.report.size()) {
        EXPECT_EQ(run.status, 0) << what << ": a disk filled exactly is not a failure";
        EXPECT_EQ(run.err, "") << what;
      } else {
        EXPECT_EQ(run.status, 101) << what;
        tarnwick_fault::ExpectStoppedAtFailedWrite(run, what, false);
      }
      tarnwick_fault::ExpectEndedThroughTheHooks(run, what);
      if (HasFailure()) return;
    }
  }
}

// The two faults together: whichever hand-over fails first decides.
TEST(FaultWriteTest, TheFirstFailingHandOverDecidesTheStatus) {
  const Subject& s = Subjects()[1];  // the sample machine, redirected
  ASSERT_FALSE(s.machine.console.value());
  struct Case {
    uint32_t limit;
    uint32_t error_at;
    int status;
    size_t kept;
  };
  const Case cases[] = {
      {100, 1024, 101, 100},  // the first buffer already falls short
      {2000, 600, 102, 512},  // the second buffer is refused before the disk is full
      {512, 512, 102, 512},   // refused at the byte where the disk is full too
  };
  for (const Case& c : cases) {
    sim::Machine m = s.machine;
    m.faults.stdout_limit = c.limit;
    m.faults.stdout_error = sim::StdoutError{c.error_at, 5, {}};
    const sim::RunResult run = sim::RunProgram(report::ProgramMain, m);
    const std::string what =
        "limit " + std::to_string(c.limit) + ", error at " + std::to_string(c.error_at);
    EXPECT_EQ(run.status, c.status) << what;
    EXPECT_EQ(run.out, s.report.substr(0, c.kept)) << what;
    tarnwick_fault::ExpectStoppedAtFailedWrite(run, what, c.status == 102);
  }
}

}  // namespace
