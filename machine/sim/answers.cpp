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

// The handle DOS gives a duplicate: the first after the five every program
// starts with.
constexpr uint16_t kDuplicateHandle = 5;

}  // namespace

// Each answer takes the session it answers for; Interrupt and PeekByte,
// below, are the way in.
struct Session::Answers {
  // INT 11h: the equipment word.
  static void Int11(Session& pc, Regs& r) { r.ax = pc.machine_.equipment; }

  static void Int13(Session& pc, Regs& r) {
    // clang-format off
    switch (HighByte(r.ax)) {
      case 0x08: Int13_08(pc, r); return;
    }
    // clang-format on
    Unexpected(pc, "BIOS disk function other than 08h");
  }

  // INT 13h/08h: drive parameters of drive DL.
  static void Int13_08(Session& pc, Regs& r) {
    const BiosAnswer& answer = pc.machine_.bios[LowByte(r.dx)];
    r.ax = answer.ax;
    r.bx = answer.bx;
    r.cx = answer.cx;
    r.dx = answer.dx;
    r.es = answer.es;
    r.di = answer.di;
    SetCarry(r, answer.carry);
  }

  // INT 20h: the end of a program, as a .COM's RET to its PSP reaches it;
  // DOS closes its handles as at INT 21h/4Ch.
  static void Int20(Session& pc, Regs& r) {
    CloseHandlesAtTheEnd(pc, r);
    pc.EndProgram(0);
  }

  static void Int21(Session& pc, Regs& r, uint16_t ds) {
    // DOS acts on a break as a call begins, or inside a write to a character
    // device once some of its bytes are out; a call whose break the program's
    // handler let go on starts again from its first byte, with the registers
    // the handler left.
    for (;;) {
      const Regs entry = r;
      if (!BreakArrives(pc, r, ds)) {
        Answer21(pc, r, ds);
        if (!pc.state_.cut_by_break) return;
        pc.state_.cut_by_break = false;
        r = entry;
      }
      if (!CallBreakHandler(pc, r)) return;
    }
  }

  static void Answer21(Session& pc, Regs& r, uint16_t ds) {
    // clang-format off
    switch (HighByte(r.ax)) {
      case 0x09: Int21_09(pc, r, ds); return;
      case 0x25: Int21_25(pc, r, ds); return;
      case 0x30: Int21_30(pc, r); return;
      case 0x35: Int21_35(pc, r); return;
      case 0x3E: Int21_3E(pc, r); return;
      case 0x40: Int21_40(pc, r, ds); return;
      case 0x44: Int21_44(pc, r); return;
      case 0x45: Int21_45(pc, r); return;
      case 0x4C: Int21_4C(pc, r); return;
      case 0x62: Int21_62(pc, r); return;
      case 0x68: Int21_68(pc, r); return;
    }
    // clang-format on
    Unexpected(pc, "DOS function the program has no use for");
  }

  // INT 21h/09h: the "$"-terminated string at DS:DX to standard output.
  static void Int21_09(Session& pc, Regs& r, uint16_t ds) {
    const uint16_t longest = static_cast<uint16_t>(0xFFFF - r.dx);
    const char* text = pc.cpu_->ProgramBytes(ds, r.dx, longest);
    const void* dollar = std::memchr(text, '$', longest);
    if (dollar == nullptr) {
      Unexpected(pc, "string without its closing $");
      return;
    }
    Regs write = r;
    write.cx = static_cast<uint16_t>(static_cast<const char*>(dollar) - text);
    WriteStdout(pc, write, text);
    r.ax = static_cast<uint16_t>((r.ax & 0xFF00) | '$');
  }

  // INT 21h/25h: vector AL := DS:DX.
  static void Int21_25(Session& pc, Regs& r, uint16_t ds) {
    const uint8_t vector = LowByte(r.ax);
    pc.state_.vectors[vector] = FarPointer{ds, r.dx};
    VectorSet(pc, vector);
  }

  // Vector has been set, through DOS or in the table itself.
  static void VectorSet(Session& pc, uint8_t vector) {
    const FarPointer to = pc.state_.vectors[vector];
    // While the break handler is the program's, a break of the world outside
    // belongs to the program.
    if (vector == 0x23 && pc.world_) {
      if (to == VectorStub(0x23)) {
        pc.world_->ReleaseBreaks();
      } else {
        pc.world_->CatchBreaks();
      }
    }
    if ((vector == 0x23 || vector == 0x24) && to != VectorStub(vector))
      pc.state_.handlers_taken = true;
  }

  // INT 21h/30h: the machine's version (AL major, AH minor), MS-DOS's OEM
  // number.
  static void Int21_30(Session& pc, Regs& r) {
    r.ax = static_cast<uint16_t>(LowByte(pc.machine_.dos_version) << 8 |
                                 HighByte(pc.machine_.dos_version));
    r.bx = 0xFF00;
    r.cx = 0;
  }

  // INT 21h/35h: ES:BX := vector AL.
  static void Int21_35(Session& pc, Regs& r) {
    const FarPointer at = pc.state_.vectors[LowByte(r.ax)];
    r.es = at.segment;
    r.bx = at.offset;
  }

  // INT 21h/3Eh: closes handle BX, standard output or its duplicate; DOS
  // puts the file on the disk first, and the handle is closed however
  // that went.
  static void Int21_3E(Session& pc, Regs& r) {
    if (r.bx == kDuplicateHandle && pc.state_.duplicate_open) {
      pc.state_.duplicate_open = false;
    } else if (r.bx == dos::kStdout) {
      if (StdoutClosed(pc, r)) return;
      pc.state_.stdout_closed = true;
    } else {
      Unexpected(pc, "close of a handle other than standard output or its duplicate");
      return;
    }
    FlushStdout(pc, r);
  }

  // INT 21h/40h: CX bytes at DS:DX to handle BX.
  static void Int21_40(Session& pc, Regs& r, uint16_t ds) {
    if (r.bx != dos::kStdout && r.bx != dos::kStderr) {
      Unexpected(pc, "write to a handle other than 1 or 2");
      return;
    }
    if (StdoutClosed(pc, r)) return;
    const char* data = pc.cpu_->ProgramBytes(ds, r.dx, r.cx);
    if (r.bx == dos::kStdout) {
      WriteStdout(pc, r, data);
    } else {
      WriteStderr(pc, r, data);
    }
  }

  static void Int21_44(Session& pc, Regs& r) {
    if (LowByte(r.ax) == 0x00) {
      Int21_4400(pc, r);
      return;
    }
    // The queries about drive BL (1 = A:): is it removable, is it remote.
    for (const LetterQuery& query : kLetterQueries) {
      if (r.ax == query.function) {
        AnswerLetterQuery(pc, query.answer, r);
        return;
      }
    }
    Unexpected(pc, "IOCTL request the program has no use for");
  }

  // INT 21h/4400h: device information of handle BX.
  static void Int21_4400(Session& pc, Regs& r) {
    if (r.bx != dos::kStdout && r.bx != dos::kStderr) {
      Unexpected(pc, "device information of a handle the program never had");
      return;
    }
    if (StdoutClosed(pc, r)) return;
    // The console output device, or a file on the drive standard output is on.
    r.dx = IsCharacterDevice(pc, r.bx) ? (dos::kDeviceIsCharacter | dos::kDeviceIsConsoleOutput)
                                       : kStdoutDrive;
    SetCarry(r, false);
  }

  // INT 21h/45h: AX := a second handle for handle BX, standard output.
  static void Int21_45(Session& pc, Regs& r) {
    if (r.bx != dos::kStdout || pc.state_.duplicate_open) {
      Unexpected(pc, "duplicate of a handle other than standard output, or a second one");
      return;
    }
    if (StdoutClosed(pc, r)) return;
    pc.state_.duplicate_open = true;
    r.ax = kDuplicateHandle;
    SetCarry(r, false);
  }

  // INT 21h/4Ch: the end of the program with status AL.
  static void Int21_4C(Session& pc, Regs& r) {
    CloseHandlesAtTheEnd(pc, r);
    pc.EndProgram(LowByte(r.ax));
  }

  // As it ends the program DOS closes the handles it left open, so it puts
  // standard output's file on the disk unless the program closed it; a
  // critical error there goes to the INT 24h handler in place, by now
  // DOS's own, and a plain error is lost.
  static void CloseHandlesAtTheEnd(Session& pc, const Regs& r) {
    if (pc.state_.stdout_closed) return;
    Regs flush = r;
    FlushStdout(pc, flush);
  }

  // INT 21h/62h: BX := the program's PSP.
  static void Int21_62(Session&, Regs& r) { r.bx = kProgramSegment; }

  // INT 21h/68h (DOS 3.30 on): puts handle BX's file, standard output, on
  // the disk. An older DOS does not have it.
  static void Int21_68(Session& pc, Regs& r) {
    if (pc.machine_.dos_version < kDosVersionCommit) {
      LackedFunction(r);
      return;
    }
    if (r.bx != dos::kStdout) {
      Unexpected(pc, "commit of a handle other than standard output");
      return;
    }
    if (StdoutClosed(pc, r)) return;
    FlushStdout(pc, r);
  }

  // What DOS does with a function it does not have: AL = 0, and the carry
  // flag left as the caller had it, so that the call reads as done.
  static void LackedFunction(Regs& r) { r.ax &= 0xFF00; }

  // A call on handle 1 once the program closed it fails as DOS fails a
  // handle it does not know: true when r is that answer.
  static bool StdoutClosed(Session& pc, Regs& r) {
    if (r.bx != dos::kStdout || !pc.state_.stdout_closed) return false;
    r.ax = dos::kErrorInvalidHandle;
    SetCarry(r, true);
    return true;
  }

  // DOS puts what it holds of standard output's file on the disk (INT
  // 21h/68h, the close of a handle, the end of the program), and the carry
  // flag and AX say how it went. On a disk that failed under the file
  // (stdout_flush_error) every try fails alike: what DOS could not write
  // stays waiting, as on the FreeDOS kernel and on MS-DOS.
  static void FlushStdout(Session& pc, Regs& r) {
    SetCarry(r, false);
    const auto& fault = pc.machine_.faults.stdout_flush_error;
    if (!fault || IsCharacterDevice(pc, dos::kStdout) || pc.state_.out.size() < fault->at_byte) {
      return;
    }
    pc.state_.flush_failed = true;
    const StdoutFlushError& error = *fault;
    if (!error.critical) {
      r.ax = error.code;
      SetCarry(r, true);
      return;
    }
    const auto action = RaiseCriticalError(pc, *error.critical, kWriteError, kStdoutDrive);
    if (action == kCriticalFail) {
      r.ax = dos::kErrorFailOnInt24;
      SetCarry(r, true);
    }
  }

  static void Int2F(Session& pc, Regs& r) {
    // clang-format off
    switch (r.ax) {
      case 0x1500: Int2F_1500(pc, r); return;
    }
    // clang-format on
    Unexpected(pc, "multiplex function other than 1500h");
  }

  // INT 2Fh/1500h: how many CD-ROM letters (BX) from which one (CX, 0 = A:).
  static void Int2F_1500(Session& pc, Regs& r) {
    r.bx = pc.machine_.cdrom_bx;
    if (pc.machine_.cdrom_cx) r.cx = *pc.machine_.cdrom_cx;
  }

  // Every call goes into the log; a break scheduled for an INT 21h call
  // arrives with it.
  static void Log(Session& pc, const Call& call) {
    pc.state_.calls.push_back(call);
    if (call.kind == Call::Kind::kPeek || call.vector != 0x21) return;
    ++pc.state_.dos_calls;
    if (pc.machine_.faults.break_at_call == pc.state_.dos_calls) pc.state_.break_waiting = true;
  }

  // Whether handle (1 or 2) is a character device: for standard output the
  // machine may say, otherwise the world outside does.
  static bool IsCharacterDevice(Session& pc, uint16_t handle) {
    if (handle == dos::kStdout && pc.machine_.console) return *pc.machine_.console;
    return pc.world_ != nullptr && pc.world_->IsCharacterDevice(handle);
  }

  // Whether function looks for a waiting break as it begins, with BREAK ON,
  // as the machine's kernel has it. FreeDOS's never looks in the end of the
  // program and in what it serves without looking at the keyboard: the
  // vector pair and the PSP's address.
  static bool LooksWithBreakOn(const Session& pc, uint8_t function) {
    switch (pc.machine_.habits.break_calls) {
      case BreakCalls::kFreeDos:
        return function != 0x25 && function != 0x35 && function != 0x4C && function != 0x62;
      case BreakCalls::kMicrosoft:
        return function > 0x0C && function != 0x33 && function != 0x50 && function != 0x51 &&
               function != 0x62;
      case BreakCalls::kEdr:
        break;
    }
    return true;
  }

  // Whether a write to handle looks for a break only now and then, between
  // its characters, and not as it begins (WriteStdout).
  static bool LooksWithinOnly(Session& pc, uint8_t function, uint16_t handle) {
    return function == 0x40 && handle == dos::kStdout &&
           pc.machine_.habits.console_break_every > 1 && IsCharacterDevice(pc, handle);
  }

  // Whether DOS notices a waiting keyboard break as this call begins: with
  // BREAK ON in the calls the kernel looks in, with BREAK OFF only in console
  // I/O. A break scheduled for a line arrives with the write that completes
  // that line; one from the world outside waits for the next call.
  static bool BreakArrives(Session& pc, const Regs& r, uint16_t ds) {
    const uint8_t function = HighByte(r.ax);
    if (pc.world_ && pc.world_->TakeBreak()) pc.state_.break_waiting = true;
    if (!pc.state_.break_waiting && function == 0x40 && r.bx == dos::kStdout &&
        pc.stdout_.break_scheduled()) {
      const FaultyStdout::Offer offer = pc.stdout_.Consider(r.cx);
      if (!offer.refused &&
          pc.stdout_.CompletesBreakLine(pc.cpu_->ProgramBytes(ds, r.dx, offer.room), offer.room)) {
        pc.stdout_.BreakDelivered();
        pc.state_.break_waiting = true;
      }
    }
    if (!pc.state_.break_waiting) return false;
    const bool looks = pc.machine_.break_on && LooksWithBreakOn(pc, function);
    const bool console_io =
        (function >= 0x01 && function <= 0x0C) ||
        ((function == 0x3F || function == 0x40) && (r.bx == dos::kStdout || r.bx == dos::kStderr) &&
         IsCharacterDevice(pc, r.bx) && !LooksWithinOnly(pc, function, r.bx));
    if (!looks && !console_io) return false;
    pc.state_.break_waiting = false;
    return true;
  }

  // DOS acts on a break: it echoes it, and the program's INT 23h handler
  // decides whether the interrupted call goes on; DOS's own ends the program.
  // Either way DOS ends it with errorlevel 0.
  static bool CallBreakHandler(Session& pc, Regs& r) {
    EchoBreak(pc);
    if (pc.state_.vectors[0x23] == VectorStub(0x23)) {
      pc.EndProgram(0);
      return false;
    }
    const HandlerReturn back = pc.cpu_->CallBreakHandler(pc.state_.vectors[0x23], r);
    if (pc.ended()) return false;
    if (back.flags_left && machine::Carry(back.regs)) {
      pc.EndProgram(0);
      return false;
    }
    r = back.regs;  // the call starts again with the registers the handler returned
    return true;
  }

  // ^C CR LF on the console, which for the simulated PC is standard output
  // when that is a character device, so that a kernel that writes it to the
  // console writes nothing into a file; one that writes it to standard
  // output writes it there too, after the bytes the file has taken. The echo
  // is DOS's, past the faults of the program's writes, but it counts as
  // output.
  static void EchoBreak(Session& pc) {
    if (pc.machine_.habits.break_echo == BreakEcho::kConsole &&
        !IsCharacterDevice(pc, dos::kStdout)) {
      return;
    }
    static constexpr char kEcho[] = "^C\r\n";
    WriteResult result = WriteResult::Accepted(sizeof kEcho - 1);
    if (pc.world_) result = pc.world_->Write(dos::kStdout, kEcho, sizeof kEcho - 1);
    if (result.failed) return;
    pc.state_.out.append(kEcho, result.value);
    pc.stdout_.Passed(kEcho, result.value);
  }

  // Hands device error n to the program's INT 24h handler and does what it
  // answers: the action (ignore or fail) for the call to carry out, or
  // nothing when the run has ended (abort, or a handler the harness stops).
  static std::optional<uint8_t> RaiseCriticalError(Session& pc, uint8_t device_error, uint8_t kind,
                                                   uint8_t drive) {
    if (pc.state_.vectors[0x24] == VectorStub(0x24)) {
      Unexpected(pc, "critical error with DOS's own INT 24h handler, which would ask the user");
      return std::nullopt;
    }
    // DI's high byte is undefined; a hostile DOS leaves something there.
    const uint16_t di = static_cast<uint16_t>(device_error | (pc.options_.hostile ? 0xA500 : 0));
    const uint16_t ax = static_cast<uint16_t>(kind << 8 | drive);
    for (int asked = 1;; ++asked) {
      const HandlerReturn back =
          pc.cpu_->CallCriticalHandler(pc.state_.vectors[0x24], ax, di, kBlockDevice);
      if (pc.ended()) return std::nullopt;
      const uint8_t action = LowByte(back.regs.ax);
      switch (action) {
        case kCriticalFail:
          if (pc.machine_.dos_version < kDosVersionFailAnswer) break;
          return action;
        case kCriticalIgnore:
          return action;
        case kCriticalAbort:
          pc.EndProgram(0);  // as INT 21h/4Ch would, without the program's own status
          return std::nullopt;
        case kCriticalRetry:
          if (asked < kRetryLimit) continue;
          pc.Fail(kStatusHang, "the INT 24h handler asked " + std::to_string(kRetryLimit) +
                                   " times to retry a device that stays broken" +
                                   pc.cpu_->Location());
          return std::nullopt;
      }
      Unexpected(pc,
                 "INT 24h handler answered AL=" + Hex2(action) +
                     (action == kCriticalFail ? ", \"fail\", which DOS before 3.10 lacks" : ""));
      return std::nullopt;
    }
  }

  // A query about drive BL (1 = A:): the machine's answer for that letter,
  // or the critical error raised instead.
  static void AnswerLetterQuery(Session& pc, DosAnswer LetterAnswers::*query, Regs& r) {
    const uint8_t drive = LowByte(r.bx);
    if (drive < 1 || drive > 26) {
      Unexpected(pc, "drive number outside 1..26");
      return;
    }
    const DosAnswer& answer = pc.machine_.letters[drive - 1].*query;
    if (!answer.critical) {
      r.ax = answer.ax;
      r.dx = answer.dx;
      SetCarry(r, answer.carry);
      return;
    }
    const auto action =
        RaiseCriticalError(pc, *answer.critical, kQueryError, static_cast<uint8_t>(drive - 1));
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
  static void WriteStdout(Session& pc, Regs& r, const char* data) {
    const FaultyStdout::Offer offer = pc.stdout_.Consider(r.cx);
    if (offer.refused) {
      pc.stdout_.Refused();
      r.ax = offer.code;
      if (offer.critical) {
        const auto action = RaiseCriticalError(pc, *offer.critical, kWriteError, kStdoutDrive);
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
    // A break due inside these bytes, or one waiting that this write did
    // not look for as it began: a character device takes the bytes before
    // the first character DOS looks at from there on, and DOS notices it
    // there; a file takes them all and the break waits for a call that looks.
    const bool device = IsCharacterDevice(pc, dos::kStdout);
    std::optional<uint16_t> before_break = pc.stdout_.BytesBeforeBreak(offer.room);
    if (device && pc.state_.break_waiting) before_break = 0;
    std::optional<uint16_t> noticed;
    if (before_break && device) {
      const uint32_t every = pc.machine_.habits.console_break_every;
      const uint32_t at = pc.stdout_.accepted() + *before_break;
      const uint32_t looks = (at + every - 1) / every * every - pc.stdout_.accepted();
      if (looks < offer.room) noticed = static_cast<uint16_t>(looks);
    }
    const bool cut = noticed.has_value();
    const uint16_t room = cut ? *noticed : offer.room;
    WriteResult result = WriteResult::Accepted(room);
    if (pc.world_ && room > 0) result = pc.world_->Write(dos::kStdout, data, room);
    if (!result.failed) {
      pc.state_.out.append(data, result.value);
      pc.stdout_.Passed(data, result.value);
    }
    if (before_break) {
      pc.stdout_.BreakDelivered();
      pc.state_.cut_by_break = cut;
      pc.state_.break_waiting = !cut;
    }
    r.ax = result.value;
    SetCarry(r, result.failed);
  }

  static void WriteStderr(Session& pc, Regs& r, const char* data) {
    WriteResult result = WriteResult::Accepted(r.cx);
    if (pc.world_) result = pc.world_->Write(dos::kStderr, data, r.cx);
    if (!result.failed) pc.state_.err.append(data, result.value);
    r.ax = result.value;
    SetCarry(r, result.failed);
  }

  // A hostile machine's answer leaves SI changed, and DI and ES too unless
  // they hold the answer's pointer (INT 13h/08h: ES:DI; INT 21h/35h: ES:BX).
  // The values differ from call to call.
  static void Disturb(const Session& pc, uint8_t vector, Regs& r) {
    const uint16_t noise = static_cast<uint16_t>(0x9E37u * pc.state_.calls.size() + 0x5A5Au);
    const bool es_di_answer = vector == 0x13;
    const bool es_answer = vector == 0x21 && HighByte(pc.state_.calls.back().in.ax) == 0x35;
    r.si = noise;
    if (!es_di_answer) r.di = static_cast<uint16_t>(noise ^ 0xD1D1);
    if (!es_di_answer && !es_answer) r.es = static_cast<uint16_t>(noise ^ 0xE5E5);
  }

  static void Unexpected(Session& pc, const std::string& why) {
    pc.Fail(kStatusUnexpected,
            "unexpected " + Describe(pc.state_.calls.back()) + ": " + why + pc.cpu_->Location());
  }
};

void Session::Interrupt(uint8_t vector, Regs& r, uint16_t ds) {
  Call call;
  call.kind =
      vector == 0x21 && HighByte(r.ax) == 0x40 ? Call::Kind::kWrite : Call::Kind::kInterrupt;
  call.vector = vector;
  call.in = r;
  Answers::Log(*this, call);
  // clang-format off
  switch (vector) {
    case 0x11: Answers::Int11(*this, r); break;
    case 0x13: Answers::Int13(*this, r); break;
    case 0x20: Answers::Int20(*this, r); break;
    case 0x21: Answers::Int21(*this, r, ds); break;
    case 0x2F: Answers::Int2F(*this, r); break;
    default:
      Answers::Unexpected(*this, "interrupt the simulated PC does not serve");
  }
  // clang-format on
  if (options_.hostile && !ended()) Answers::Disturb(*this, vector, r);
}

uint8_t Session::PeekByte(uint16_t segment, uint16_t offset) {
  Call call;
  call.kind = Call::Kind::kPeek;
  call.segment = segment;
  call.offset = offset;
  Answers::Log(*this, call);
  const uint32_t linear = Linear({segment, offset});
  // 0040:0075 and 0000:0475 are the same byte of the BIOS data area.
  if (linear == 0x475) return machine_.fixed_disks;
  // The vector table may be read as it stands, a byte at a time.
  if (linear < 0x400) {
    const FarPointer at = state_.vectors[linear / 4];
    const uint16_t word = linear % 4 < 2 ? at.offset : at.segment;
    return linear % 2 == 0 ? LowByte(word) : HighByte(word);
  }
  Answers::Unexpected(*this, "memory outside the fixed-disk count and the vector table");
  return 0;
}

void Session::PokeByte(uint16_t segment, uint16_t offset, uint8_t value) {
  Call call;
  call.kind = Call::Kind::kPoke;
  call.segment = segment;
  call.offset = offset;
  call.value = value;
  Answers::Log(*this, call);
  const uint32_t linear = Linear({segment, offset});
  if (linear >= 0x400) {
    Answers::Unexpected(*this, "write of memory outside the vector table");
    return;
  }
  FarPointer& at = state_.vectors[linear / 4];
  uint16_t& word = linear % 4 < 2 ? at.offset : at.segment;
  word = linear % 2 == 0 ? static_cast<uint16_t>((word & 0xFF00) | value)
                         : static_cast<uint16_t>((word & 0x00FF) | value << 8);
  Answers::VectorSet(*this, static_cast<uint8_t>(linear / 4));
}

}  // namespace sim
