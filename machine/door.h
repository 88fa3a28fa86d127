// The one door to the machine. Everything above this header is portable C++
// that runs unchanged on real-mode DOS and against the simulated PC; only the
// two implementations of these calls (machine/dos and machine/sim) touch
// registers, memory outside the program or the operating system.
//
// On the host a call of this door may end the program instead of returning:
// when the simulated PC has ended it (INT 21h/4Ch, DOS acting on a break or
// on an INT 24h "abort", the harness stopping the run), the call throws
// sim::ProgramEnded, which unwinds through the core to Session::Run. The
// core is built for that: it holds nothing that needs unwinding (no
// destructors, no resources to give back) and catches nothing.
#pragma once

#include <cstdint>

namespace machine {

// Register image for one interrupt call: loaded before the INT, stored back
// after it. DS is always the program's own segment and is not part of it.
struct Regs {
  uint16_t ax;
  uint16_t bx;
  uint16_t cx;
  uint16_t dx;
  uint16_t si;
  uint16_t di;
  uint16_t es;
  uint16_t flags;  // only the carry flag is meaningful on return
};
static_assert(sizeof(Regs) == 16, "Regs is laid out as the glove box expects");

constexpr uint16_t kCarryFlag = 0x0001;

constexpr bool Carry(const Regs& regs) {
  return (regs.flags & kCarryFlag) != 0;
}
constexpr uint8_t HighByte(uint16_t word) {
  return static_cast<uint8_t>(word >> 8);
}
constexpr uint8_t LowByte(uint16_t word) {
  return static_cast<uint8_t>(word & 0xFF);
}

// --- Each side provides these ---

// Issues INT vector with the registers in regs and stores the registers and
// the carry flag back into regs. Hardware interrupts are enabled on return.
// The BIOS and the CD-ROM extensions are asked this way; DOS through DosCall.
void Interrupt(uint8_t vector, Regs& regs);

// INT 13h function 08h, the drive-parameter question, for the BIOS drive
// number in drive's low byte: AX = 0800h, DL = that number, every other
// register 0 (ES:DI 0000:0000 too, for BIOSes that return it unchanged).
// The report asks it of every drive number, 256 times, and most numbers
// fail: a failure (carry set) returns the BIOS status, AH, and stores
// nothing; an answer is stored into DriveAnswer as Interrupt stores its
// registers and returns kDriveAnswered, whose low byte is 0. Interrupts are
// enabled on return.
constexpr uint16_t kDriveAnswered = 0x100;
uint16_t DriveParameters(uint16_t drive);
// The registers of the last DriveParameters call that answered.
extern Regs DriveAnswer;

// Interrupt with DS:DX pointing at data (DX is set here), for the DOS
// functions that read a buffer of the program's. DosCall's.
void InterruptWithData(uint8_t vector, Regs& regs, const char* data);

// Reads one byte of real-mode memory at segment:offset.
uint8_t PeekByte(uint16_t segment, uint16_t offset);

// Takes over the keyboard-break (INT 23h) and critical-error (INT 24h)
// handling for the run; GiveBackHandlers restores what was there before.
// INT 23h's vector is read and set in the vector table itself, before the
// first DOS call and after the last, since some kernels look for a waiting
// break as any call begins; INT 24h's with INT 21h/35h and 25h.
void TakeOverHandlers();
void GiveBackHandlers();

// True once a keyboard break has arrived; it stays set.
bool BreakPending();

// What a keyboard break that DOS acts on does from now on. nullptr: the
// INT 23h handler only notes it (BreakPending) and DOS carries on with the
// call it noticed it in, from that call's start. Otherwise the handler ends
// the run from inside that call: end winds the program up (WindUp, never
// Exit) and returns the exit status, and the handler returns to DOS with
// AX = 4Ch and that status, so that the call DOS starts again is INT
// 21h/4Ch; the program's own code is not taken up again. While end runs, a
// further break is only noted.
using BreakEnd = uint8_t (*)();
void SetBreakEnd(BreakEnd end);

// The device error number (0..31) of a critical error raised since the last
// call of this function, or -1 when there was none. The call that raised it
// returned failed (carry set), or as if it had worked before DOS 3.10;
// DosCall turns it into the call's error code.
int16_t TakeCriticalError();

// Ends the program with the exit status (INT 21h/4Ch); never returns.
[[noreturn]] void Exit(uint8_t status);

// --- The one road to DOS, the same on both sides (machine/dos_call.cpp) ---

// A critical device error n raised during a DOS call makes the call fail
// with 150 + n, or 65535 for the functions below 39h, which DOS had before
// it had error codes.
constexpr uint16_t kCriticalErrorBase = 150;
constexpr uint16_t kCriticalErrorOldFunction = 0xFFFF;

// INT 21h with regs (and DS:DX pointing at data unless it is nullptr); a
// critical error raised during the call makes it fail as above, and one
// raised before it is not this call's.
void DosCall(Regs& regs, const char* data = nullptr);

}  // namespace machine
