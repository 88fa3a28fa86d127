/*
 * Each run goes through the session's RunOn, which gets the processor and a closure that starts it
 * with that same session as its bus.
 */
#include "machine/sim/com_run.h"

namespace sim {

void RunCom(Session& session, const std::vector<uint8_t>& image) {
  ComCpu cpu(image, session.options());
  RunCom(session, cpu);
}

void RunCom(Session& session, ComCpu& cpu, const ComCpu::CallFilter& keep) {
  session.RunOn(cpu, [&] { cpu.Run(session, keep); });
}

void RunCom(Session& session, ComCpu& cpu, const ComCpu::Checkpoint& from) {
  // Resume expects the bus to hold the checkpoint's state already, so this comes first.
  session.Restore(from.pc);
  session.RunOn(cpu, [&] { cpu.Resume(session, from); });
}

RunResult RunCom(const std::vector<uint8_t>& image, const Machine& machine,
                 const Options& options) {
  Session session(machine, options);
  RunCom(session, image);
  return session.Result();
}

}  // namespace sim
