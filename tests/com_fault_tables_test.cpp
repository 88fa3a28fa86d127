// The fault tables on the binary: for every case of the host build's tables
// (a write refused at each line, with a DOS error or a critical error; room
// for every byte count; every critical error on both drive queries of each
// letter; breaks at each line, at bytes of the console output and, with
// BREAK ON in a file, at each INT 21h call, on each processor and hostile) TARNWICK.COM on the
// emulated processor ends exactly as the host build does: the same output, the same message, the
// same status.
//
// The clean run of each subject is made once, keeping the machine at every
// write to standard output and every drive query. A case runs from the call
// where its machine first answers otherwise: the run up to there is the
// clean one, byte for byte, so only the rest is emulated again. Some cases
// of each table also run from the start, to show that this changes nothing.
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "com_support.h"
#include "dos_kernels.h"
#include "fault_support.h"
#include "machine/sim/machine.h"
#include "report/program.h"

namespace {

using tarnwick_com::ExpectSameRun;
using tarnwick_fault::Subject;
using tarnwick_fault::Subjects;

// A case of every this many also runs from the start.
constexpr size_t kFromTheStartEvery = 397;

bool IsStdoutWrite(uint8_t vector, const machine::Regs& r) {
  return vector == 0x21 && (r.ax >> 8) == 0x40 && r.bx == dos::kStdout;
}

bool IsDriveQuery(uint8_t vector, const machine::Regs& r) {
  if (vector != 0x21) return false;
  for (const sim::LetterQuery& query : sim::kLetterQueries) {
    if (r.ax == query.function) return true;
  }
  return false;
}

// The binary's clean run of one subject, kept at its writes and queries
// (or at the calls keep picks), on the processor and with the hostility of
// options.
class BinaryRuns {
 public:
  explicit BinaryRuns(const Subject& subject, const sim::Options& options = {},
                      const sim::ComCpu::CallFilter& keep = nullptr)
      : subject_(subject), options_(options) {
    cpu_ = std::make_unique<sim::ComCpu>(tarnwick_com::Program("TARNWICK.COM"), options);
    sim::Session pc(subject.machine, options);
    sim::RunCom(
        pc, *cpu_, keep ? keep : [](uint8_t vector, const machine::Regs& r) {
          return IsStdoutWrite(vector, r) || IsDriveQuery(vector, r);
        });
    EXPECT_EQ(pc.out(), subject.report) << subject.name << ": the binary's clean run";
    EXPECT_EQ(pc.status(), 0) << pc.failure();
  }

  // The write that hands over byte number byte of the report.
  const sim::ComCpu::Checkpoint& WriteOfByte(size_t byte) const {
    size_t offered = 0;
    for (const auto& at : cpu_->checkpoints()) {
      if (!IsStdoutWrite(at.vector, at.regs)) continue;
      offered += at.regs.cx;
      if (offered > byte) return at;
    }
    ADD_FAILURE() << subject_.name << ": no write hands over byte " << byte;
    return cpu_->checkpoints().back();
  }

  // The query ax (a function of sim::kLetterQueries) of letter (1 = A:).
  const sim::ComCpu::Checkpoint& QueryOf(uint16_t ax, uint8_t letter) const {
    for (const auto& at : cpu_->checkpoints()) {
      if (at.vector == 0x21 && at.regs.ax == ax && (at.regs.bx & 0xFF) == letter) return at;
    }
    ADD_FAILURE() << subject_.name << ": letter " << int{letter} << " is never asked";
    return cpu_->checkpoints().back();
  }

  const std::vector<sim::ComCpu::Checkpoint>& checkpoints() const { return cpu_->checkpoints(); }

  // Case number n with machine: on the binary from at (and now and then
  // from the start), and on the host build; the two must end alike, and the
  // binary must give the handlers back whenever the host build does. The
  // binary's run, for what a table holds it to beyond that.
  sim::RunResult Expect(size_t n, const sim::ComCpu::Checkpoint& at, const sim::Machine& machine,
                        const std::string& what) {
    const sim::RunResult host = sim::RunProgram(report::ProgramMain, machine);
    const sim::RunResult binary = From(at, machine);
    ExpectSameRun(binary, host, subject_.name + ", " + what);
    EXPECT_EQ(binary.handlers_given_back, host.handlers_given_back)
        << subject_.name << ", " << what;
    if (n % kFromTheStartEvery == 0) {
      ExpectSameRun(tarnwick_com::RunTarnwick(machine, options_), host,
                    subject_.name + ", " + what + ", from the start");
    }
    return binary;
  }

 private:
  sim::RunResult From(const sim::ComCpu::Checkpoint& at, const sim::Machine& machine) {
    sim::Session pc(machine, options_);
    sim::RunCom(pc, *cpu_, at);
    return pc.Result();
  }

  const Subject& subject_;
  sim::Options options_;
  std::unique_ptr<sim::ComCpu> cpu_;
};

class ComFaultTableTest : public ::testing::TestWithParam<int> {
 protected:
  const Subject& subject() const { return Subjects()[GetParam()]; }
};

TEST_P(ComFaultTableTest, AWriteRefusedAtEachLine) {
  const Subject& s = subject();
  BinaryRuns runs(s);
  for (size_t line = 0; line < s.line_starts.size() && !HasFailure(); ++line) {
    const size_t at = s.line_starts[line];
    sim::Machine m = s.machine;
    m.faults.stdout_error = tarnwick_fault::RefusedFromLine(line, at);
    runs.Expect(line, runs.WriteOfByte(at), m, "refused from line " + std::to_string(line + 1));
  }
}

TEST_P(ComFaultTableTest, AWriteRaisingACriticalErrorAtEachLine) {
  const Subject& s = subject();
  BinaryRuns runs(s);
  for (size_t line = 0; line < s.line_starts.size() && !HasFailure(); ++line) {
    const size_t at = s.line_starts[line];
    const uint8_t error = tarnwick_fault::DeviceErrorOfLine(line);
    sim::Machine m = s.machine;
    m.faults.stdout_error = tarnwick_fault::CriticalFromLine(line, at);
    runs.Expect(
        line, runs.WriteOfByte(at), m,
        "critical error " + std::to_string(error) + " from line " + std::to_string(line + 1));
  }
}

TEST_P(ComFaultTableTest, StandardOutputFullAfterEveryByteCount) {
  const Subject& s = subject();
  BinaryRuns runs(s);
  for (size_t limit = 0; limit <= s.report.size() && !HasFailure(); ++limit) {
    sim::Machine m = s.machine;
    m.faults.stdout_limit = static_cast<uint32_t>(limit);
    // Room for the whole report: no write falls short, the last one decides.
    const size_t byte = limit < s.report.size() ? limit : limit - 1;
    runs.Expect(limit, runs.WriteOfByte(byte), m, "room for " + std::to_string(limit) + " bytes");
  }
}

// Subject n's name as a test name: letters and digits, the rest "_".
std::string SubjectTestName(int n) {
  std::string name = Subjects()[n].name;
  for (char& c : name) {
    if (!isalnum(static_cast<unsigned char>(c))) c = '_';
  }
  return name;
}

INSTANTIATE_TEST_SUITE_P(Subjects, ComFaultTableTest, ::testing::Range(0, 4),
                         [](const auto& info) { return SubjectTestName(info.param); });

// The break tables, on each processor the binary is held to, plain and
// hostile, under each DOS kernel's habits: a break at each line, at each
// byte of the console output, and with BREAK ON in a file at each INT 21h
// call.
using BreakTableParam = std::tuple<int, sim::Processor, bool, int>;

class ComBreakTableTest : public ::testing::TestWithParam<BreakTableParam> {
 protected:
  const Subject& subject() const { return Subjects()[std::get<0>(GetParam())]; }
  sim::Options options() const {
    sim::Options options;
    options.cpu = std::get<1>(GetParam());
    options.hostile = std::get<2>(GetParam());
    return options;
  }
  const tarnwick_kernels::Kernel& kernel() const {
    return tarnwick_kernels::Kernels()[std::get<3>(GetParam())];
  }
  sim::Machine machine() const { return tarnwick_kernels::WithKernel(subject().machine, kernel()); }
};

std::string BreakTableName(const ::testing::TestParamInfo<BreakTableParam>& info) {
  return SubjectTestName(std::get<0>(info.param)) + "_" +
         sim::ProcessorName(std::get<1>(info.param)) +
         (std::get<2>(info.param) ? "_hostile_" : "_plain_") +
         tarnwick_kernels::Kernels()[std::get<3>(info.param)].name;
}

// Besides ending as the host build does, each break ends the run with 255,
// and the program's own bytes, DOS's ^C CR LF taken out, are the start of
// the report: on the console what DOS had shown of it, with the echo last;
// in a file whole lines, the echo among them where the kernel writes it
// there. A break that comes too late for DOS to look (a console that looks
// only now and then, the end of the program) leaves the whole report and 0.
void ExpectBrokenOff(const sim::RunResult& run, const Subject& s,
                     const tarnwick_kernels::Kernel& kernel, const std::string& what) {
  const bool console = s.machine.console.value();
  std::string out = run.out;
  const size_t echo = out.find("^C\r\n");
  if (echo != std::string::npos) {
    EXPECT_TRUE(console || kernel.habits.break_echo == sim::BreakEcho::kStdout)
        << what << ": DOS's echo in a file";
    if (console) {
      EXPECT_EQ(echo, out.size() - 4) << what << ": something after DOS's echo";
    }
    out.erase(echo, 4);
    EXPECT_EQ(out.find("^C\r\n"), std::string::npos) << what << ": two echoes";
  }
  if (run.status == 0) {
    EXPECT_EQ(out, s.report) << what << ": ended with 0 before the report was complete";
    return;
  }
  EXPECT_EQ(run.status, 255) << what;
  EXPECT_NE(echo == std::string::npos,
            console || kernel.habits.break_echo == sim::BreakEcho::kStdout)
      << what << ": DOS's echo";
  if (!console && !out.empty()) {
    EXPECT_EQ(out.back(), '\n') << what << ": the file ends inside a line";
  }
  EXPECT_EQ(s.report.compare(0, out.size(), out), 0) << what;
}

// The break arrives with the write that hands over the line's LF; in a file
// DOS looks there only with BREAK ON. On the console nothing of that line
// shows.
TEST_P(ComBreakTableTest, ABreakAtEachLine) {
  const Subject& s = subject();
  const bool console = s.machine.console.value();
  BinaryRuns runs(s, options());
  for (size_t line = 0; line < s.line_ends.size() && !HasFailure(); ++line) {
    sim::Machine m = machine();
    m.break_on = !console;
    m.faults.break_at_line = static_cast<uint32_t>(line + 1);
    const std::string what =
        s.name + ", " + kernel().name + ", break at line " + std::to_string(line + 1);
    const sim::RunResult run = runs.Expect(line, runs.WriteOfByte(s.line_ends[line] - 1), m, what);
    ExpectBrokenOff(run, s, kernel(), what);
    if (console && kernel().habits.console_break_every == 1) {
      EXPECT_EQ(run.out.size(), s.line_starts[line] + 4) << what;
    }
  }
}

class ComConsoleBreakTableTest : public ComBreakTableTest {};

TEST_P(ComConsoleBreakTableTest, ABreakAtEachByteOfTheOutput) {
  const Subject& s = subject();
  ASSERT_TRUE(s.machine.console.value());
  BinaryRuns runs(s, options());
  for (size_t byte = 0; byte < s.report.size() && !HasFailure(); ++byte) {
    sim::Machine m = machine();
    m.faults.break_at_byte = static_cast<uint32_t>(byte);
    const std::string what =
        s.name + ", " + kernel().name + ", break at byte " + std::to_string(byte);
    const sim::RunResult run = runs.Expect(byte, runs.WriteOfByte(byte), m, what);
    ExpectBrokenOff(run, s, kernel(), what);
    if (kernel().habits.console_break_every == 1) {
      EXPECT_EQ(run.out.size(), byte + 4) << what;
    }
  }
}

class ComFileBreakTableTest : public ComBreakTableTest {};

TEST_P(ComFileBreakTableTest, WithBreakOnABreakAtEachInt21hCall) {
  const Subject& s = subject();
  ASSERT_FALSE(s.machine.console.value());
  BinaryRuns runs(s, options(),
                  [](uint8_t vector, const machine::Regs&) { return vector == 0x21; });
  const std::vector<sim::ComCpu::Checkpoint>& calls = runs.checkpoints();
  for (size_t n = 0; n < calls.size() && !HasFailure(); ++n) {
    const sim::ComCpu::Checkpoint& at = calls[n];
    sim::Machine m = machine();
    m.break_on = true;
    m.faults.break_at_call = static_cast<uint32_t>(n + 1);
    char ax[8];
    std::snprintf(ax, sizeof ax, "%04X", at.regs.ax);
    const std::string what = s.name + ", " + kernel().name + ", BREAK ON, break at INT 21h call " +
                             std::to_string(n + 1) + " (AX=" + ax + ")";
    const sim::RunResult run = runs.Expect(n, at, m, what);
    // The last two are the way out (INT 24h's vector given back and the
    // end): FreeDOS looks in neither, the others in both, where the end
    // meets DOS's own handler.
    const bool freedos = kernel().habits.break_calls == sim::BreakCalls::kFreeDos;
    if (n + (freedos ? 2 : 1) >= calls.size()) {
      const int function = at.regs.ax >> 8;
      EXPECT_TRUE(function == 0x25 || function == 0x4C) << what;
      EXPECT_EQ(run.status, 0) << what;
    } else {
      EXPECT_EQ(run.status, 255) << what;
    }
    ExpectBrokenOff(run, s, kernel(), what);
  }
}

const auto kKernels = ::testing::Range(0, static_cast<int>(tarnwick_kernels::Kernels().size()));
INSTANTIATE_TEST_SUITE_P(Subjects, ComBreakTableTest,
                         ::testing::Combine(::testing::Range(0, 4),
                                            ::testing::ValuesIn(tarnwick_com::CheckedProcessors()),
                                            ::testing::Bool(), kKernels),
                         BreakTableName);
// Subjects 0 and 2 are the two machines on the console, 1 and 3 redirected.
INSTANTIATE_TEST_SUITE_P(Console, ComConsoleBreakTableTest,
                         ::testing::Combine(::testing::Values(0, 2),
                                            ::testing::ValuesIn(tarnwick_com::CheckedProcessors()),
                                            ::testing::Bool(), kKernels),
                         BreakTableName);
INSTANTIATE_TEST_SUITE_P(Redirected, ComFileBreakTableTest,
                         ::testing::Combine(::testing::Values(1, 3),
                                            ::testing::ValuesIn(tarnwick_com::CheckedProcessors()),
                                            ::testing::Bool(), kKernels),
                         BreakTableName);

// Every device error on either drive query of each letter the report
// shows, on the machines redirected (where the output goes does not matter
// here); one shard per machine and query.
// The parameters: a subject, a row of sim::kLetterQueries.
class ComCriticalTableTest : public ::testing::TestWithParam<std::tuple<int, size_t>> {};

TEST_P(ComCriticalTableTest, EveryDeviceErrorOnEachLetter) {
  const auto& [subject, row] = GetParam();
  const sim::LetterQuery& query = sim::kLetterQueries[row];
  const Subject& s = Subjects()[subject];
  ASSERT_FALSE(s.machine.console.value());
  BinaryRuns runs(s);
  size_t n = 0;
  for (uint8_t letter = 1; letter <= 26 && !::testing::Test::HasFailure(); ++letter) {
    const std::string shown = std::string("Drive ") + char('A' + letter - 1) + ":\r\n";
    if (s.report.find(shown) == std::string::npos) continue;  // a diskette letter left out
    for (int error = 0; error < tarnwick_fault::kDeviceErrors; ++error) {
      sim::Machine m = s.machine;
      sim::LetterAnswers& answers = m.letters[letter - 1];
      answers.*query.answer = sim::DosCritical(static_cast<uint8_t>(error));
      runs.Expect(
          n++, runs.QueryOf(query.function, letter), m,
          std::string(1, char('A' + letter - 1)) + ": critical error " + std::to_string(error));
    }
  }
}

// Subjects 1 and 3 are the two machines redirected.
INSTANTIATE_TEST_SUITE_P(Redirected, ComCriticalTableTest,
                         ::testing::Combine(::testing::Values(1, 3),
                                            ::testing::Range(size_t{0},
                                                             std::size(sim::kLetterQueries))),
                         [](const auto& info) {
                           char function[8];
                           std::snprintf(function, sizeof function, "_%04Xh",
                                         sim::kLetterQueries[std::get<1>(info.param)].function);
                           return std::string(std::get<0>(info.param) == 1 ? "sample" : "many") +
                                  function;
                         });

}  // namespace
