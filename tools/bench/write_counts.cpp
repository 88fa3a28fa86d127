// How many INT 21h/40h calls the report makes on standard output, to a file
// and to the console, on the sample machine. Prints two lines:
//   file BYTES WRITES
//   console BYTES WRITES
// and exits 1 if either run did not end with status 0.
#include <cstdio>

#include "machine/sim/call_log.h"
#include "machine/sim/host.h"
#include "machine/sim/machine.h"
#include "machine/sim/session.h"
#include "report/program.h"

namespace {

bool Count(const char* name, bool console) {
  sim::Machine machine = sim::SampleMachine();
  machine.console = console;
  const sim::RunResult result = sim::RunProgram(report::ProgramMain, machine);
  unsigned writes = 0;
  for (const sim::Call& call : result.calls) {
    if (call.kind == sim::Call::Kind::kWrite && call.in.bx == dos::kStdout) ++writes;
  }
  std::printf("%s %zu %u\n", name, result.out.size(), writes);
  return result.status == 0;
}

}  // namespace

int main() {
  const bool file = Count("file", false);
  const bool console = Count("console", true);
  return file && console ? 0 : 1;
}
