// The simulated PC's answers, the same for both processors: one handler per
// function the program may ask for, named after it, and what DOS does
// around them (keyboard breaks, critical errors). Anything else is
// unexpected and stops the run.
#include <cstring>

#include "machine/sim/hex.h"
#include "machine/sim/pc_layout.h"
#include "machine/sim/session.h"

namespace sim {

using machine::HighByte;
using machine::LowByte;
using machine::Regs;

namespace {

void SetCarry(Regs& r, bool carry) {
  r.flags = carry ? (r.flags | machine::kCarryFlag) : (r.flags & ~machine::kCarryFlag);
}

// AH of a critical error: ignore, retry and fail allowed (bits 5, 4, 3),
// the area of the disk (bits 1-2) and whether it was a write (bit 0).
constexpr uint8_t kQueryError = 0x38;         // reading DOS's area
constexpr uint8_t kWriteError = 0x38 | 0x07;  // writing the data area
// A handler that keeps asking for a retry of a device that stays broken
// would hang the machine.
constexpr int kRetryLimit = 16;

// Standard output, when it is a file, is on C: (0 = A:).
constexpr uint8_t kStdoutDrive = 2;

}  // namespace

void Session::Interrupt(uint8_t vector, Regs& r, uint16_t ds) {
  Call call;
  call.kind =
      vector == 0x21 && HighByte(r.ax) == 0x40 ? Call::Kind::kWrite : Call::Kind::kInterrupt;
  call.vector = vector;
  call.in = r;
  Log(call);
  // clang-format off
  switch (vector) {
    case 0x11: Int11(r); break;
    case 0x13: Int13(r); break;
    case 0x20: Int20(r); break;
    case 0x21: Int21(r, ds); break;
    case 0x2F: Int2F(r); break;
    default:
      Unexpected("interrupt the simulated PC does not serve");
  }
  // clang-format on
  if (options_.hostile && !ended()) Disturb(vector, r);
}

// INT 11h: the equipment word.
void Session::Int11(Regs& r) {
  r.ax = machine_.equipment;
}

void Session::Int13(Regs& r) {
  // clang-format off
  switch (HighByte(r.ax)) {
    case 0x08: Int13_08(r); return;
  }
  // clang-format on
  Unexpected("BIOS disk function other than 08h");
}

// INT 13h/08h: drive parameters of drive DL.
void Session::Int13_08(Regs& r) {
  const BiosAnswer& answer = machine_.bios[LowByte(r.dx)];
  r.ax = answer.ax;
  r.bx = answer.bx;
  r.cx = answer.cx;
  r.dx = answer.dx;
  r.es = answer.es;
  r.di = answer.di;
  SetCarry(r, answer.carry);
}

// INT 20h: the end of a program, as a .COM's RET to its PSP reaches it.
void Session::Int20(Regs&) {
  EndProgram(0);
}

void Session::Int21(Regs& r, uint16_t ds) {
  // DOS acts on a break as a call begins, or inside a write to a character
  // device once some of its bytes are out; a call whose break the program's
  // handler let go on starts again from its first byte, with the registers
  // the handler left.
  for (;;) {
    const Regs entry = r;
    if (!BreakArrives(r, ds)) {
      Answer21(r, ds);
      if (!cut_by_break_) return;
      cut_by_break_ = false;
      r = entry;
    }
    if (!CallBreakHandler(r)) return;
  }
}

void Session::Answer21(Regs& r, uint16_t ds) {
  // clang-format off
  switch (HighByte(r.ax)) {
    case 0x09: Int21_09(r, ds); return;
    case 0x25: Int21_25(r, ds); return;
    case 0x30: Int21_30(r); return;
    case 0x35: Int21_35(r); return;
    case 0x40: Int21_40(r, ds); return;
    case 0x44: Int21_44(r); return;
    case 0x4C: Int21_4C(r); return;
    case 0x62: Int21_62(r); return;
  }
  // clang-format on
  Unexpected("DOS function the program has no use for");
}

// INT 21h/09h: the "$"-terminated string at DS:DX to standard output.
void Session::Int21_09(Regs& r, uint16_t ds) {
  const uint16_t longest = static_cast<uint16_t>(0xFFFF - r.dx);
  const char* text = cpu_->ProgramBytes(ds, r.dx, longest);
  const void* dollar = std::memchr(text, '$', longest);
  if (dollar == nullptr) {
    Unexpected("string without its closing $");
    return;
  }
  Regs write = r;
  write.cx = static_cast<uint16_t>(static_cast<const char*>(dollar) - text);
  WriteStdout(write, text);
  r.ax = static_cast<uint16_t>((r.ax & 0xFF00) | '$');
}

// INT 21h/25h: vector AL := DS:DX.
void Session::Int21_25(Regs& r, uint16_t ds) {
  const uint8_t vector = LowByte(r.ax);
  const FarPointer to{ds, r.dx};
  vectors_[vector] = to;
  // While the break handler is the program's, a break of the world outside
  // belongs to the program.
  if (vector == 0x23 && world_) {
    if (to == VectorStub(0x23)) {
      world_->ReleaseBreaks();
    } else {
      world_->CatchBreaks();
    }
  }
  if ((vector == 0x23 || vector == 0x24) && to != VectorStub(vector)) handlers_taken_ = true;
}

// INT 21h/30h: DOS 5.0, MS-DOS's OEM number.
void Session::Int21_30(Regs& r) {
  r.ax = 0x0005;
  r.bx = 0xFF00;
  r.cx = 0;
}

// INT 21h/35h: ES:BX := vector AL.
void Session::Int21_35(Regs& r) {
  const FarPointer at = vectors_[LowByte(r.ax)];
  r.es = at.segment;
  r.bx = at.offset;
}

// INT 21h/40h: CX bytes at DS:DX to handle BX.
void Session::Int21_40(Regs& r, uint16_t ds) {
  if (r.bx != dos::kStdout && r.bx != dos::kStderr) {
    Unexpected("write to a handle other than 1 or 2");
    return;
  }
  const char* data = cpu_->ProgramBytes(ds, r.dx, r.cx);
  if (r.bx == dos::kStdout) {
    WriteStdout(r, data);
  } else {
    WriteStderr(r, data);
  }
}

void Session::Int21_44(Regs& r) {
  // clang-format off
  switch (LowByte(r.ax)) {
    case 0x00: Int21_4400(r); return;
    case 0x08: Int21_4408(r); return;
    case 0x09: Int21_4409(r); return;
  }
  // clang-format on
  Unexpected("IOCTL request the program has no use for");
}

// INT 21h/4400h: device information of handle BX.
void Session::Int21_4400(Regs& r) {
  if (r.bx != dos::kStdout && r.bx != dos::kStderr) {
    Unexpected("device information of a handle the program never had");
    return;
  }
  // The console output device, or a file on the drive standard output is on.
  r.dx = IsCharacterDevice(r.bx) ? (dos::kDeviceIsCharacter | dos::kDeviceIsConsoleOutput)
                                 : kStdoutDrive;
  SetCarry(r, false);
}

// INT 21h/4408h: is drive BL (1 = A:) removable.
void Session::Int21_4408(Regs& r) {
  AnswerLetterQuery(&LetterAnswers::removable, r);
}

// INT 21h/4409h: is drive BL (1 = A:) remote.
void Session::Int21_4409(Regs& r) {
  AnswerLetterQuery(&LetterAnswers::remote, r);
}

// INT 21h/4Ch: the end of the program with status AL.
void Session::Int21_4C(Regs& r) {
  EndProgram(LowByte(r.ax));
}

// INT 21h/62h: BX := the program's PSP.
void Session::Int21_62(Regs& r) {
  r.bx = kProgramSegment;
}

void Session::Int2F(Regs& r) {
  // clang-format off
  switch (r.ax) {
    case 0x1500: Int2F_1500(r); return;
  }
  // clang-format on
  Unexpected("multiplex function other than 1500h");
}

// INT 2Fh/1500h: how many CD-ROM letters (BX) from which one (CX, 0 = A:).
void Session::Int2F_1500(Regs& r) {
  r.bx = machine_.cdrom_bx;
  if (machine_.cdrom_cx) r.cx = *machine_.cdrom_cx;
}

uint8_t Session::PeekByte(uint16_t segment, uint16_t offset) {
  Call call;
  call.kind = Call::Kind::kPeek;
  call.segment = segment;
  call.offset = offset;
  Log(call);
  const uint32_t linear = Linear({segment, offset});
  // 0040:0075 and 0000:0475 are the same byte of the BIOS data area.
  if (linear == 0x475) return machine_.fixed_disks;
  // The vector table may be read as it stands, a byte at a time.
  if (linear < 0x400) {
    const FarPointer at = vectors_[linear / 4];
    const uint16_t word = linear % 4 < 2 ? at.offset : at.segment;
    return linear % 2 == 0 ? LowByte(word) : HighByte(word);
  }
  Unexpected("memory outside the fixed-disk count and the vector table");
  return 0;
}

// Every call goes into the log; a break scheduled for an INT 21h call
// arrives with it.
void Session::Log(const Call& call) {
  calls_.push_back(call);
  if (call.kind == Call::Kind::kPeek || call.vector != 0x21) return;
  ++dos_calls_;
  if (machine_.faults.break_at_call == dos_calls_) break_waiting_ = true;
}

// Whether handle (1 or 2) is a character device: for standard output the
// machine may say, otherwise the world outside does.
bool Session::IsCharacterDevice(uint16_t handle) {
  if (handle == dos::kStdout && machine_.console) return *machine_.console;
  return world_ != nullptr && world_->IsCharacterDevice(handle);
}

// Whether DOS notices a waiting keyboard break as this call begins. It never
// looks in the end of the program and in what it serves without looking at
// the keyboard: the vector pair and the PSP's address. With BREAK ON it
// looks in every other function; with BREAK OFF only in console I/O. A break
// scheduled for a line arrives with the write that completes that line; one
// from the world outside waits for the next call.
bool Session::BreakArrives(const Regs& r, uint16_t ds) {
  const uint8_t function = HighByte(r.ax);
  if (function == 0x25 || function == 0x35 || function == 0x4C || function == 0x62) return false;
  if (world_ && world_->TakeBreak()) break_waiting_ = true;
  if (!break_waiting_ && function == 0x40 && r.bx == dos::kStdout && stdout_.break_scheduled()) {
    const FaultyStdout::Offer offer = stdout_.Consider(r.cx);
    if (!offer.refused &&
        stdout_.CompletesBreakLine(cpu_->ProgramBytes(ds, r.dx, offer.room), offer.room)) {
      stdout_.BreakDelivered();
      break_waiting_ = true;
    }
  }
  if (!break_waiting_) return false;
  const bool console_io =
      (function >= 0x01 && function <= 0x0C) ||
      ((function == 0x3F || function == 0x40) && (r.bx == dos::kStdout || r.bx == dos::kStderr) &&
       IsCharacterDevice(r.bx));
  if (!machine_.break_on && !console_io) return false;
  break_waiting_ = false;
  return true;
}

// DOS acts on a break: it echoes it, and the program's INT 23h handler
// decides whether the interrupted call goes on; DOS's own ends the program.
// Either way DOS ends it with errorlevel 0.
bool Session::CallBreakHandler(Regs& r) {
  EchoBreak();
  if (vectors_[0x23] == VectorStub(0x23)) {
    EndProgram(0);
    return false;
  }
  const HandlerReturn back = cpu_->CallBreakHandler(vectors_[0x23], r);
  if (ended()) return false;
  if (back.flags_left && machine::Carry(back.regs)) {
    EndProgram(0);
    return false;
  }
  r = back.regs;  // the call starts again with the registers the handler returned
  return true;
}

// ^C CR LF on the console, which for the simulated PC is standard output
// when that is a character device; into a file DOS writes nothing. The echo
// is DOS's, past the faults of the program's writes, but it counts as output.
void Session::EchoBreak() {
  if (!IsCharacterDevice(dos::kStdout)) return;
  static constexpr char kEcho[] = "^C\r\n";
  WriteResult result = WriteResult::Accepted(sizeof kEcho - 1);
  if (world_) result = world_->Write(dos::kStdout, kEcho, sizeof kEcho - 1);
  if (result.failed) return;
  out_.append(kEcho, result.value);
  stdout_.Passed(kEcho, result.value);
}

// Hands device error n to the program's INT 24h handler and does what it
// answers: the action (ignore or fail) for the call to carry out, or
// nothing when the run has ended (abort, or a handler the harness stops).
std::optional<uint8_t> Session::RaiseCriticalError(uint8_t device_error, uint8_t kind,
                                                   uint8_t drive) {
  if (vectors_[0x24] == VectorStub(0x24)) {
    Unexpected("critical error with DOS's own INT 24h handler, which would ask the user");
    return std::nullopt;
  }
  // DI's high byte is undefined; a hostile DOS leaves something there.
  const uint16_t di = static_cast<uint16_t>(device_error | (options_.hostile ? 0xA500 : 0));
  const uint16_t ax = static_cast<uint16_t>(kind << 8 | drive);
  for (int asked = 1;; ++asked) {
    const HandlerReturn back = cpu_->CallCriticalHandler(vectors_[0x24], ax, di, kBlockDevice);
    if (ended()) return std::nullopt;
    const uint8_t action = LowByte(back.regs.ax);
    switch (action) {
      case kCriticalIgnore:
      case kCriticalFail:
        return action;
      case kCriticalAbort:
        EndProgram(0);  // as INT 21h/4Ch would, without the program's own status
        return std::nullopt;
      case kCriticalRetry:
        if (asked < kRetryLimit) continue;
        Fail(kStatusHang, "the INT 24h handler asked " + std::to_string(kRetryLimit) +
                              " times to retry a device that stays broken" + cpu_->Location());
        return std::nullopt;
    }
    Unexpected("INT 24h handler answered AL=" + Hex2(action));
    return std::nullopt;
  }
}

// A query about drive BL (1 = A:): the machine's answer for that letter,
// or the critical error raised instead.
void Session::AnswerLetterQuery(DosAnswer LetterAnswers::*query, Regs& r) {
  const uint8_t drive = LowByte(r.bx);
  if (drive < 1 || drive > 26) {
    Unexpected("drive number outside 1..26");
    return;
  }
  const DosAnswer& answer = machine_.letters[drive - 1].*query;
  if (!answer.critical) {
    r.ax = answer.ax;
    r.dx = answer.dx;
    SetCarry(r, answer.carry);
    return;
  }
  const auto action =
      RaiseCriticalError(*answer.critical, kQueryError, static_cast<uint8_t>(drive - 1));
  if (!action) return;
  if (*action == kCriticalIgnore) {
    // The call goes on as if the device had answered, with nothing to say.
    r.ax = 0;
    r.dx = 0;
    SetCarry(r, false);
    return;
  }
  r.ax = dos::kErrorFailOnInt24;
  SetCarry(r, true);
}

// CX bytes of data through the faults of standard output to the world.
void Session::WriteStdout(Regs& r, const char* data) {
  const FaultyStdout::Offer offer = stdout_.Consider(r.cx);
  if (offer.refused) {
    stdout_.Refused();
    r.ax = offer.code;
    if (offer.critical) {
      const auto action = RaiseCriticalError(*offer.critical, kWriteError, kStdoutDrive);
      if (!action) return;
      if (*action == kCriticalIgnore) {
        SetCarry(r, false);
        r.ax = r.cx;  // DOS reports the bytes as written; they are lost
        return;
      }
      r.ax = dos::kErrorFailOnInt24;
    }
    SetCarry(r, true);
    return;
  }
  // A break due inside these bytes: a character device takes the bytes
  // before it, and DOS notices it there, between two characters; a file
  // takes them all and the break waits for a call that looks.
  const std::optional<uint16_t> before_break = stdout_.BytesBeforeBreak(offer.room);
  const bool cut = before_break && IsCharacterDevice(dos::kStdout);
  const uint16_t room = cut ? *before_break : offer.room;
  WriteResult result = WriteResult::Accepted(room);
  if (world_ && room > 0) result = world_->Write(dos::kStdout, data, room);
  if (!result.failed) {
    out_.append(data, result.value);
    stdout_.Passed(data, result.value);
  }
  if (before_break) {
    stdout_.BreakDelivered();
    cut_by_break_ = cut;
    break_waiting_ = !cut;
  }
  r.ax = result.value;
  SetCarry(r, result.failed);
}

void Session::WriteStderr(Regs& r, const char* data) {
  WriteResult result = WriteResult::Accepted(r.cx);
  if (world_) result = world_->Write(dos::kStderr, data, r.cx);
  if (!result.failed) err_.append(data, result.value);
  r.ax = result.value;
  SetCarry(r, result.failed);
}

// A hostile machine's answer leaves SI changed, and DI and ES too unless
// they hold the answer's pointer (INT 13h/08h: ES:DI; INT 21h/35h: ES:BX).
// The values differ from call to call.
void Session::Disturb(uint8_t vector, Regs& r) const {
  const uint16_t noise = static_cast<uint16_t>(0x9E37u * calls_.size() + 0x5A5Au);
  const bool es_di_answer = vector == 0x13;
  const bool es_answer = vector == 0x21 && HighByte(calls_.back().in.ax) == 0x35;
  r.si = noise;
  if (!es_di_answer) r.di = static_cast<uint16_t>(noise ^ 0xD1D1);
  if (!es_di_answer && !es_answer) r.es = static_cast<uint16_t>(noise ^ 0xE5E5);
}

void Session::Unexpected(const std::string& why) {
  Fail(kStatusUnexpected, "unexpected " + Describe(calls_.back()) + ": " + why + cpu_->Location());
}

}  // namespace sim
