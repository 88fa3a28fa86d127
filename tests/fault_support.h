// What the fault tables share: the machines they run on, the report each
// writes when nothing goes wrong, and how to read a run's call log.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "machine/exit_hooks.h"
#include "machine/sim/machine.h"
#include "machine/sim/machine_file.h"
#include "machine/sim/session.h"
#include "messages/message_table.h"
#include "report/program.h"

namespace tarnwick_fault {

constexpr size_t kBufferSize = 512;  // what a redirected run hands over at a time
const std::string kWriteMessage = "Tarnwick: cannot write to standard output\r\n";
constexpr int kDeviceErrors = 32;  // the critical device errors, 0 to 31

// The write faults of the tables at line number line (0-based), which starts
// at byte at. Refused with one of four DOS errors in turn: carry decides, so
// a refusal with code 0 is a refusal too.
inline sim::StdoutError RefusedFromLine(size_t line, size_t at) {
  const uint16_t codes[] = {29, 5, 0, 0xFFFF};
  return sim::StdoutError{static_cast<uint32_t>(at), codes[line % 4], {}};
}

// A critical error, each line another device error.
inline uint8_t DeviceErrorOfLine(size_t line) {
  return static_cast<uint8_t>(line % kDeviceErrors);
}
inline sim::StdoutError CriticalFromLine(size_t line, size_t at) {
  return sim::StdoutError{static_cast<uint32_t>(at), 0, DeviceErrorOfLine(line)};
}

// A machine with standard output on the console or redirected to a file.
struct Subject {
  std::string name;
  sim::Machine machine;
  std::string report;               // the complete report without faults
  std::vector<size_t> line_ends;    // offset just past each CR LF
  std::vector<size_t> line_starts;  // offset of each line's first byte
};

inline std::vector<Subject> MakeSubjects() {
  struct Base {
    const char* name;
    sim::Machine machine;
  };
  const Base bases[] = {
      {"sample", sim::SampleMachine()},
      // Both diskette units, eight fixed disks, odd answers and all 26 letters.
      {"many-drives", sim::LoadMachineFile(TARNWICK_SOURCE_DIR "/tests/faults/many_drives.json")},
  };
  std::vector<Subject> subjects;
  for (const Base& base : bases) {
    for (bool console : {true, false}) {
      Subject s;
      s.name = std::string(base.name) + (console ? " on the console" : " redirected");
      s.machine = base.machine;
      s.machine.console = console;
      const sim::RunResult clean = sim::RunProgram(report::ProgramMain, s.machine);
      EXPECT_EQ(clean.status, 0) << s.name;
      s.report = clean.out;
      for (size_t at = s.report.find("\r\n"); at != std::string::npos;
           at = s.report.find("\r\n", at + 2)) {
        s.line_starts.push_back(s.line_ends.empty() ? 0 : s.line_ends.back());
        s.line_ends.push_back(at + 2);
      }
      EXPECT_EQ(s.line_ends.back(), s.report.size()) << s.name << ": ends in CR LF";
      subjects.push_back(s);
    }
  }
  return subjects;
}

// Built once: every table runs over the same four subjects.
inline const std::vector<Subject>& Subjects() {
  static const std::vector<Subject> subjects = MakeSubjects();
  return subjects;
}

inline bool IsWrite(const sim::Call& call, uint16_t handle) {
  return call.kind == sim::Call::Kind::kWrite && call.in.bx == handle;
}

// The close of standard output with which the program has DOS put a
// file's output on the disk before its end (INT 21h/3Eh of handle 1).
inline bool IsCloseOfStdout(const sim::Call& call) {
  return call.kind == sim::Call::Kind::kInterrupt && call.vector == 0x21 &&
         (call.in.ax >> 8) == 0x3E && call.in.bx == 1;
}

// The program's way out, which follows whatever ended the run: the two
// vectors given back (INT 24h's with INT 21h/25h, INT 23h's written into
// the vector table) and the end itself (INT 21h/4Ch).
inline bool IsWayOut(const sim::Call& call) {
  const int function = call.in.ax >> 8;
  return call.kind == sim::Call::Kind::kPoke ||
         (call.kind == sim::Call::Kind::kInterrupt && call.vector == 0x21 &&
          (function == 0x25 || function == 0x4C));
}

// The calls after index that are neither the way out nor the close of a
// file's output; the way out comes last.
inline std::vector<sim::Call> CallsAfter(const sim::RunResult& run, size_t index) {
  std::vector<sim::Call> after;
  bool leaving = false;
  for (size_t i = index + 1; i < run.calls.size(); ++i) {
    if (IsCloseOfStdout(run.calls[i])) continue;
    leaving = leaving || IsWayOut(run.calls[i]);
    if (!leaving) after.push_back(run.calls[i]);
    EXPECT_TRUE(!leaving || IsWayOut(run.calls[i]))
        << sim::Describe(run.calls[i]) << " on the way out";
  }
  return after;
}

// Index in the call log of the last write to standard output; -1 if none.
inline int LastStdoutWrite(const sim::RunResult& run) {
  for (int i = static_cast<int>(run.calls.size()) - 1; i >= 0; --i) {
    if (IsWrite(run.calls[i], 1)) return i;
  }
  return -1;
}

// Bytes offered to standard output by the writes before call index end.
inline size_t OfferedBefore(const sim::RunResult& run, int end) {
  size_t offered = 0;
  for (int i = 0; i < end; ++i) {
    if (IsWrite(run.calls[i], 1)) offered += run.calls[i].in.cx;
  }
  return offered;
}

// A failed hand-over ends the run: the write that failed took fewer bytes
// than it was given (none when refused), and after it the only call is the
// one-line message on standard error.
inline void ExpectStoppedAtFailedWrite(const sim::RunResult& run, const std::string& what,
                                       bool refused) {
  const int failed = LastStdoutWrite(run);
  ASSERT_GE(failed, 0) << what;
  const size_t before = OfferedBefore(run, failed);
  ASSERT_LE(before, run.out.size()) << what << ": every write before the failed one was accepted";
  const size_t taken = run.out.size() - before;
  EXPECT_LT(taken, run.calls[failed].in.cx) << what << ": the last write did not fail";
  if (refused) {
    EXPECT_EQ(taken, 0u) << what;
  }
  const std::vector<sim::Call> after = CallsAfter(run, failed);
  ASSERT_EQ(after.size(), 1u) << what << ": calls after it";
  EXPECT_TRUE(IsWrite(after[0], 2)) << what;
  EXPECT_EQ(run.err, kWriteMessage) << what;
}

// However the run ended, the exit hooks ran and DOS got its handlers back.
inline void ExpectEndedThroughTheHooks(const sim::RunResult& run, const std::string& what) {
  EXPECT_EQ(messages::ActiveTable, nullptr) << what << ": the table was not withdrawn";
  EXPECT_EQ(machine::CurrentExitHook, nullptr) << what;
  EXPECT_TRUE(run.handlers_given_back) << what;
  EXPECT_EQ(run.failure, "") << what;
}

}  // namespace tarnwick_fault
