// A DOS .COM run on the emulated processor (com_cpu.h) against a session
// (session.h): the one place that knows both, which know each other only
// through cpu.h.
#pragma once

#include <cstdint>
#include <vector>

#include "machine/sim/com_cpu.h"
#include "machine/sim/machine.h"
#include "machine/sim/run_options.h"
#include "machine/sim/session.h"

namespace sim {

// Runs image to its end against session, on a processor made for it.
void RunCom(Session& session, const std::vector<uint8_t>& image);
// On cpu, one kept for many runs, keeping checkpoints at the calls keep picks.
void RunCom(Session& session, ComCpu& cpu, const ComCpu::CallFilter& keep = nullptr);
// Takes a run of cpu up again at one of its checkpoints: session's machine
// answers from that call on, so it must answer every call before it as the
// checkpoint's machine did.
void RunCom(Session& session, ComCpu& cpu, const ComCpu::Checkpoint& from);

// The .COM image against machine on the emulated processor.
RunResult RunCom(const std::vector<uint8_t>& image, const Machine& machine,
                 const Options& options = {});

}  // namespace sim
