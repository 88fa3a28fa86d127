// What the tests of DOS programs on the emulated processor share: the
// programs of the build, one emulated processor per program and options
// kept for every run of a test, the processors TARNWICK.COM is held to, and
// the comparison of a run of the binary with the host build's.
#pragma once

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>
#include <tuple>
#include <vector>

#include "fixture_files.h"
#include "machine/sim/com_cpu.h"
#include "machine/sim/com_run.h"
#include "machine/sim/instruction_set.h"
#include "machine/sim/session.h"

namespace tarnwick_com {

inline std::string BuildPath(const std::string& name) {
  return std::string(TARNWICK_PROGRAMS_DIR) + "/" + name;
}

// The bytes of a program of the build, read once.
inline const std::vector<uint8_t>& Program(const std::string& name) {
  static std::map<std::string, std::vector<uint8_t>> programs;
  auto found = programs.find(name);
  if (found == programs.end()) {
    std::ifstream in(BuildPath(name), std::ios::binary);
    EXPECT_TRUE(in.good()) << BuildPath(name) << " is missing";
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), {});
    found = programs.emplace(name, std::move(bytes)).first;
  }
  return found->second;
}

// One emulated processor per program and options: what it translated is
// kept from run to run.
inline sim::ComCpu& Cpu(const std::string& name, const sim::Options& options) {
  // Every option the processor keeps from its construction.
  using Key = std::tuple<std::string, sim::Processor, bool, std::string, uint64_t, bool>;
  static std::map<Key, std::unique_ptr<sim::ComCpu>> cpus;
  const Key key{name,         options.cpu,    options.hostile,
                options.tail, options.budget, options.count_instructions};
  std::unique_ptr<sim::ComCpu>& cpu = cpus[key];
  if (!cpu) cpu = std::make_unique<sim::ComCpu>(Program(name), options);
  return *cpu;
}

// The program run on the emulated processor against machine.
inline sim::RunResult RunBinary(const std::string& name, const sim::Machine& machine,
                                const sim::Options& options = {}) {
  sim::Session pc(machine, options);
  sim::RunCom(pc, Cpu(name, options));
  return pc.Result();
}

inline sim::RunResult RunTarnwick(const sim::Machine& machine, const sim::Options& options = {}) {
  return RunBinary("TARNWICK.COM", machine, options);
}

// The processors the fixtures hold TARNWICK.COM to (TARNWICK_COM_CPUS in
// tests/CMakeLists.txt): 386 needs no instruction check.
inline std::vector<sim::Processor> CheckedProcessors() {
  std::vector<sim::Processor> processors;
  std::stringstream list(TARNWICK_COM_CPUS);
  std::string name;
  while (std::getline(list, name, ',')) {
    // A name that is no processor would drop its runs without a word.
    const auto cpu = sim::ProcessorNamed(name);
    if (!cpu) throw std::invalid_argument("TARNWICK_COM_CPUS: no processor " + name);
    processors.push_back(*cpu);
  }
  return processors;
}

// The binary did exactly what the host build did: the same bytes on
// standard output and standard error, the same status, and the harness had
// no reason to stop either.
inline void ExpectSameRun(const sim::RunResult& binary, const sim::RunResult& host,
                          const std::string& what) {
  EXPECT_EQ(binary.failure, "") << what;
  EXPECT_EQ(host.failure, "") << what;
  EXPECT_EQ(binary.status, host.status) << what;
  EXPECT_TRUE(binary.out == host.out)
      << what << ": " << tarnwick_fixtures::FirstDifference(binary.out, host.out);
  EXPECT_EQ(binary.err, host.err) << what;
}

// The lines of text, without their line ends.
inline std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// A test program that writes the lines of cases the host build also runs:
// on the emulated 8086, against the sample machine, it must end with 0,
// write nothing to standard error and write the host's lines, each held to
// the host's (the first 20 that differ are reported).
inline void ExpectTheHostsLinesOnThe8086(const std::string& name, const std::string& host_output) {
  sim::Options options;
  options.cpu = sim::Processor::k8086;
  const sim::RunResult run = sim::RunCom(Program(name), sim::SampleMachine(), options);
  ASSERT_EQ(run.failure, "");
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.err, "");
  const std::vector<std::string> host = Lines(host_output), dos = Lines(run.out);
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

}  // namespace tarnwick_com
