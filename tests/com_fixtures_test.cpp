// Every machine fixture on both processors: TARNWICK.COM on the emulated
// processor writes exactly what the host build writes (and what the
// fixture expects), on standard output and standard error, with the same
// status; held to each processor of TARNWICK_COM_CPUS instruction by
// instruction, and against a hostile machine.
#include <gtest/gtest.h>

#include <string>
#include <tuple>

#include "com_support.h"
#include "fixture_files.h"
#include "machine/sim/machine_file.h"
#include "report/program.h"

namespace {

using tarnwick_com::ExpectSameRun;

class ComFixtureTest : public ::testing::TestWithParam<std::tuple<std::string, sim::Processor>> {};

TEST_P(ComFixtureTest, TheBinaryWritesWhatTheHostBuildWrites) {
  const auto& [name, processor] = GetParam();
  const sim::Machine machine = sim::LoadMachineFile(tarnwick_fixtures::MachineFile(name).string());
  const sim::RunResult host = sim::RunProgram(report::ProgramMain, machine);
  ASSERT_EQ(host.out, tarnwick_fixtures::Expected(name));
  ASSERT_EQ(host.status, tarnwick_fixtures::ExpectedStatus(name));

  sim::Options options;
  options.cpu = processor;
  const sim::RunResult binary = tarnwick_com::RunTarnwick(machine, options);
  ExpectSameRun(binary, host, name + " on the " + sim::ProcessorName(processor));
  EXPECT_EQ(binary.handlers_given_back, host.handlers_given_back);
}

// A machine whose every answer leaves behind what its interface does not
// promise to keep changes nothing, on either processor: the glove box puts
// back what compiled code relies on.
TEST_P(ComFixtureTest, AHostileMachineChangesNothing) {
  const auto& [name, processor] = GetParam();
  const sim::Machine machine = sim::LoadMachineFile(tarnwick_fixtures::MachineFile(name).string());
  const sim::RunResult host = sim::RunProgram(report::ProgramMain, machine);
  sim::Options hostile;
  hostile.hostile = true;
  ExpectSameRun(sim::RunProgram(report::ProgramMain, machine, hostile), host,
                name + " hostile, host build");
  hostile.cpu = processor;
  ExpectSameRun(tarnwick_com::RunTarnwick(machine, hostile), host,
                name + " hostile, on the " + sim::ProcessorName(processor));
}

INSTANTIATE_TEST_SUITE_P(Machines, ComFixtureTest,
                         ::testing::Combine(::testing::ValuesIn(tarnwick_fixtures::Names()),
                                            ::testing::ValuesIn(tarnwick_com::CheckedProcessors())),
                         [](const auto& info) {
                           return std::get<0>(info.param) + "_" +
                                  sim::ProcessorName(std::get<1>(info.param));
                         });

// The command tail reaches the program as DOS builds it, and the report
// does not change with it.
TEST(ComArgumentsTest, TheReportIsTheSameWhateverTheCommandTail) {
  const sim::RunResult plain = tarnwick_com::RunTarnwick(sim::SampleMachine());
  ASSERT_EQ(plain.status, 0);
  const std::string tails[] = {
      " ",
      " /?",
      " -x a%b ,;=+[]!@#$^&*()_~{}'`\\.:",
      " \">X.TXT\" \"<NUL\" \"|MORE\"",
      " " + std::string(125, 'W'),  // the longest tail DOS passes on
      std::string(" \t\x01\x7F\xFF", 5),
  };
  for (const std::string& tail : tails) {
    sim::Options options;
    options.tail = tail;
    ExpectSameRun(tarnwick_com::RunTarnwick(sim::SampleMachine(), options), plain,
                  "tail of " + std::to_string(tail.size()) + " bytes");
    // TAIL.COM writes back the tail it received.
    const sim::RunResult echo = tarnwick_com::RunBinary("TAIL.COM", sim::Machine{}, options);
    EXPECT_EQ(echo.out, tail + "\r\n");
  }
}

}  // namespace
