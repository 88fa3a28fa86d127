// A keyboard break at each line, at each byte of the console output and,
// with BREAK ON and the report in a file, at each INT 21h call, each on a
// plain and a hostile machine and under each DOS kernel's habits: the run
// ends at once with 255 and no message and still runs its exit hooks. On the
// console the output is the report's bytes DOS had shown, then DOS's ^C CR
// LF, and nothing of the program's after it; in a file the program's own
// bytes are the lines completed before the break, ending at a line end, and
// a kernel that writes its ^C CR LF to standard output has put it among
// them where the file stood when it noticed the break.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "dos_kernels.h"
#include "fault_support.h"
#include "fixture_files.h"
#include "report/program.h"

namespace {

using tarnwick_fault::Subject;
using tarnwick_fault::Subjects;
using tarnwick_kernels::Kernel;
using tarnwick_kernels::Kernels;

const std::string kEcho = "^C\r\n";

// The output when DOS noticed the break with handed bytes of the report on
// standard output, and the program's own bytes came to own in the end:
// DOS's echo at handed, on the console or wherever the kernel writes it.
std::string BrokenOff(const Subject& s, const Kernel& kernel, size_t handed, size_t own) {
  const bool echoed =
      s.machine.console.value() || kernel.habits.break_echo == sim::BreakEcho::kStdout;
  if (!echoed) return s.report.substr(0, own);
  return s.report.substr(0, handed) + kEcho + s.report.substr(handed, own - handed);
}

// Where a console write that looks before every nth character notices a
// break that came once byte bytes were out: the first such character from
// there on.
size_t ConsoleNotices(const Kernel& kernel, size_t byte) {
  const size_t every = kernel.habits.console_break_every;
  return (byte + every - 1) / every * every;
}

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
// A console write that looks only before every nth character (Microsoft's
// kernels) notices it at the first such character from the line's start,
// in that line or a later one, or not at all past the report's end.
TEST(FaultBreakTest, ABreakAtEachLine) {
  for (const Kernel& kernel : Kernels()) {
    for (const Subject& s : Subjects()) {
      const bool console = s.machine.console.value();
      for (size_t line = 0; line < s.line_ends.size(); ++line) {
        const std::string what =
            s.name + ", " + kernel.name + ", break at line " + std::to_string(line + 1);
        sim::Machine m = tarnwick_kernels::WithKernel(s.machine, kernel);
        m.break_on = !console;
        m.faults.break_at_line = static_cast<uint32_t>(line + 1);
        for (const sim::RunResult& run : PlainAndHostile(m)) {
          if (console) {
            const size_t noticed = ConsoleNotices(kernel, s.line_starts[line]);
            if (noticed >= s.report.size()) {
              EXPECT_EQ(run.status, 0) << what;
              EXPECT_EQ(run.out, s.report) << what;
              continue;
            }
            EXPECT_EQ(run.out, BrokenOff(s, kernel, noticed, noticed)) << what;
            ExpectEndedByTheBreak(run, what);
            ExpectNothingAfter(run, WriteCarrying(run, noticed), false, what);
            continue;
          }
          const size_t block_start =
              (s.line_ends[line] - 1) / tarnwick_fault::kBufferSize * tarnwick_fault::kBufferSize;
          const size_t block_end = block_start + tarnwick_fault::kBufferSize;
          EXPECT_EQ(run.out, BrokenOff(s, kernel, block_start, WholeLinesWithin(s, block_end)))
              << what;
          ExpectEndedByTheBreak(run, what);
          ExpectNothingAfter(run, WriteCarrying(run, s.line_ends[line] - 1), true, what);
        }
        if (HasFailure()) return;
      }
    }
  }
}

// A DOS kernel looks for a break between the characters of a console write:
// the report's first n bytes show, then ^C CR LF, and neither the rest of
// that line, nor the line again, nor any line after it.
// One that looks before every nth character shows up to the next such one.
TEST(FaultBreakTest, ABreakAtEachByteOfTheConsoleOutput) {
  for (const Kernel& kernel : Kernels()) {
    for (const Subject& s : Subjects()) {
      if (!s.machine.console.value()) continue;
      for (size_t byte = 0; byte < s.report.size(); ++byte) {
        const std::string what =
            s.name + ", " + kernel.name + ", break at byte " + std::to_string(byte);
        sim::Machine m = tarnwick_kernels::WithKernel(s.machine, kernel);
        m.faults.break_at_byte = static_cast<uint32_t>(byte);
        const size_t noticed = ConsoleNotices(kernel, byte);
        for (const sim::RunResult& run : PlainAndHostile(m)) {
          if (noticed >= s.report.size()) {
            EXPECT_EQ(run.status, 0) << what;
            EXPECT_EQ(run.out, s.report) << what;
            continue;
          }
          EXPECT_TRUE(run.out == s.report.substr(0, noticed) + kEcho)
              << what << ": " << tarnwick_fixtures::FirstDifference(run.out, s.report);
          ExpectEndedByTheBreak(run, what);
          ExpectNothingAfter(run, WriteCarrying(run, noticed), false, what);
        }
        if (HasFailure()) return;
      }
      sim::Machine past = tarnwick_kernels::WithKernel(s.machine, kernel);
      past.faults.break_at_byte = static_cast<uint32_t>(s.report.size());
      const sim::RunResult whole = sim::RunProgram(report::ProgramMain, past);
      EXPECT_EQ(whole.status, 0) << s.name << ", " << kernel.name
                                 << ": no break past the last byte";
      EXPECT_EQ(whole.out, s.report) << s.name << ", " << kernel.name;
    }
  }
}

// INT 21h calls of a clean run that are not writes of standard output,
// leaving out the close of a file run's output, which a console run does
// not make.
std::vector<size_t> Questions(const sim::RunResult& run) {
  std::vector<size_t> questions;
  for (size_t i = 0; i < run.calls.size(); ++i) {
    if (tarnwick_fault::IsCloseOfStdout(run.calls[i])) continue;
    if (run.calls[i].vector == 0x21 && !tarnwick_fault::IsWrite(run.calls[i], 1)) {
      questions.push_back(i);
    }
  }
  return questions;
}

// Whether a call looks for a waiting break with BREAK ON, as each kernel
// was measured or reads in its sources to do.
bool Looks(const sim::Call& call, const Kernel& kernel) {
  if (call.vector != 0x21) return false;
  const int function = call.in.ax >> 8;
  switch (kernel.habits.break_calls) {
    case sim::BreakCalls::kFreeDos:
      return function != 0x25 && function != 0x35 && function != 0x4C && function != 0x62;
    case sim::BreakCalls::kMicrosoft:
      return function > 0x0C && function != 0x33 && function != 0x50 && function != 0x51 &&
             function != 0x62;
    case sim::BreakCalls::kEdr:
      return true;
  }
  return true;
}

// BREAK ON, the report in a file, a break arriving with each INT 21h call in
// turn: DOS notices it at the first call from there on that the kernel looks
// in, and the file holds exactly the lines completed before that call. For a
// question to DOS, the console run shows which: it hands each line over at
// its end. For a hand-over, they are the whole lines of the buffer going
// out. A kernel that looks in INT 21h/25h notices a break there on the way
// out too, with the program's handler still in place; one that looks in
// the end itself, INT 21h/4Ch, hands it to DOS's own handler, which ends
// the run with 0 once the report is complete.
TEST(FaultBreakTest, WithBreakOnABreakAtEachCallLeavesAFileOfWholeLines) {
  const std::vector<Subject>& subjects = Subjects();
  for (const Kernel& kernel : Kernels()) {
    for (size_t n = 1; n < subjects.size(); n += 2) {
      const Subject& s = subjects[n];
      ASSERT_FALSE(s.machine.console.value());
      const sim::RunResult clean = sim::RunProgram(report::ProgramMain, s.machine);
      const sim::RunResult on_console =
          sim::RunProgram(report::ProgramMain, subjects[n - 1].machine);
      const std::vector<size_t> questions = Questions(clean);
      const std::vector<size_t> console_questions = Questions(on_console);
      ASSERT_EQ(questions.size(), console_questions.size()) << s.name;
      uint32_t dos_calls = 0;
      for (size_t call = 0; call < clean.calls.size(); ++call) {
        if (clean.calls[call].vector != 0x21) continue;
        ++dos_calls;
        const std::string what = s.name + ", " + kernel.name +
                                 ", BREAK ON, break at INT 21h call " + std::to_string(dos_calls) +
                                 ", " + sim::Describe(clean.calls[call]);
        size_t noticed = call;
        while (noticed < clean.calls.size() && !Looks(clean.calls[noticed], kernel)) ++noticed;
        sim::Machine m = tarnwick_kernels::WithKernel(s.machine, kernel);
        m.break_on = true;
        m.faults.break_at_call = dos_calls;
        for (const sim::RunResult& run : PlainAndHostile(m)) {
          if (noticed == clean.calls.size()) {
            // On the way out: no call looks any more.
            EXPECT_EQ(run.status, 0) << what;
            EXPECT_EQ(run.out, s.report) << what;
            continue;
          }
          const size_t handed = tarnwick_fault::OfferedBefore(clean, static_cast<int>(noticed));
          if (clean.calls[noticed].in.ax >> 8 == 0x4C) {
            EXPECT_EQ(run.status, 0) << what;
            EXPECT_EQ(run.out, BrokenOff(s, kernel, handed, handed)) << what;
            continue;
          }
          size_t own = 0;
          const size_t question =
              std::find(questions.begin(), questions.end(), noticed) - questions.begin();
          if (tarnwick_fault::IsCloseOfStdout(clean.calls[noticed])) {
            own = s.report.size();  // the close, with the report handed over
          } else if (tarnwick_fault::IsWrite(clean.calls[noticed], 1)) {
            own = WholeLinesWithin(s, handed + clean.calls[noticed].in.cx);
          } else {
            own = tarnwick_fault::OfferedBefore(on_console,
                                                static_cast<int>(console_questions[question]));
          }
          EXPECT_EQ(run.out, BrokenOff(s, kernel, handed, own)) << what;
          ExpectEndedByTheBreak(run, what);
          ExpectNothingAfter(run, static_cast<int>(noticed), true, what);
        }
        if (HasFailure()) return;
      }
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
