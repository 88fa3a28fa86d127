// Any bytes as a machine file: either the file is refused with a one-line
// message (tarnwick-sim then exits with 2), or the machine it describes runs
// to one of the program's exit statuses. Its output faults may only cut the
// report short, never change what it says; on the console a break adds only
// DOS's own ^C after the cut.
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz_check.h"
#include "machine/sim/machine.h"
#include "machine/sim/machine_file.h"
#include "machine/sim/session.h"
#include "report/program.h"

namespace {

using tarnwick_fuzz::Check;
using tarnwick_fuzz::Shown;

const std::string kWriteMessage = "Tarnwick: cannot write to standard output\r\n";
// What DOS writes on the console when it acts on a keyboard break.
const std::string kBreakEcho = "^C\r\n";

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  sim::Machine m;
  try {
    m = sim::ParseMachine(text);
  } catch (const sim::MachineFileError& refused) {
    const std::string message = refused.what();
    Check(!message.empty() && message.find('\n') == std::string::npos,
          "refusal is not one line: " + Shown(message));
    return 0;
  }
  // Anything else thrown escapes and is a finding too.

  const sim::RunResult run = sim::RunProgram(report::ProgramMain, m);
  Check(run.failure.empty(), run.failure);
  const int status = run.status;
  Check(status == 0 || status == 101 || status == 102 || status == 255,
        "status " + std::to_string(status));
  Check(run.err == ((status == 101 || status == 102) ? kWriteMessage : ""),
        "standard error " + Shown(run.err) + " with status " + std::to_string(status));

  // The program's own bytes: on the console a break ends them with DOS's
  // echo, and nothing of the program's may follow it.
  std::string own = run.out;
  if (status == 255 && m.console.value_or(false)) {
    Check(own.size() >= kBreakEcho.size() &&
              own.compare(own.size() - kBreakEcho.size(), kBreakEcho.size(), kBreakEcho) == 0,
          "a break on the console without DOS's ^C at the end: " + Shown(own));
    own.resize(own.size() - kBreakEcho.size());
  }

  sim::Machine healthy = m;
  healthy.faults = sim::Faults{};
  const sim::RunResult clean = sim::RunProgram(report::ProgramMain, healthy);
  Check(clean.status == 0, "status " + std::to_string(clean.status) + " without faults");
  Check(clean.out.compare(0, own.size(), own) == 0 && own.size() <= clean.out.size(),
        "the faults changed the report, not only cut it");
  if (status == 0) Check(run.out == clean.out, "status 0 for a report cut short");
  return 0;
}
