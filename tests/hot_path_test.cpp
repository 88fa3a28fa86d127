// The routines written twice for speed, in C++ for the host and in 8086
// assembly for TARNWICK.COM (machine/dos/bytes.s), held equal: the same
// cases (tests/hot_paths/cases.cpp) run on the host and as HOTPATH.COM on
// the emulated 8086 must write the same lines.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "machine/sim/session.h"
#include "tests/com_support.h"
#include "tests/hot_paths/cases.h"

namespace {

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

std::string HostOutput() {
  static std::string output;
  output.clear();
  hot_paths::RunCases([](const char* text, uint16_t length) { output.append(text, length); });
  return output;
}

TEST(HotPathTest, TheAssemblyComputesWhatTheHostComputes) {
  sim::Options options;
  options.cpu = sim::Processor::k8086;
  const sim::RunResult run =
      sim::RunCom(tarnwick_com::Program("HOTPATH.COM"), sim::SampleMachine(), options);
  ASSERT_EQ(run.failure, "");
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.err, "");
  const std::vector<std::string> host = Lines(HostOutput()), dos = Lines(run.out);
  int mismatches = 0;
  for (size_t i = 0; i < host.size() && mismatches < 20; ++i) {
    const std::string got = i < dos.size() ? dos[i] : "(missing)";
    if (got != host[i]) {
      ADD_FAILURE() << "host " << host[i] << "\n 8086 " << got;
      ++mismatches;
    }
  }
  EXPECT_EQ(dos.size(), host.size());
}

}  // namespace
