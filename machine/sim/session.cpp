#include "machine/sim/session.h"

#include "machine/sim/pc_layout.h"

namespace sim {

namespace {

Session* current = nullptr;

}  // namespace

const std::string Session::kNoFailure;

Session& CurrentSession() {
  if (current == nullptr) throw NoMachine();
  return *current;
}

Session::Session(const Machine& machine, const Options& options, std::unique_ptr<Host> world)
    : machine_(machine),
      options_(options),
      world_(std::move(world)),
      stdout_(machine.faults, state_.faulty_stdout) {
  state_.break_waiting = machine.faults.break_at_line == 0u;
  for (unsigned vector = 0; vector < state_.vectors.size(); ++vector) {
    state_.vectors[vector] = VectorStub(static_cast<uint8_t>(vector));
  }
  state_.calls.reserve(1024);  // a report makes some 900 calls
  if (current != nullptr) throw std::logic_error("a simulated machine is already installed");
  current = this;
}

Session::~Session() {
  if (world_) world_->ReleaseBreaks();
  current = nullptr;
}

void Session::Run(Program program) {
  cpu_ = &host_cpu_;
  try {
    program();
  } catch (const ProgramEnded&) {
  }
}

void Session::RunOn(Cpu& cpu, const std::function<void()>& run) {
  struct BackToTheHost {
    Session& session;
    ~BackToTheHost() { session.cpu_ = &session.host_cpu_; }
  } back{*this};
  cpu_ = &cpu;
  run();
}

PcState Session::Save() const {
  return state_;
}

void Session::Restore(const PcState& state) {
  state_ = state;
  stdout_.Recount(state_.out);
  end_.reset();
}

void Session::EndProgram(uint8_t status) {
  if (!end_) end_ = End{status, ""};
}

void Session::Fail(int status, const std::string& why) {
  if (!end_) end_ = End{status, why};
}

RunResult Session::Result() const {
  RunResult result;
  result.status = status();
  result.out = state_.out;
  result.err = state_.err;
  result.disk = state_.out;
  const auto& flush_error = machine_.faults.stdout_flush_error;
  if (flush_error && state_.flush_failed && result.disk.size() > flush_error->at_byte) {
    result.disk.resize(flush_error->at_byte);
  }
  result.failure = failure();
  result.calls = state_.calls;
  result.handlers_given_back = state_.handlers_taken && state_.vectors[0x23] == VectorStub(0x23) &&
                               state_.vectors[0x24] == VectorStub(0x24);
  return result;
}

RunResult RunProgram(Program program, const Machine& machine, const Options& options) {
  Session session(machine, options);
  session.Run(program);
  return session.Result();
}

}  // namespace sim
