// A keyboard break already waiting when the program starts, on each DOS
// kernel the simulated DOS plays: the program's own INT 23h handler is in
// place before its first DOS call, whichever calls the kernel looks in, so
// the run ends with 255 and nothing of the program's, on the host build and
// on the binary on each processor, plain and hostile. DOS's own handler,
// had the break reached it, would have ended the run with 0.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "com_support.h"
#include "dos_kernels.h"
#include "fault_support.h"
#include "machine/sim/session.h"
#include "report/program.h"

namespace {

using tarnwick_kernels::Kernel;

bool IsDosCall(const sim::Call& call, uint16_t ax) {
  return call.kind == sim::Call::Kind::kInterrupt && call.vector == 0x21 && call.in.ax == ax;
}

struct Case {
  bool console;
  bool break_on;
};

// Where DOS notices the break: with BREAK ON the first INT 21h call the
// kernel looks in (FreeDOS's none of the vector pair's, the others already
// 35h), with BREAK OFF on the console the banner's write, of which nothing
// shows. INT 23h's vector is never set through DOS.
void ExpectEndedAtOnce(const sim::RunResult& run, const Kernel& kernel, const Case& c,
                       const std::string& what) {
  EXPECT_EQ(run.status, 255) << what;
  EXPECT_EQ(run.err, "") << what;
  EXPECT_EQ(run.failure, "") << what;
  const bool echo_in_out = c.console || kernel.habits.break_echo == sim::BreakEcho::kStdout;
  EXPECT_EQ(run.out, echo_in_out ? "^C\r\n" : "") << what << ": DOS's echo and nothing else";
  EXPECT_TRUE(run.handlers_given_back) << what;
  for (const sim::Call& call : run.calls) {
    EXPECT_FALSE(IsDosCall(call, 0x3523) || IsDosCall(call, 0x2523))
        << what << ": " << sim::Describe(call);
  }
  size_t noticed = 0;
  if (c.break_on) {
    const uint16_t first = kernel.habits.break_calls == sim::BreakCalls::kFreeDos ? 0x3000 : 0x3524;
    while (noticed < run.calls.size() && !IsDosCall(run.calls[noticed], first)) ++noticed;
  } else {
    while (noticed < run.calls.size() && !tarnwick_fault::IsWrite(run.calls[noticed], 1)) {
      ++noticed;
    }
  }
  ASSERT_LT(noticed, run.calls.size()) << what;
  // DOS starts that call again as INT 21h/4Ch: after it only the way out.
  EXPECT_TRUE(tarnwick_fault::CallsAfter(run, noticed).empty()) << what;
}

// What a run asked, in order: each call's kind, vector and AX, or the
// address it read or wrote outside the program (registers the processor or
// a hostile machine left otherwise, and where each build's handler is,
// aside).
std::vector<std::string> Asked(const sim::RunResult& run) {
  std::vector<std::string> asked;
  for (const sim::Call& call : run.calls) {
    // The binary's glove box also reads a vector before its first call
    // through it, to leave 0000:0000 uncalled, which the host door need not.
    const bool break_vector = call.offset >= 0x8C && call.offset < 0x90;
    if (call.kind == sim::Call::Kind::kPeek && call.segment == 0 && !break_vector) continue;
    sim::Call shown = call;
    shown.in = machine::Regs{};
    shown.in.ax = call.in.ax;
    shown.value = 0;
    asked.push_back(sim::Describe(shown));
  }
  return asked;
}

const Case kCases[] = {{false, true}, {true, true}, {true, false}};

std::string Named(const Kernel& kernel, const Case& c) {
  return kernel.name + (c.console ? ", console" : ", file") +
         (c.break_on ? ", BREAK ON" : ", BREAK OFF");
}

sim::Machine Waiting(const Kernel& kernel, const Case& c) {
  sim::Machine m = tarnwick_kernels::WithKernel(sim::SampleMachine(), kernel);
  m.console = c.console;
  m.break_on = c.break_on;
  m.faults.break_at_line = 0;
  return m;
}

TEST(BreakAtStartTest, TheHostBuildEndsWith255AndNothingOfItsOwn) {
  for (const Kernel& kernel : tarnwick_kernels::Kernels()) {
    for (const Case& c : kCases) {
      for (const bool hostile : {false, true}) {
        sim::Options options;
        options.hostile = hostile;
        const sim::RunResult run =
            sim::RunProgram(report::ProgramMain, Waiting(kernel, c), options);
        ExpectEndedAtOnce(run, kernel, c, Named(kernel, c) + (hostile ? ", hostile" : ""));
      }
    }
  }
}

TEST(BreakAtStartTest, TheBinaryEndsAsTheHostBuildDoes) {
  for (const Kernel& kernel : tarnwick_kernels::Kernels()) {
    for (const Case& c : kCases) {
      const sim::Machine m = Waiting(kernel, c);
      const sim::RunResult host = sim::RunProgram(report::ProgramMain, m);
      for (const sim::Processor cpu : tarnwick_com::CheckedProcessors()) {
        for (const bool hostile : {false, true}) {
          sim::Options options;
          options.cpu = cpu;
          options.hostile = hostile;
          const std::string what = Named(kernel, c) + " on the " + sim::ProcessorName(cpu) +
                                   (hostile ? ", hostile" : "");
          const sim::RunResult run = tarnwick_com::RunTarnwick(m, options);
          tarnwick_com::ExpectSameRun(run, host, what);
          ExpectEndedAtOnce(run, kernel, c, what);
          EXPECT_EQ(Asked(run), Asked(host)) << what << ": the same calls as the host build";
        }
      }
    }
  }
}

}  // namespace
