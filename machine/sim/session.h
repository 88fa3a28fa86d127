// One run of the program against a simulated PC: the machine it asks, the
// host its output goes to, and everything the door keeps between calls (the
// break flag, a pending critical error, the log of calls). The door
// functions of machine/door.h act on the current session.
#pragma once

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "machine/door.h"
#include "machine/sim/call_log.h"
#include "machine/sim/faulty_stdout.h"
#include "machine/sim/host.h"
#include "machine/sim/machine.h"

namespace sim {

// Thrown by a door function when no session is current: the caller forgot
// to install a machine (see ScopedMachine).
struct NoMachine : std::logic_error {
  NoMachine() : std::logic_error("no simulated machine is installed") {}
};

class Session {
 public:
  Session(const Machine& machine, std::unique_ptr<Host> host);

  void Interrupt(uint8_t vector, machine::Regs& regs);
  uint8_t PeekByte(uint16_t segment, uint16_t offset);
  void WriteHandle(machine::Regs& regs, const char* data);
  void TakeOverHandlers();
  void GiveBackHandlers();
  bool BreakPending() const;
  int16_t TakeCriticalError();

  Host& host() { return *host_; }
  const std::vector<Call>& calls() const { return calls_; }
  // Every question the program had no business asking, in words.
  const std::vector<std::string>& unexpected() const { return unexpected_; }
  bool handlers_taken() const { return handlers_taken_; }
  // True when the handlers were taken over and given back again.
  bool handlers_given_back() const { return handlers_given_back_; }

 private:
  void Bios(machine::Regs& regs);
  void Dos(machine::Regs& regs);
  void CdRom(machine::Regs& regs);
  void Ioctl(machine::Regs& regs);
  void AnswerQuery(const DosAnswer& answer, machine::Regs& regs);
  void Unexpected(const Call& call, const std::string& why);
  void Unexpected(const std::string& what);

  Machine machine_;
  std::unique_ptr<Host> host_;
  FaultyStdout stdout_;
  std::vector<Call> calls_;
  std::vector<std::string> unexpected_;
  int16_t critical_error_ = -1;
  bool handlers_taken_ = false;
  bool handlers_given_back_ = false;
};

// The session the door functions act on; throws NoMachine when none is.
Session& CurrentSession();
// Makes session current (nullptr: none). Returns the one that was.
Session* SetCurrentSession(Session* session);

}  // namespace sim
