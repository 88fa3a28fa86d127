// The door of machine/door.h on the host: every call goes to the current
// simulated session.
#include "machine/door.h"

#include "machine/sim/program_exit.h"
#include "machine/sim/session.h"

namespace machine {

void Interrupt(uint8_t vector, Regs& regs) {
  sim::CurrentSession().Interrupt(vector, regs);
}

uint8_t PeekByte(uint16_t segment, uint16_t offset) {
  return sim::CurrentSession().PeekByte(segment, offset);
}

void WriteHandle(Regs& regs, const char* data) {
  sim::CurrentSession().WriteHandle(regs, data);
}

void TakeOverHandlers() {
  sim::CurrentSession().TakeOverHandlers();
}

void GiveBackHandlers() {
  sim::CurrentSession().GiveBackHandlers();
}

bool BreakPending() {
  return sim::CurrentSession().BreakPending();
}

int16_t TakeCriticalError() {
  return sim::CurrentSession().TakeCriticalError();
}

// The core's destructors are trivial, so unwinding out of it to the runner
// is the host's way of ending the program.
void Exit(uint8_t status) {
  throw sim::ProgramExit{status};
}

}  // namespace machine
