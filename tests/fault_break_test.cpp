// A keyboard break while each line in turn is written: the run ends with
// 255 and no message, keeps the lines finished so far and nothing after the
// line that noticed the break, and still runs its exit hooks.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "fault_support.h"

namespace {

using tarnwick_fault::Subject;
using tarnwick_fault::Subjects;

// The break arrives with the write that carries line's CR LF and is noticed
// at the end of the line being written then. On the console that is the line
// itself; redirected it is the line during which the buffer holding that
// CR LF went out, or the end of the run when only the last hand-over holds it.
size_t KeptAfterBreakAt(const Subject& s, size_t line) {
  const size_t end = s.line_ends[line];
  if (s.machine.console.value()) return end;
  const size_t size = tarnwick_fault::kBufferSize;
  const size_t flushed_when_adding = (end + size - 1) / size * size;
  if (flushed_when_adding >= s.report.size()) return s.report.size();
  return *std::upper_bound(s.line_ends.begin(), s.line_ends.end(), flushed_when_adding);
}

TEST(FaultBreakTest, ABreakAtEachLineEndsWith255KeepingTheFinishedLines) {
  for (const Subject& s : Subjects()) {
    for (size_t line = 0; line < s.line_ends.size(); ++line) {
      const std::string what = s.name + ", break at line " + std::to_string(line + 1);
      sim::Machine m = s.machine;
      m.faults.break_at_line = static_cast<uint32_t>(line + 1);
      const sim::RunResult run = sim::RunProgram(m);
      EXPECT_EQ(run.status, 255) << what;
      EXPECT_EQ(run.out, s.report.substr(0, KeptAfterBreakAt(s, line))) << what;
      EXPECT_EQ(run.err, "") << what << ": a break ends without a message";
      // Once the break is in, the machine is asked nothing more: at most the
      // rest of the current line goes out.
      int carried = -1;
      size_t accepted = 0;
      for (size_t i = 0; i < run.calls.size() && carried < 0; ++i) {
        if (!tarnwick_fault::IsWrite(run.calls[i], 1)) continue;
        accepted += run.calls[i].in.cx;
        if (accepted >= s.line_ends[line]) carried = static_cast<int>(i);
      }
      ASSERT_GE(carried, 0) << what;
      const std::vector<sim::Call> after = tarnwick_fault::CallsAfter(run, carried);
      EXPECT_LE(after.size(), 1u) << what << ": calls after the break";
      if (after.size() == 1) {
        EXPECT_TRUE(tarnwick_fault::IsWrite(after[0], 1)) << what;
      }
      tarnwick_fault::ExpectEndedThroughTheHooks(run, what);
      if (HasFailure()) return;
    }
  }
}

}  // namespace
