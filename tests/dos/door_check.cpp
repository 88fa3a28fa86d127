// DOORCHK.COM: the DOS side of the door checked from inside DOS. Every check
// prints "ok: ..." or "FAILED: ..." through InterruptWithData; the exit
// status is the number of failures. Linked with the DOS door and start-up
// alone, no core: its entry is door_check::DosMain (tests/dos/CMakeLists.txt).
#include <cstddef>
#include <cstdint>

#include "machine/bytes.h"
#include "machine/door.h"

extern "C" {
// door_check_isr.s
void door_check_isr();
void door_check_failing_isr();
void door_check_set_vector(uint8_t vector, uint16_t segment, uint16_t offset);
uint16_t door_check_flags();
bool door_check_es_is_ds();
bool door_check_keeps_si_di(uint8_t vector, machine::Regs* regs, const void* entry);

void* memcpy(void* dst, const void* src, size_t n);
void* memmove(void* dst, const void* src, size_t n);
void* memset(void* dst, int c, size_t n);
int memcmp(const void* a, const void* b, size_t n);
}

namespace {

using machine::Regs;

constexpr uint8_t kSpareVector = 0x66;  // one of the user vectors 60h-67h
uint8_t Failures = 0;

uint16_t Offset(const void* p) {
  return static_cast<uint16_t>(reinterpret_cast<uintptr_t>(p));
}

void Print(const char* text) {
  uint16_t length = 0;
  while (text[length] != '\0') ++length;
  Regs regs = {};
  regs.ax = 0x4000;
  regs.bx = 1;
  regs.cx = length;
  machine::InterruptWithData(0x21, regs, text);
  // A short or failed write is itself a failure; it cannot be printed.
  if (machine::Carry(regs) || regs.ax != length) ++Failures;
}

void Check(bool good, const char* what) {
  if (!good) ++Failures;
  Print(good ? "ok: " : "FAILED: ");
  Print(what);
  Print("\r\n");
}

Regs Dos(uint16_t ax, uint16_t bx = 0) {
  Regs regs = {};
  regs.ax = ax;
  regs.bx = bx;
  machine::Interrupt(0x21, regs);
  return regs;
}

uint16_t OwnSegment() {
  return Dos(0x6200).bx;
}  // the PSP's, which is ours

void CheckGloveBox() {
  const Regs saved = Dos(0x3500 | kSpareVector);
  Regs set = {};
  set.ax = 0x2500 | kSpareVector;
  set.dx = Offset(reinterpret_cast<const void*>(&door_check_isr));
  machine::Interrupt(0x21, set);

  Regs regs = {0x1231, 0x2342, 0x3453, 0x4564, 0x5675, 0x6786, 0x7897, 0};
  machine::Interrupt(kSpareVector, regs);
  Check(regs.ax == 0x2342 && regs.bx == 0x3453 && regs.cx == 0x4564 && regs.dx == 0x5675 &&
            regs.si == 0x6786 && regs.di == 0x7897 && regs.es == 0x1231,
        "every register goes in and comes back in its own place");
  Check(machine::Carry(regs), "carry set by the service is stored");
  const uint16_t flags = door_check_flags();
  Check((flags & 0x0400) == 0, "direction flag clear after the call");
  Check((flags & 0x0200) != 0, "interrupts enabled after the call");
  Check(door_check_es_is_ds(), "ES equals DS after the call");

  regs = {0x1230, 0, 0, 0, 0, 0, 0, machine::kCarryFlag};
  machine::Interrupt(kSpareVector, regs);
  Check(!machine::Carry(regs), "carry clear from the service is stored");

  // The service dirties every register; compiled code keeps values in SI and
  // DI across calls.
  regs = {0x1230, 0, 0, 0, 0, 0, 0, 0};
  Check(door_check_keeps_si_di(kSpareVector, &regs,
                               reinterpret_cast<const void*>(&machine::Interrupt)),
        "SI and DI survive the call");

  // A vector nothing is behind yet (INT 2Fh before DOS 3) is not called.
  // The glove box looks at a vector when it switches to it: another call
  // comes between.
  door_check_set_vector(kSpareVector, 0, 0);
  Dos(0x3000);
  regs = {0x1500, 0, 0x0102, 0, 0, 0, 0, 0};
  machine::Interrupt(kSpareVector, regs);
  Check(regs.ax == 0x1500 && regs.bx == 0 && regs.cx == 0x0102 && !machine::Carry(regs),
        "a vector of 0000:0000 is not called and the registers stay as they were");

  door_check_set_vector(kSpareVector, saved.es, saved.bx);
}

bool SameRegs(const Regs& a, const Regs& b) {
  return memcmp(&a, &b, sizeof a) == 0;
}

// The drive-parameter entry: INT 13h function 08h with its registers set
// in place, its answer in DriveAnswer. It looks at the vector until it
// finds it set, so a vector of 0000:0000 comes first; then the service
// above (every register moves one place), one that fails after changing
// every register, and the BIOS, as the glove box asks it.
void CheckDriveParameters() {
  const Regs saved = Dos(0x3513);
  const Regs marks = {1, 2, 3, 4, 5, 6, 7, machine::kCarryFlag};
  Regs& answer = machine::DriveAnswer;
  door_check_set_vector(0x13, 0, 0);
  answer = marks;
  uint16_t result = machine::DriveParameters(0x81);
  Check(result == machine::kDriveAnswered &&
            SameRegs(answer, Regs{0x0800, 0, 0, 0x0081, 0, 0, 0, answer.flags}) &&
            !machine::Carry(answer),
        "DriveParameters does not call a vector of 0000:0000: its registers are the answer");

  const uint16_t own = OwnSegment();
  door_check_set_vector(0x13, own, Offset(reinterpret_cast<const void*>(&door_check_isr)));
  answer = marks;
  result = machine::DriveParameters(0x0181);
  Check(result == machine::kDriveAnswered && answer.ax == 0 && answer.bx == 0 &&
            answer.cx == 0x0081 && answer.dx == 0 && answer.si == 0 && answer.di == 0 &&
            answer.es == 0x0800 && !machine::Carry(answer),
        "DriveParameters asks with AX = 0800h, DL = the drive and every other register 0");
  uint16_t flags = door_check_flags();
  Check((flags & 0x0400) == 0 && (flags & 0x0200) != 0 && door_check_es_is_ds(),
        "after DriveParameters DF is clear, interrupts on and ES = DS");

  door_check_set_vector(0x13, own, Offset(reinterpret_cast<const void*>(&door_check_failing_isr)));
  answer = marks;
  result = machine::DriveParameters(0x81);
  flags = door_check_flags();
  Check(result == 0xA5 && SameRegs(answer, marks),
        "a failing DriveParameters returns the status in AH and stores nothing");
  Check((flags & 0x0400) == 0 && (flags & 0x0200) != 0 && door_check_es_is_ds(),
        "after a failing DriveParameters DF is clear, interrupts on and ES = DS");
  Check(door_check_keeps_si_di(0x81, nullptr,
                               reinterpret_cast<const void*>(&machine::DriveParameters)),
        "SI and DI survive a failing DriveParameters");

  door_check_set_vector(0x13, saved.es, saved.bx);
  answer = marks;
  result = machine::DriveParameters(0x80);
  Regs glove = {0x0800, 0, 0, 0x0080, 0, 0, 0, 0};
  machine::Interrupt(0x13, glove);
  const bool same = machine::Carry(glove)
                        ? result == machine::HighByte(glove.ax) && SameRegs(answer, marks)
                        : result == machine::kDriveAnswered && answer.ax == glove.ax &&
                              answer.bx == glove.bx && answer.cx == glove.cx &&
                              answer.dx == glove.dx && answer.di == glove.di &&
                              answer.es == glove.es && !machine::Carry(answer);
  Check(same, "DriveParameters answers as Interrupt(0x13) with those registers");
}

void CheckPeek() {
  static const uint8_t marker = 0xA5;
  const uint16_t own = OwnSegment();
  Check(machine::PeekByte(own, 0) == 0xCD && machine::PeekByte(own, 1) == 0x20,
        "PeekByte reads the PSP's INT 20h through the program's segment");
  Check(machine::PeekByte(own, Offset(&marker)) == marker, "PeekByte reads the program's data");
  const uint8_t count = machine::PeekByte(0x0040, 0x0075);
  Check(count == machine::PeekByte(0x0000, 0x0475), "0040:0075 and 0000:0475 are the same byte");
  Check(count == 2, "DOSBox counts 2 fixed disks at 0040:0075");
}

void CheckHandlers() {
  const Regs oldBreak = Dos(0x3523), oldCritical = Dos(0x3524);
  Check(!machine::BreakPending(), "no break before any");
  Check(machine::TakeCriticalError() == -1, "no critical error before any");

  machine::TakeOverHandlers();
  const Regs ownBreak = Dos(0x3523), ownCritical = Dos(0x3524);
  const uint16_t own = OwnSegment();
  Check(ownBreak.es == own && ownCritical.es == own && ownBreak.bx != ownCritical.bx,
        "INT 23h and 24h point into the program after the take-over");

  Regs regs = {};
  machine::Interrupt(0x23, regs);
  Check(machine::BreakPending(), "INT 23h sets the break flag");
  Check(machine::BreakPending(), "the break flag stays set");

  // "fail" exists from DOS 3.10 on; before it the handler answers "ignore".
  const Regs version = Dos(0x3000);
  const uint8_t major = machine::LowByte(version.ax), minor = machine::HighByte(version.ax);
  const bool fails = major > 3 || (major == 3 && minor >= 10);
  regs = {0x1A00, 0, 0, 0, 0, 0x4502, 0, 0};
  machine::Interrupt(0x24, regs);
  Check(machine::LowByte(regs.ax) == (fails ? 3 : 0),
        fails ? "INT 24h answers fail (AL = 3) from DOS 3.10 on"
              : "INT 24h answers ignore (AL = 0) before DOS 3.10");
  Check(machine::TakeCriticalError() == 2, "INT 24h keeps DI's low byte as the device error");
  Check(machine::TakeCriticalError() == -1, "a critical error is taken only once");
  regs = {0x1A00, 0, 0, 0, 0, 0x001F, 0, 0};
  machine::Interrupt(0x24, regs);
  Check(machine::TakeCriticalError() == 31, "device error 31 comes through");

  machine::GiveBackHandlers();
  machine::GiveBackHandlers();  // the exit path may give back more than once
  const Regs backBreak = Dos(0x3523), backCritical = Dos(0x3524);
  Check(backBreak.es == oldBreak.es && backBreak.bx == oldBreak.bx &&
            backCritical.es == oldCritical.es && backCritical.bx == oldCritical.bx,
        "the old INT 23h and 24h are back after the give-back");
}

// 0, but not a constant to the compiler, which would drop the call.
size_t Zero() {
  static volatile size_t zero = 0;
  return zero;
}

void CheckMemory() {
  char a[8];
  for (int i = 0; i < 8; ++i) a[i] = static_cast<char>('0' + i);
  Check(memmove(a + 2, a, 5) == a + 2 && memcmp(a, "0101234", 7) == 0,
        "memmove copies an overlap upwards");
  for (int i = 0; i < 8; ++i) a[i] = static_cast<char>('0' + i);
  Check(memmove(a, a + 2, 5) == a && memcmp(a, "2345656", 7) == 0,
        "memmove copies an overlap downwards");
  Check(memcpy(a, "abcdefg", 8) == a && memcmp(a, "abcdefg", 8) == 0, "memcpy copies");
  // Words, then the odd byte, each way: every count from 0 to 9 moved by
  // every distance from -3 to 3 must give what a byte at a time gives.
  bool moved = true;
  for (size_t count = 0; count <= 9; ++count) {
    for (int shift = -3; shift <= 3; ++shift) {
      char block[16], expected[16];
      for (int i = 0; i < 16; ++i) block[i] = expected[i] = static_cast<char>('a' + i);
      for (size_t i = 0; i < count; ++i) expected[3 + shift + i] = static_cast<char>('a' + 3 + i);
      moved = moved && memmove(block + 3 + shift, block + 3, count) == block + 3 + shift &&
              memcmp(block, expected, 16) == 0;
    }
  }
  Check(moved, "memmove moves every count by every distance, by words and the odd byte");
  // Words, then the odd byte: odd and even counts, and none.
  Check(memset(a + 1, 'z', 3) == a + 1 && memset(a + 4, 'y', 2) == a + 4 &&
            memset(a, 'q', Zero()) == a && memcmp(a, "azzzyyg", 8) == 0,
        "memset fills");
  struct Case {
    const char* left;
    const char* right;
    size_t count;
    int sign;
  };
  const Case cases[] = {
      {"abc", "abd", 3, -1},  {"abd", "abc", 3, 1},    {"abc", "abd", 2, 0},
      {"\x80", "\x7F", 1, 1}, {"a\0b", "a\0c", 3, -1},  // NUL is a byte like any other
      {"x", "y", 0, 0}};
  bool good = true;
  for (const Case& c : cases) {
    const int r = memcmp(c.left, c.right, c.count);
    good = good && ((r < 0 ? -1 : r > 0 ? 1 : 0) == c.sign);
  }
  Check(good, "memcmp orders bytes as unsigned and stops at the count");
}

// The byte primitives of machine/bytes.h, as string instructions.
void CheckBytes() {
  static const char list[] = "AB=1\0B=2\0AC=3\0ABC=4\0";  // the literal's NUL closes it
  struct Walk {
    uint8_t from;
    const char* prefix;
    uint8_t length;
    uint8_t at;
  };
  static const Walk walks[] = {
      {0, "A", 1, 0},        {0, "B", 1, 5},    {5, "A", 1, 9},   {0, "AC", 2, 9},
      {0, "ABC", 3, 14},     {5, "AB", 2, 14},  {0, "C", 1, 20},  {0, "ABCD", 4, 20},
      {0, "B=2\x01", 4, 20}, {0, "AB=1", 4, 0}, {20, "A", 1, 20},
  };
  bool good = true;
  for (const Walk& w : walks) {
    good = good && machine::NextStringWith(list + w.from, w.prefix, w.length) == list + w.at;
  }
  // A string that ends where the prefix goes on is passed, and the next one
  // looked at from its start.
  static const char shorter[] = "A\0A=\0";
  good = good && machine::NextStringWith(shorter, "A=", 2) == shorter + 2;
  Check(good, "NextStringWith finds the strings that begin with a prefix, and the end");
  Check(machine::PastNul(list) == list + 5 && machine::PastNul(list + 4) == list + 5,
        "PastNul goes past the next NUL");
  static const char block[] = "%0 %1%%1x";
  Check(machine::FindByte(block, '%', 9) == block && machine::FindByte(block, 'x', 8) == nullptr &&
            machine::FindByte(block, 'x', 9) == block + 8 &&
            machine::FindByte(block, '%', 0) == nullptr,
        "FindByte looks at its count bytes only");
  Check(machine::FindBytes(block, 9, "%1", 2) == block + 3 &&
            machine::FindBytes(block, 4, "%1", 2) == nullptr &&
            machine::FindBytes(block, 9, "%%1", 3) == block + 5 &&
            machine::FindBytes(block, 9, "%1x", 3) == block + 6 &&
            machine::FindBytes(block, 9, "%2", 2) == nullptr,
        "FindBytes finds whole patterns inside its count bytes");
  char a[8] = {'0', '1', '2', '3', '4', '5', '6', '7'};
  machine::CopyBytes(a + 2, a, 5);
  bool copied = memcmp(a, "0101234", 7) == 0;
  machine::CopyBytes(a, a + 3, 4);
  copied = copied && memcmp(a, "1234234", 7) == 0;
  machine::FillBytes(a + 1, 'z', 3);
  Check(copied && memcmp(a, "1zzz234", 7) == 0,
        "CopyBytes copies overlaps both ways, FillBytes fills");
}

// The break end, called from the INT 23h handler: it finds what compiled
// code needs, gives the handlers back as the program's own end does, and
// returns the status to end with.
uint8_t EndFromBreak() {
  const uint16_t flags = door_check_flags();
  Check(door_check_es_is_ds() && (flags & 0x0400) == 0 && (flags & 0x0200) != 0,
        "a break end runs from INT 23h with ES = DS, DF clear and interrupts on");
  machine::GiveBackHandlers();
  return Failures;
}

// The last check, for it ends the program: INT 23h with a break end set
// runs it, and returning into the glove box (as from a DOS that carries on
// with its call rather than start it again as the end of the program), the
// program ends there with the end's status.
[[noreturn]] void CheckBreakEnd() {
  machine::TakeOverHandlers();
  machine::SetBreakEnd(EndFromBreak);
  Regs regs = {};
  machine::Interrupt(0x23, regs);
  Check(false, "the glove box ends the program once a break end has run");
  machine::Exit(Failures);
}

}  // namespace

namespace door_check {

[[noreturn]] void DosMain();

void DosMain() {
  Check(door_check_es_is_ds() && (door_check_flags() & 0x0400) == 0,
        "start-up leaves ES = DS and DF clear");
  CheckGloveBox();
  CheckDriveParameters();
  CheckPeek();
  CheckHandlers();
  CheckMemory();
  CheckBytes();
  CheckBreakEnd();
}

}  // namespace door_check
