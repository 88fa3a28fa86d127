// Installs a simulated PC as the one the door talks to, for the lifetime of
// the object, so that tests can call core functions directly:
//
//   sim::ScopedMachine pc(machine);
//   drives::GetDriveParams(0x80, params);
//   EXPECT_EQ(pc.calls().size(), 1u);
//
// Output is captured in memory; standard output is not a console unless the
// machine says so. Only one can be installed at a time.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "machine/sim/call_log.h"
#include "machine/sim/capture_host.h"
#include "machine/sim/machine.h"
#include "machine/sim/session.h"

namespace sim {

class ScopedMachine {
 public:
  // Captures handles 1 and 2 in memory.
  explicit ScopedMachine(const Machine& machine);
  // Sends them to the given host instead.
  ScopedMachine(const Machine& machine, std::unique_ptr<Host> host);
  ~ScopedMachine();
  ScopedMachine(const ScopedMachine&) = delete;
  ScopedMachine& operator=(const ScopedMachine&) = delete;

  // What reached handles 1 and 2 (empty unless capturing).
  const std::string& out() const;
  const std::string& err() const;
  const std::vector<Call>& calls() const { return session_.calls(); }
  const std::vector<std::string>& unexpected() const { return session_.unexpected(); }
  Session& session() { return session_; }

 private:
  CaptureHost* capture_ = nullptr;  // owned by session_ when capturing
  Session session_;
};

}  // namespace sim
