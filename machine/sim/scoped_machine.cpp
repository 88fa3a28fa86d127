#include "machine/sim/scoped_machine.h"

#include <stdexcept>

namespace sim {

namespace {

const std::string kNothing;

std::unique_ptr<Host> NewCapture(CaptureHost*& capture) {
  auto host = std::make_unique<CaptureHost>();
  capture = host.get();
  return host;
}

void Install(Session& session) {
  Session* before = SetCurrentSession(&session);
  if (before != nullptr) {
    SetCurrentSession(before);
    throw std::logic_error("a simulated machine is already installed");
  }
}

}  // namespace

ScopedMachine::ScopedMachine(const Machine& machine) : session_(machine, NewCapture(capture_)) {
  Install(session_);
}

ScopedMachine::ScopedMachine(const Machine& machine, std::unique_ptr<Host> host)
    : session_(machine, std::move(host)) {
  Install(session_);
}

ScopedMachine::~ScopedMachine() {
  SetCurrentSession(nullptr);
}

const std::string& ScopedMachine::out() const {
  return capture_ ? capture_->out() : kNothing;
}

const std::string& ScopedMachine::err() const {
  return capture_ ? capture_->err() : kNothing;
}

}  // namespace sim
