// Reports per second: the whole program run in-process against the sample
// machine, its output handed to a sink that keeps nothing. One benchmark
// writes to a file (buffered hand-overs), one to the console (a hand-over
// per line). Setting up the simulated PC is left out of the timing.
#include <benchmark/benchmark.h>

#include <cstddef>
#include <cstdint>
#include <memory>

#include "machine/sim/host.h"
#include "machine/sim/machine.h"
#include "machine/sim/session.h"
#include "report/program.h"

namespace {

class DiscardingHost : public sim::Host {
 public:
  explicit DiscardingHost(bool console) : console_(console) {}
  sim::WriteResult Write(uint16_t, const char*, size_t count) override {
    return sim::WriteResult::Accepted(count);
  }
  bool IsCharacterDevice(uint16_t) override { return console_; }

 private:
  bool console_;
};

void RunReports(benchmark::State& state, bool console) {
  sim::Machine machine = sim::SampleMachine();
  machine.console = console;
  int status = -1;
  for (auto _ : state) {
    state.PauseTiming();
    auto pc = std::make_unique<sim::Session>(machine, sim::Options{},
                                             std::make_unique<DiscardingHost>(console));
    state.ResumeTiming();
    pc->Run(report::ProgramMain);
    status = pc->status();
    benchmark::DoNotOptimize(status);
    state.PauseTiming();
    pc.reset();
    state.ResumeTiming();
  }
  if (status != 0) state.SkipWithError("the program did not end with status 0");
}

void BM_ReportToFile(benchmark::State& state) {
  RunReports(state, false);
}
void BM_ReportToConsole(benchmark::State& state) {
  RunReports(state, true);
}

BENCHMARK(BM_ReportToFile)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ReportToConsole)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
