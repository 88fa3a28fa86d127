// A keyboard break at each line, at each byte of the console output and,
// with BREAK ON and the report in a file, at each INT 21h call, each on a
// plain and a hostile machine: the run ends
// at once with 255 and no message and still runs its exit hooks. On the
// console the output is the report's bytes DOS had shown, then DOS's ^C CR
// LF, and nothing of the program's after it; in a file it is the lines
// completed before the break, ending at a line end.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "fault_support.h"
#include "fixture_files.h"
#include "report/program.h"

namespace {

using tarnwick_fault::Subject;
using tarnwick_fault::Subjects;

const std::string kEcho = "^C\r\n";

// The report's longest part that ends at a line end within its first bytes.
size_t WholeLinesWithin(const Subject& s, size_t bytes) {
  const auto after = std::upper_bound(s.line_ends.begin(), s.line_ends.end(), bytes);
  return after == s.line_ends.begin() ? 0 : *(after - 1);
}

// Index of the write to standard output that carries the output past byte.
int WriteCarrying(const sim::RunResult& run, size_t byte) {
  size_t offered = 0;
  for (size_t i = 0; i < run.calls.size(); ++i) {
    if (!tarnwick_fault::IsWrite(run.calls[i], 1)) continue;
    offered += run.calls[i].in.cx;
    if (offered > byte) return static_cast<int>(i);
  }
  return -1;
}

// The program against machine, plain and with a hostile machine (which must
// change nothing); the two runs, plain first.
std::vector<sim::RunResult> PlainAndHostile(const sim::Machine& machine) {
  sim::Options hostile;
  hostile.hostile = true;
  return {sim::RunProgram(report::ProgramMain, machine),
          sim::RunProgram(report::ProgramMain, machine, hostile)};
}

void ExpectEndedByTheBreak(const sim::RunResult& run, const std::string& what) {
  EXPECT_EQ(run.status, 255) << what;
  EXPECT_EQ(run.err, "") << what << ": a break ends without a message";
  tarnwick_fault::ExpectEndedThroughTheHooks(run, what);
}

// After the call DOS noticed the break in, the program asks nothing but its
// way out, and in a file hands over the lines it had completed, once.
void ExpectNothingAfter(const sim::RunResult& run, int noticed, bool file,
                        const std::string& what) {
  ASSERT_GE(noticed, 0) << what;
  const std::vector<sim::Call> after = tarnwick_fault::CallsAfter(run, noticed);
  EXPECT_LE(after.size(), file ? 1u : 0u) << what << ": calls after the break";
  for (const sim::Call& call : after) {
    EXPECT_TRUE(tarnwick_fault::IsWrite(call, 1)) << what << ": " << sim::Describe(call);
  }
}

// The break arrives with the write that hands over the line's CR LF. On the
// console that is the line's own write, of which nothing shows; in a file
// (BREAK ON, so that DOS looks there) it is the hand-over of the buffer that
// holds the CR LF, and the whole lines of that buffer still go out.
TEST(FaultBreakTest, ABreakAtEachLine) {
  for (const Subject& s : Subjects()) {
    const bool console = s.machine.console.value();
    for (size_t line = 0; line < s.line_ends.size(); ++line) {
      const std::string what = s.name + ", break at line " + std::to_string(line + 1);
      sim::Machine m = s.machine;
      m.break_on = !console;
      m.faults.break_at_line = static_cast<uint32_t>(line + 1);
      for (const sim::RunResult& run : PlainAndHostile(m)) {
        const size_t block_end =
            (s.line_ends[line] - 1) / tarnwick_fault::kBufferSize * tarnwick_fault::kBufferSize +
            tarnwick_fault::kBufferSize;
        const std::string expected = console ? s.report.substr(0, s.line_starts[line]) + kEcho
                                             : s.report.substr(0, WholeLinesWithin(s, block_end));
        EXPECT_EQ(run.out, expected) << what;
        ExpectEndedByTheBreak(run, what);
        ExpectNothingAfter(run, WriteCarrying(run, s.line_ends[line] - 1), !console, what);
      }
      if (HasFailure()) return;
    }
  }
}

// A DOS kernel looks for a break between the characters of a console write:
// the report's first n bytes show, then ^C CR LF, and neither the rest of
// that line, nor the line again, nor any line after it.
TEST(FaultBreakTest, ABreakAtEachByteOfTheConsoleOutput) {
  for (const Subject& s : Subjects()) {
    if (!s.machine.console.value()) continue;
    for (size_t byte = 0; byte < s.report.size(); ++byte) {
      const std::string what = s.name + ", break at byte " + std::to_string(byte);
      sim::Machine m = s.machine;
      m.faults.break_at_byte = static_cast<uint32_t>(byte);
      for (const sim::RunResult& run : PlainAndHostile(m)) {
        EXPECT_TRUE(run.out == s.report.substr(0, byte) + kEcho)
            << what << ": " << tarnwick_fixtures::FirstDifference(run.out, s.report);
        ExpectEndedByTheBreak(run, what);
        ExpectNothingAfter(run, WriteCarrying(run, byte), false, what);
      }
      if (HasFailure()) return;
    }
    sim::Machine past = s.machine;
    past.faults.break_at_byte = static_cast<uint32_t>(s.report.size());
    const sim::RunResult whole = sim::RunProgram(report::ProgramMain, past);
    EXPECT_EQ(whole.status, 0) << s.name << ": no break past the last byte";
    EXPECT_EQ(whole.out, s.report) << s.name;
  }
}

// INT 21h calls of a clean run that are not writes of standard output.
std::vector<size_t> Questions(const sim::RunResult& run) {
  std::vector<size_t> questions;
  for (size_t i = 0; i < run.calls.size(); ++i) {
    if (run.calls[i].vector == 0x21 && !tarnwick_fault::IsWrite(run.calls[i], 1)) {
      questions.push_back(i);
    }
  }
  return questions;
}

bool Looks(const sim::Call& call) {
  const int function = call.in.ax >> 8;
  return call.vector == 0x21 && function != 0x25 && function != 0x35 && function != 0x4C &&
         function != 0x62;
}

// BREAK ON, the report in a file, a break arriving with each INT 21h call in
// turn: DOS notices it at the first call from there on that looks, and the
// file holds exactly the lines completed before that call. For a question
// to DOS, the console run shows which: it hands each line over at its end.
// For a hand-over, they are the whole lines of the buffer going out.
TEST(FaultBreakTest, WithBreakOnABreakAtEachCallLeavesAFileOfWholeLines) {
  const std::vector<Subject>& subjects = Subjects();
  for (size_t n = 1; n < subjects.size(); n += 2) {
    const Subject& s = subjects[n];
    ASSERT_FALSE(s.machine.console.value());
    const sim::RunResult clean = sim::RunProgram(report::ProgramMain, s.machine);
    const sim::RunResult on_console = sim::RunProgram(report::ProgramMain, subjects[n - 1].machine);
    const std::vector<size_t> questions = Questions(clean);
    const std::vector<size_t> console_questions = Questions(on_console);
    ASSERT_EQ(questions.size(), console_questions.size()) << s.name;
    uint32_t dos_calls = 0;
    for (size_t call = 0; call < clean.calls.size(); ++call) {
      if (clean.calls[call].vector != 0x21) continue;
      ++dos_calls;
      const std::string what = s.name + ", BREAK ON, break at INT 21h call " +
                               std::to_string(dos_calls) + ", " + sim::Describe(clean.calls[call]);
      size_t noticed = call;
      while (noticed < clean.calls.size() && !Looks(clean.calls[noticed])) ++noticed;
      sim::Machine m = s.machine;
      m.break_on = true;
      m.faults.break_at_call = dos_calls;
      for (const sim::RunResult& run : PlainAndHostile(m)) {
        if (noticed == clean.calls.size()) {
          // On the way out: no call looks any more.
          EXPECT_EQ(run.status, 0) << what;
          EXPECT_EQ(run.out, s.report) << what;
          continue;
        }
        size_t expected = 0;
        if (tarnwick_fault::IsWrite(clean.calls[noticed], 1)) {
          const size_t handed = tarnwick_fault::OfferedBefore(clean, static_cast<int>(noticed));
          expected = WholeLinesWithin(s, handed + clean.calls[noticed].in.cx);
        } else {
          const size_t question =
              std::find(questions.begin(), questions.end(), noticed) - questions.begin();
          expected = tarnwick_fault::OfferedBefore(on_console,
                                                   static_cast<int>(console_questions[question]));
        }
        EXPECT_EQ(run.out, s.report.substr(0, expected)) << what;
        ExpectEndedByTheBreak(run, what);
        ExpectNothingAfter(run, static_cast<int>(noticed), true, what);
      }
      if (HasFailure()) return;
    }
  }
}

// With BREAK OFF the program, which does no console I/O into a file, never
// gives DOS a chance to notice a break: the report is complete.
TEST(FaultBreakTest, WithBreakOffAFileRunNeverNoticesTheBreak) {
  for (const Subject& s : Subjects()) {
    if (s.machine.console.value()) continue;
    for (const uint32_t line : {0u, 1u, 40u}) {
      sim::Machine m = s.machine;
      m.faults.break_at_line = line;
      const sim::RunResult run = sim::RunProgram(report::ProgramMain, m);
      EXPECT_EQ(run.status, 0) << s.name << ", break at line " << line;
      EXPECT_EQ(run.out, s.report) << s.name << ", break at line " << line;
    }
  }
}

}  // namespace
