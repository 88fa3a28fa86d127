// tarnwick-sim [MACHINE.json]: runs the program against a simulated PC (the
// sample machine when no file is given) with its report on the real
// standard output. The exit status is the program's own, or 2 when the
// command line or the machine file cannot be used.
#include <cstdio>
#include <string>

#include "machine/sim/machine_file.h"
#include "machine/sim/run.h"

namespace {

constexpr int kUsageStatus = 2;

}  // namespace

int main(int argc, char** argv) {
  if (argc > 2) {
    std::fprintf(stderr, "usage: tarnwick-sim [MACHINE.json]\n");
    return kUsageStatus;
  }
  sim::Machine machine = sim::SampleMachine();
  if (argc == 2) {
    try {
      machine = sim::LoadMachineFile(argv[1]);
    } catch (const sim::MachineFileError& error) {
      std::fprintf(stderr, "tarnwick-sim: %s\n", error.what());
      return kUsageStatus;
    }
  }
  return sim::RunProgramOnProcess(machine);
}
