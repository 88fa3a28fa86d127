// The disk under a redirected report failing after DOS took the writes:
// from each hand-over on, and at the end, the bytes stay in DOS's buffers
// and fail when DOS puts them on the disk. The program must have DOS do so
// while its own critical-error handler is in place, by closing standard
// output, and end with the refused write's 102 and its one line, never the
// user's prompt of DOS's own handler at the end. On the host build and on
// TARNWICK.COM on each processor, plain and hostile, under DOS 2.11, 3.00
// (where the handler answers "ignore"), 3.30 and 7.10.
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "com_support.h"
#include "fault_support.h"
#include "report/program.h"

namespace {

using tarnwick_fault::Subject;

struct Version {
  const char* name;
  uint16_t number;
};
const Version kVersions[] = {
    {"2.11", 0x020B}, {"3.00", 0x0300}, {"3.30", 0x031E}, {"7.10", 0x070A}};

// The build the runs are of: the host build (no processor), or the binary
// on a processor; plain or hostile.
using BuildParam = std::tuple<std::optional<sim::Processor>, bool>;

class FaultDiskTest : public ::testing::TestWithParam<BuildParam> {
 protected:
  sim::RunResult Run(const sim::Machine& machine) const {
    sim::Options options;
    options.hostile = std::get<1>(GetParam());
    const auto& cpu = std::get<0>(GetParam());
    if (!cpu) return sim::RunProgram(report::ProgramMain, machine, options);
    options.cpu = *cpu;
    return tarnwick_com::RunTarnwick(machine, options);
  }
};

// The subjects whose report goes to a file.
std::vector<const Subject*> Redirected() {
  std::vector<const Subject*> redirected;
  for (const Subject& s : tarnwick_fault::Subjects()) {
    if (!s.machine.console.value()) redirected.push_back(&s);
  }
  return redirected;
}

// Where the disk can fail: at the first byte of each hand-over, and after
// the last one, when only the file's own entry is still to be written.
std::vector<size_t> FailurePoints(const Subject& s) {
  std::vector<size_t> points;
  for (size_t at = 0; at < s.report.size(); at += tarnwick_fault::kBufferSize) {
    points.push_back(at);
  }
  points.push_back(s.report.size());
  return points;
}

// The INT 21h calls from the last write of the report up to the handlers
// given back, leaving out the line on standard error, as "AH BX".
std::vector<std::string> WayToTheDisk(const sim::RunResult& run) {
  std::vector<std::string> calls;
  for (size_t i = tarnwick_fault::LastStdoutWrite(run) + 1; i < run.calls.size(); ++i) {
    const sim::Call& call = run.calls[i];
    if (call.in.ax >> 8 == 0x25) break;
    if (tarnwick_fault::IsWrite(call, 2)) continue;
    char shown[16];
    std::snprintf(shown, sizeof shown, "%02X %04X", call.in.ax >> 8, call.in.bx);
    calls.push_back(shown);
  }
  return calls;
}

// Standard output closed, on every version.
const std::vector<std::string> kClosed = {"3E 0001"};

// The run wrote its whole report, had DOS put it on the disk before giving
// the handlers back, found the failure there and ended as a refused write.
void ExpectRefusedAtTheDisk(const sim::RunResult& run, const Subject& s, size_t at,
                            const std::string& what) {
  EXPECT_EQ(run.failure, "") << what << ": no prompt, no question the PC does not serve";
  EXPECT_EQ(run.status, 102) << what;
  EXPECT_EQ(run.err, tarnwick_fault::kWriteMessage) << what;
  EXPECT_TRUE(run.out == s.report) << what << ": every write was taken";
  EXPECT_TRUE(run.disk == s.report.substr(0, at))
      << what << ": " << run.disk.size() << " bytes on the disk";
  EXPECT_EQ(WayToTheDisk(run), kClosed) << what;
  tarnwick_fault::ExpectEndedThroughTheHooks(run, what);
}

TEST_P(FaultDiskTest, TheDiskFailingFromEachHandOverOnAndAtTheEndIsARefusedWrite) {
  size_t n = 0;
  for (const Subject* s : Redirected()) {
    for (const Version& version : kVersions) {
      for (const size_t at : FailurePoints(*s)) {
        for (const bool critical : {false, true}) {
          ++n;
          // A DOS error code, carry alone deciding (so 0 too), or a critical
          // error, each case another.
          const uint16_t codes[] = {29, 5, 0};
          const uint8_t device_errors[] = {0, 2, 10, 31};
          sim::Machine m = s->machine;
          m.dos_version = version.number;
          m.faults.stdout_flush_error = sim::StdoutFlushError{
              static_cast<uint32_t>(at), critical ? uint16_t{0} : codes[n % 3],
              critical ? std::optional<uint8_t>(device_errors[n % 4]) : std::nullopt};
          const std::string what =
              s->name + ", DOS " + version.name + ", the disk failing at " + std::to_string(at) +
              (critical ? ", critical error " + std::to_string(device_errors[n % 4])
                        : ", DOS error " + std::to_string(codes[n % 3]));
          ExpectRefusedAtTheDisk(Run(m), *s, at, what);
          if (HasFailure()) return;  // one broken case says it all
        }
      }
    }
  }
}

// A disk that does not fail: the report is on it and the status 0, the
// file closed; on the console nothing is asked beyond what a run always
// asks, and a failing disk there means nothing.
TEST_P(FaultDiskTest, AGoodDiskHoldsTheReportAndTheConsoleIsLeftAsItWas) {
  for (const Subject& s : tarnwick_fault::Subjects()) {
    for (const Version& version : kVersions) {
      const std::string what = s.name + ", DOS " + version.name;
      sim::Machine m = s.machine;
      m.dos_version = version.number;
      const sim::RunResult clean = Run(m);
      EXPECT_EQ(clean.status, 0) << what;
      EXPECT_EQ(clean.failure, "") << what;
      EXPECT_TRUE(clean.disk == s.report) << what;
      if (!s.machine.console.value()) {
        EXPECT_EQ(WayToTheDisk(clean), kClosed) << what;
        continue;
      }
      EXPECT_EQ(WayToTheDisk(clean), std::vector<std::string>{}) << what;
      m.faults.stdout_flush_error = sim::StdoutFlushError{0, 0, 2};
      const sim::RunResult failing = Run(m);
      EXPECT_EQ(failing.status, 0) << what;
      EXPECT_EQ(failing.failure, "") << what;
      EXPECT_EQ(failing.calls.size(), clean.calls.size()) << what;
    }
  }
}

// The other ways a run ends, into a file on a disk that fails under what
// DOS holds: a refused write, a full disk and a break each still close the
// file first, and keep their own status.
TEST_P(FaultDiskTest, EveryOtherEndPutsTheFileOnTheDiskFirst) {
  const Subject& s = *Redirected()[0];
  struct Case {
    const char* what;
    std::function<void(sim::Machine&)> fault;
    int status;
    size_t out;   // bytes taken; 0: whole lines of the report, past the failing disk's 512
    size_t disk;  // of them on the disk
  };
  const Case cases[] = {
      {"a write refused with a critical error from byte 1024",
       [](sim::Machine& m) {
         m.faults.stdout_error = sim::StdoutError{1024, 0, 0};
       },
       102, 1024, 512},
      {"room for 700 bytes", [](sim::Machine& m) { m.faults.stdout_limit = 700; }, 101, 700, 512},
      {"a break with BREAK ON at line 30",
       [](sim::Machine& m) {
         m.break_on = true;
         m.faults.break_at_line = 30;
       },
       255, 0, 512},
  };
  for (const Case& c : cases) {
    for (const Version& version : kVersions) {
      const std::string what = std::string(c.what) + ", DOS " + version.name;
      sim::Machine m = s.machine;
      m.dos_version = version.number;
      m.faults.stdout_flush_error = sim::StdoutFlushError{512, 0, 0};
      c.fault(m);
      const sim::RunResult run = Run(m);
      EXPECT_EQ(run.failure, "") << what << ": no prompt";
      EXPECT_EQ(run.status, c.status) << what;
      EXPECT_EQ(run.err, c.status == 255 ? "" : tarnwick_fault::kWriteMessage) << what;
      EXPECT_EQ(run.out, s.report.substr(0, run.out.size())) << what;
      if (c.out != 0) {
        EXPECT_EQ(run.out.size(), c.out) << what;
      } else {
        EXPECT_GT(run.out.size(), c.disk) << what;
        EXPECT_EQ(run.out.substr(run.out.size() - 2), "\r\n") << what;
      }
      EXPECT_EQ(run.disk.size(), c.disk) << what;
      tarnwick_fault::ExpectEndedThroughTheHooks(run, what);
    }
  }
}

std::vector<BuildParam> Builds() {
  std::vector<BuildParam> builds;
  for (const bool hostile : {false, true}) {
    builds.emplace_back(std::nullopt, hostile);
    for (const sim::Processor cpu : tarnwick_com::CheckedProcessors()) {
      builds.emplace_back(cpu, hostile);
    }
  }
  return builds;
}

INSTANTIATE_TEST_SUITE_P(Builds, FaultDiskTest, ::testing::ValuesIn(Builds()),
                         [](const auto& info) {
                           const auto& cpu = std::get<0>(info.param);
                           return std::string(cpu ? std::string("com_") + sim::ProcessorName(*cpu)
                                                  : "host") +
                                  (std::get<1>(info.param) ? "_hostile" : "_plain");
                         });

}  // namespace
