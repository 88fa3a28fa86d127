#include "machine/sim/run.h"

#include "machine/sim/process_host.h"
#include "machine/sim/program_exit.h"
#include "machine/sim/scoped_machine.h"
#include "report/program.h"

namespace sim {

namespace {

int RunInstalled() {
  try {
    report::ProgramMain();
  } catch (const ProgramExit& exit) {
    return exit.status;
  }
}

}  // namespace

RunResult RunProgram(const Machine& machine) {
  ScopedMachine pc(machine);
  RunResult result;
  result.status = RunInstalled();
  result.out = pc.out();
  result.err = pc.err();
  result.calls = pc.calls();
  result.unexpected = pc.unexpected();
  result.handlers_given_back = pc.session().handlers_given_back();
  return result;
}

int RunProgramOnProcess(const Machine& machine) {
  ScopedMachine pc(machine, std::make_unique<ProcessHost>());
  return RunInstalled();
}

}  // namespace sim
