// Machine answers drawn from the input, and a fault of standard output,
// fed to TARNWICK.COM on the emulated processor: whatever they are, the
// binary writes exactly what the host build writes, on standard output and
// standard error, ends with the same status, and gives the harness no
// reason to stop it (no stray write, no hang, no question it should not
// ask). The binary is the build's (TARNWICK_COM in the environment, or
// build/TARNWICK.COM of the source tree).
#include <fuzzer/FuzzedDataProvider.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "fuzz_check.h"
#include "machine/sim/com_cpu.h"
#include "machine/sim/com_run.h"
#include "machine/sim/session.h"
#include "machine_from_input.h"
#include "report/program.h"

namespace {

using tarnwick_fuzz::Check;
using tarnwick_fuzz::Shown;

sim::ComCpu& Binary() {
  static std::unique_ptr<sim::ComCpu> cpu;
  if (!cpu) {
    const char* path = std::getenv("TARNWICK_COM");
    if (path == nullptr) path = TARNWICK_COM_DEFAULT;
    std::ifstream in(path, std::ios::binary);
    const std::vector<uint8_t> image((std::istreambuf_iterator<char>(in)), {});
    Check(in.good() || in.eof(), std::string("cannot read ") + path);
    Check(sim::ComImageProblem(image).empty(), std::string(path) + " is no .COM");
    cpu = std::make_unique<sim::ComCpu>(image, sim::Options{});
  }
  return *cpu;
}

// None, or one fault of standard output or one keyboard break somewhere in
// the report.
void FaultFrom(FuzzedDataProvider& in, sim::Faults& faults) {
  const uint32_t at = in.ConsumeIntegralInRange<uint32_t>(0, 12000);
  switch (in.ConsumeIntegralInRange<int>(0, 6)) {
    case 1:
      faults.stdout_limit = at;
      break;
    case 2:
      faults.stdout_error = sim::StdoutError{at, in.ConsumeIntegral<uint16_t>(), {}};
      break;
    case 3:
      faults.stdout_error = sim::StdoutError{at, 0, static_cast<uint8_t>(at % 32)};
      break;
    case 4:
      faults.break_at_line = at / 40;
      break;
    case 5:
      faults.break_at_byte = at;
      break;
    case 6:
      faults.break_at_call = 1 + at / 100;  // calls count from 1
      break;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzedDataProvider in(data, size);
  const bool console = in.ConsumeBool();
  const bool break_on = in.ConsumeBool();
  sim::Faults faults;
  FaultFrom(in, faults);
  sim::Machine m = tarnwick_fuzz::MachineFrom(in);
  m.console = console;
  m.break_on = break_on;
  m.faults = faults;

  const sim::RunResult host = sim::RunProgram(report::ProgramMain, m);
  sim::RunResult binary;
  {
    sim::Session pc(m);
    sim::RunCom(pc, Binary());
    binary = pc.Result();
  }
  Check(binary.failure.empty(), "the harness stopped the binary: " + binary.failure);
  Check(host.failure.empty(), "the harness stopped the host build: " + host.failure);
  Check(binary.status == host.status, "status " + std::to_string(binary.status) +
                                          " on the binary, " + std::to_string(host.status) +
                                          " on the host build");
  Check(binary.out == host.out, "standard output differs: " + Shown(binary.out.substr(0, 200)));
  Check(binary.err == host.err, "standard error differs: " + Shown(binary.err));
  return 0;
}
