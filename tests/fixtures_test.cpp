// Every machine file in tests/machines/ with its hand-written report: the
// program run against NAME.json writes exactly NAME.expected and ends with
// the status in NAME.status (0 when there is none).
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "fixture_files.h"
#include "machine/sim/machine_file.h"
#include "machine/sim/session.h"
#include "report/program.h"

namespace {

namespace fs = std::filesystem;
const auto FixtureNames = tarnwick_fixtures::Names;

const fs::path& kFixtures = tarnwick_fixtures::Folder();

class FixtureTest : public ::testing::TestWithParam<std::string> {};

TEST_P(FixtureTest, WritesTheExpectedReport) {
  const fs::path base = kFixtures / GetParam();
  ASSERT_TRUE(fs::exists(base.string() + ".expected")) << "no expected report for " << GetParam();
  const std::string expected = tarnwick_fixtures::Expected(GetParam());
  const int expected_status = tarnwick_fixtures::ExpectedStatus(GetParam());

  const sim::RunResult run =
      sim::RunProgram(report::ProgramMain, sim::LoadMachineFile(base.string() + ".json"));

  EXPECT_EQ(run.status, expected_status);
  EXPECT_EQ(run.out.size(), expected.size());
  EXPECT_TRUE(run.out == expected) << tarnwick_fixtures::FirstDifference(run.out, expected);
  EXPECT_EQ(run.failure, "");
  EXPECT_TRUE(run.handlers_given_back);
  // A finished report and a break end without a word on standard error.
  if (expected_status == 0 || expected_status == 255) {
    EXPECT_EQ(run.err, "");
  }
}

INSTANTIATE_TEST_SUITE_P(Machines, FixtureTest, ::testing::ValuesIn(FixtureNames()),
                         [](const auto& info) { return info.param; });

TEST(FixtureSetTest, EveryFixtureHasItsReport) {
  const std::vector<std::string> names = FixtureNames();
  EXPECT_GE(names.size(), 1u);
  for (const auto& entry : fs::directory_iterator(kFixtures)) {
    const std::string ext = entry.path().extension().string();
    if (ext == ".expected" || ext == ".status") {
      EXPECT_TRUE(fs::exists(kFixtures / (entry.path().stem().string() + ".json")))
          << entry.path() << " has no machine file";
    }
  }
}

}  // namespace
