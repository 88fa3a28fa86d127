// The door of machine/door.h on the host, and the questions of
// machine/dos_handles.h: every call goes to the simulated PC of the session
// that lives. The DOS side of the door does here what machine/dos does in
// assembly, through the same INT 21h functions, so that both builds meet
// the same answers; its state is the session's HostCpu.
#include "machine/door.h"
#include "machine/dos_handles.h"

#include <cstdio>

#include "machine/sim/host_cpu.h"
#include "machine/sim/session.h"

namespace machine {

namespace {

using sim::HostCpu;

// Issues the interrupt with DS = ds. When the simulated PC has ended the
// program (INT 21h/4Ch, DOS on a break, or the harness), the program ends
// here too: the exception unwinds to Session::Run. The core's destructors
// are trivial, so nothing is skipped that needed running.
void Issue(uint8_t vector, Regs& regs, uint16_t ds = sim::kProgramSegment) {
  sim::Session& pc = sim::CurrentSession();
  if (pc.Vector(vector) == sim::VectorStub(vector)) {
    pc.Interrupt(vector, regs, ds);
  } else {
    char line[96];
    std::snprintf(line, sizeof line,
                  "INT %02Xh leads to a handler of the program's own, which only the emulated "
                  "processor runs",
                  vector);
    pc.Fail(sim::kStatusUnexpected, line);
  }
  if (pc.ended()) throw sim::ProgramEnded{};
}

// A fresh register set for INT 21h function AX, with DX as given.
Regs DosFunction(uint16_t ax, uint16_t dx = 0) {
  Regs regs{};
  regs.ax = ax;
  regs.dx = dx;
  return regs;
}

}  // namespace

void Interrupt(uint8_t vector, Regs& regs) {
  Issue(vector, regs);
}

Regs DriveAnswer{};

uint16_t DriveParameters(uint16_t drive) {
  Regs answer{0x0800, 0, 0, LowByte(drive), 0, 0, 0, 0};
  Issue(0x13, answer);
  if (Carry(answer)) return HighByte(answer.ax);
  DriveAnswer = answer;
  return kDriveAnswered;
}

uint8_t PeekByte(uint16_t segment, uint16_t offset) {
  sim::Session& pc = sim::CurrentSession();
  const uint8_t byte = pc.PeekByte(segment, offset);
  if (pc.ended()) throw sim::ProgramEnded{};
  return byte;
}

void InterruptWithData(uint8_t vector, Regs& regs, const char* data) {
  HostCpu& cpu = sim::CurrentSession().host_cpu();
  // The data is DOS's to read for this call only, however the call ends.
  struct ForgetData {
    HostCpu& cpu;
    ~ForgetData() { cpu.set_call_data(nullptr); }
  } forget{cpu};
  cpu.set_call_data(data);
  regs.dx = 0;  // DS:DX stands for data
  Issue(vector, regs);
}

// INT 23h's vector in the vector table itself, a word at a time as
// handlers.s reads and writes it: before the first DOS call and after the
// last, which a kernel may look for a waiting break in.
constexpr uint16_t kBreakVector = 0x23 * 4;

uint16_t PeekWord(uint16_t offset) {
  const uint8_t low = PeekByte(0, offset);
  return static_cast<uint16_t>(low | PeekByte(0, static_cast<uint16_t>(offset + 1)) << 8);
}

void PokeWord(uint16_t offset, uint16_t word) {
  sim::Session& pc = sim::CurrentSession();
  pc.PokeByte(0, offset, LowByte(word));
  pc.PokeByte(0, static_cast<uint16_t>(offset + 1), HighByte(word));
  if (pc.ended()) throw sim::ProgramEnded{};
}

void TakeOverHandlers() {
  HostCpu& cpu = sim::CurrentSession().host_cpu();
  if (cpu.break_taken) return;
  // Each word read and written in turn, as XCHG does.
  cpu.old_break.offset = PeekWord(kBreakVector);
  PokeWord(kBreakVector, HostCpu::kBreakHandler.offset);
  cpu.old_break.segment = PeekWord(kBreakVector + 2);
  PokeWord(kBreakVector + 2, HostCpu::kBreakHandler.segment);
  cpu.break_taken = true;
  Regs regs = DosFunction(0x3524);
  Issue(0x21, regs);
  cpu.old_critical = {regs.es, regs.bx};
  regs = DosFunction(0x2524, HostCpu::kCriticalHandler.offset);
  Issue(0x21, regs, HostCpu::kCriticalHandler.segment);
  cpu.critical_taken = true;
  // The DOS version, as handlers.s asks it for its INT 24h answer: "fail"
  // from DOS 3.10 on; before it DOS knows only "ignore".
  regs = DosFunction(0x3000);
  Issue(0x21, regs);
  const uint8_t major = machine::LowByte(regs.ax);
  const uint8_t minor = machine::HighByte(regs.ax);
  if (major > 3 || (major == 3 && minor >= 10)) cpu.critical_answer = sim::kCriticalFail;
}

void GiveBackHandlers() {
  HostCpu& cpu = sim::CurrentSession().host_cpu();
  if (cpu.critical_taken) {
    Regs regs = DosFunction(0x2524, cpu.old_critical.offset);
    Issue(0x21, regs, cpu.old_critical.segment);
    cpu.critical_taken = false;
  }
  if (cpu.break_taken) {
    PokeWord(kBreakVector, cpu.old_break.offset);
    PokeWord(kBreakVector + 2, cpu.old_break.segment);
    cpu.break_taken = false;
  }
}

bool BreakPending() {
  return sim::CurrentSession().host_cpu().break_seen;
}

void SetBreakEnd(BreakEnd end) {
  sim::CurrentSession().host_cpu().break_end = end;
}

int16_t TakeCriticalError() {
  HostCpu& cpu = sim::CurrentSession().host_cpu();
  const int16_t error = cpu.critical_error;
  cpu.critical_error = -1;
  return error;
}

bool CloseHandle(uint16_t handle) {
  Regs regs = DosFunction(0x3E00);
  regs.bx = handle;
  DosCall(regs);
  return !Carry(regs);
}

void Exit(uint8_t status) {
  Regs regs = DosFunction(static_cast<uint16_t>(0x4C00 | status));
  Issue(0x21, regs);
  throw sim::ProgramEnded{};  // the simulated DOS always ends the program here
}

}  // namespace machine
