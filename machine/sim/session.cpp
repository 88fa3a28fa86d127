#include "machine/sim/session.h"

namespace sim {

namespace {

Session* current = nullptr;

constexpr uint16_t kDosInvalidFunction = 1;
constexpr uint16_t kDosInvalidHandle = 6;
// What DOS returns from a call whose critical error the INT 24h handler failed.
constexpr uint16_t kDosFailOnInt24 = 83;
// Device information word bits of INT 21h AX=4400h.
constexpr uint16_t kIsCharacterDevice = 0x0080;
constexpr uint16_t kConsoleOutput = 0x0002;

void SetCarry(machine::Regs& regs, bool carry) {
  regs.flags = carry ? (regs.flags | machine::kCarryFlag) : (regs.flags & ~machine::kCarryFlag);
}

}  // namespace

Session& CurrentSession() {
  if (current == nullptr) throw NoMachine();
  return *current;
}

Session* SetCurrentSession(Session* session) {
  Session* before = current;
  current = session;
  return before;
}

Session::Session(const Machine& machine, std::unique_ptr<Host> host)
    : machine_(machine), host_(std::move(host)), stdout_(machine.faults) {}

void Session::Unexpected(const Call& call, const std::string& why) {
  unexpected_.push_back(Describe(call) + ": " + why);
}

void Session::Unexpected(const std::string& what) {
  unexpected_.push_back(what);
}

void Session::Interrupt(uint8_t vector, machine::Regs& regs) {
  Call call;
  call.vector = vector;
  call.in = regs;
  calls_.push_back(call);
  switch (vector) {
    case 0x11:
      regs.ax = machine_.equipment;
      return;
    case 0x13:
      Bios(regs);
      return;
    case 0x21:
      Dos(regs);
      return;
    case 0x2F:
      CdRom(regs);
      return;
    default:
      Unexpected(call, "interrupt the machine does not serve");
  }
}

void Session::Bios(machine::Regs& regs) {
  if (machine::HighByte(regs.ax) != 0x08) {
    Unexpected(calls_.back(), "BIOS disk function other than 08h");
    return;
  }
  const BiosAnswer& answer = machine_.bios[machine::LowByte(regs.dx)];
  regs.ax = answer.ax;
  regs.bx = answer.bx;
  regs.cx = answer.cx;
  regs.dx = answer.dx;
  regs.es = answer.es;
  regs.di = answer.di;
  SetCarry(regs, answer.carry);
}

void Session::Dos(machine::Regs& regs) {
  if (machine::HighByte(regs.ax) == 0x44) {
    Ioctl(regs);
    return;
  }
  Unexpected(calls_.back(), "DOS function the program has no use for");
  regs.ax = kDosInvalidFunction;
  SetCarry(regs, true);
}

void Session::Ioctl(machine::Regs& regs) {
  const uint8_t subfunction = machine::LowByte(regs.ax);
  if (subfunction == 0x00 && (regs.bx == kStdout || regs.bx == kStderr)) {
    bool device = host_->IsCharacterDevice(regs.bx);
    if (regs.bx == kStdout && machine_.console) device = *machine_.console;
    // A file on drive C: when not a device; the console output device when it is.
    regs.dx = device ? (kIsCharacterDevice | kConsoleOutput) : 0x0002;
    SetCarry(regs, false);
    return;
  }
  if (subfunction == 0x08 || subfunction == 0x09) {
    const uint8_t drive = machine::LowByte(regs.bx);
    if (drive < 1 || drive > 26) {
      Unexpected(calls_.back(), "drive number outside 1..26");
      regs.ax = kInvalidDrive;
      SetCarry(regs, true);
      return;
    }
    const LetterAnswers& letter = machine_.letters[drive - 1];
    AnswerQuery(subfunction == 0x08 ? letter.removable : letter.remote, regs);
    return;
  }
  Unexpected(calls_.back(), "IOCTL request the program has no use for");
  regs.ax = kDosInvalidFunction;
  SetCarry(regs, true);
}

void Session::AnswerQuery(const DosAnswer& answer, machine::Regs& regs) {
  if (answer.critical) {
    // Without the program's handler DOS would ask the user what to do.
    if (!handlers_taken_) Unexpected(calls_.back(), "critical error before TakeOverHandlers");
    critical_error_ = *answer.critical;
    regs.ax = kDosFailOnInt24;
    SetCarry(regs, true);
    return;
  }
  regs.ax = answer.ax;
  regs.dx = answer.dx;
  SetCarry(regs, answer.carry);
}

void Session::CdRom(machine::Regs& regs) {
  if (regs.ax != 0x1500) {
    Unexpected(calls_.back(), "multiplex function other than 1500h");
    return;
  }
  regs.bx = machine_.cdrom_bx;
  if (machine_.cdrom_cx) regs.cx = *machine_.cdrom_cx;
}

uint8_t Session::PeekByte(uint16_t segment, uint16_t offset) {
  Call call;
  call.kind = Call::Kind::kPeek;
  call.segment = segment;
  call.offset = offset;
  calls_.push_back(call);
  // 0040:0075 and 0000:0475 are the same byte of the BIOS data area.
  const uint32_t linear = (uint32_t{segment} << 4) + offset;
  if (linear == 0x475) return machine_.fixed_disks;
  Unexpected(call, "memory outside the fixed-disk count");
  return 0;
}

void Session::WriteHandle(machine::Regs& regs, const char* data) {
  Call call;
  call.kind = Call::Kind::kWrite;
  call.vector = 0x21;
  call.in = regs;
  calls_.push_back(call);
  WriteResult result;
  if (regs.ax != 0x4000) {
    Unexpected(call, "write with AX other than 4000h");
    result = WriteResult::Failed(kDosInvalidFunction);
  } else if (regs.bx == kStdout) {
    result = stdout_.Write(*host_, data, regs.cx);
  } else if (regs.bx == kStderr) {
    result = host_->Write(kStderr, data, regs.cx);
  } else {
    Unexpected(call, "write to a handle other than 1 or 2");
    result = WriteResult::Failed(kDosInvalidHandle);
  }
  if (result.critical >= 0) {
    if (!handlers_taken_) Unexpected(call, "critical error before TakeOverHandlers");
    critical_error_ = result.critical;
    result = WriteResult::Failed(kDosFailOnInt24);
  }
  regs.ax = result.value;
  SetCarry(regs, result.failed);
}

void Session::TakeOverHandlers() {
  if (handlers_taken_) Unexpected("handlers taken over twice");
  handlers_taken_ = true;
  handlers_given_back_ = false;
  host_->CatchBreaks();
}

void Session::GiveBackHandlers() {
  if (!handlers_taken_) return;
  host_->ReleaseBreaks();
  handlers_taken_ = false;
  handlers_given_back_ = true;
}

bool Session::BreakPending() const {
  return stdout_.break_arrived() || host_->BreakArrived();
}

int16_t Session::TakeCriticalError() {
  const int16_t error = critical_error_;
  critical_error_ = -1;
  return error;
}

}  // namespace sim
