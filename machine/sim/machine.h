// A simulated PC as plain data: what its BIOS, DOS and CD-ROM extensions
// answer to each question the program may ask, and the faults its DOS
// injects into standard output.
//
// Each struct compares through Fields(), which lists its members beside
// them: a new member goes into the list in the same place.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <tuple>

#include "machine/dos_numbers.h"
#include "machine/sim/dos_habits.h"

namespace sim {

// Registers returned by INT 13h function 08h for one drive number.
struct BiosAnswer {
  bool carry = false;
  uint16_t ax = 0;
  uint16_t bx = 0;
  uint16_t cx = 0;
  uint16_t dx = 0;
  uint16_t es = 0;
  uint16_t di = 0;

  auto Fields() const { return std::tie(carry, ax, bx, cx, dx, es, di); }
  bool operator==(const BiosAnswer& other) const { return Fields() == other.Fields(); }
};

// What DOS answers to one query about a drive letter (INT 21h AX=44xxh).
struct DosAnswer {
  bool carry = false;
  uint16_t ax = 0;
  uint16_t dx = 0;
  // A critical device error (0..31) raised during the call instead of an
  // answer; DOS hands it to the program's INT 24h handler.
  std::optional<uint8_t> critical;

  auto Fields() const { return std::tie(carry, ax, dx, critical); }
  bool operator==(const DosAnswer& other) const { return Fields() == other.Fields(); }
};

// The answers as machine descriptions and tests write them.
constexpr DosAnswer DosOk(uint16_t ax, uint16_t dx = 0) {
  return {false, ax, dx, std::nullopt};
}
constexpr DosAnswer DosFail(uint16_t code) {
  return {true, code, 0, std::nullopt};
}
constexpr DosAnswer DosCritical(uint8_t device_error) {
  return {false, 0, 0, device_error};
}
constexpr BiosAnswer BiosOk(uint16_t bx, uint16_t cx, uint16_t dx, uint16_t es = 0,
                            uint16_t di = 0) {
  return {false, 0, bx, cx, dx, es, di};
}
// Carry set with the status byte in AH.
constexpr BiosAnswer BiosFail(uint8_t status) {
  return {true, static_cast<uint16_t>(status << 8), 0, 0, 0, 0, 0};
}

// What DOS answers for one drive letter, a member per query; a letter the
// machine does not list fails every query with DOS error 15 (invalid
// drive).
struct LetterAnswers {
  DosAnswer removable = DosFail(dos::kErrorInvalidDrive);  // dos::kIoctlIsRemovable
  DosAnswer remote = DosFail(dos::kErrorInvalidDrive);     // dos::kIoctlIsRemote

  auto Fields() const { return std::tie(removable, remote); }
  bool operator==(const LetterAnswers& other) const { return Fields() == other.Fields(); }
};

// The members of LetterAnswers with the INT 21h function that asks for each
// and its key in a machine file, for what goes through every query alike:
// the simulated DOS's answers, the machine file, the fuzzers' answers, the
// fault tables.
struct LetterQuery {
  uint16_t function;  // AX
  DosAnswer LetterAnswers::*answer;
  const char* key;
};
inline constexpr LetterQuery kLetterQueries[] = {
    {dos::kIoctlIsRemovable, &LetterAnswers::removable, "removable"},
    {dos::kIoctlIsRemote, &LetterAnswers::remote, "remote"},
};
static_assert(sizeof(LetterAnswers) == std::size(kLetterQueries) * sizeof(DosAnswer),
              "a row of kLetterQueries for each member of LetterAnswers");

// Unlisted drive numbers fail with status 1, as a BIOS does for a unit it
// does not have.
constexpr BiosAnswer kBiosDefault = BiosFail(1);

struct StdoutError {
  uint32_t at_byte = 0;  // writes that would carry the output past this many bytes fail
  uint16_t code = 0;     // the DOS error code they fail with
  // Or: they raise this critical device error (0..31), as a write-protected
  // floppy does, and fail as DOS fails a call whose INT 24h handler
  // answered "fail".
  std::optional<uint8_t> critical;

  auto Fields() const { return std::tie(at_byte, code, critical); }
  bool operator==(const StdoutError& other) const { return Fields() == other.Fields(); }
};

// A disk that fails under standard output's file once it has taken at_byte
// bytes: DOS still takes the writes into its buffers and reports them done,
// but none of the bytes from there on reaches the disk, and the first time
// from then on that DOS puts the file on the disk (INT 21h/68h, the close
// of a handle of the file, the end of the program) fails with the DOS error
// code, or raises the critical device error critical (0..31). A character
// device keeps no such buffers and never fails so.
struct StdoutFlushError {
  uint32_t at_byte = 0;
  uint16_t code = 0;
  std::optional<uint8_t> critical;

  auto Fields() const { return std::tie(at_byte, code, critical); }
  bool operator==(const StdoutFlushError& other) const { return Fields() == other.Fields(); }
};

// Faults of the simulated DOS: keyboard breaks (at most one of the three
// kinds) and what standard output does.
struct Faults {
  // A keyboard break arrives with the write that hands over this line's
  // (1-based) line end; 0: it is already waiting when the program starts.
  std::optional<uint32_t> break_at_line;
  // A keyboard break arrives once standard output has taken this many bytes
  // of the write that carries it past them. On a character device DOS
  // notices it there, between two characters, with those bytes out; on a
  // file it waits, from the end of that write, for a call that looks.
  std::optional<uint32_t> break_at_byte;
  // A keyboard break arrives just before the program's INT 21h call number
  // n (1-based) and waits for the first call from there on that looks.
  std::optional<uint32_t> break_at_call;
  // Standard output accepts this many bytes in all; later writes fall short.
  std::optional<uint32_t> stdout_limit;
  std::optional<StdoutError> stdout_error;
  std::optional<StdoutFlushError> stdout_flush_error;

  auto Fields() const {
    return std::tie(break_at_line, break_at_byte, break_at_call, stdout_limit, stdout_error,
                    stdout_flush_error);
  }
  bool operator==(const Faults& other) const { return Fields() == other.Fields(); }
};

// The memory block DOS gives a .COM, its PSP included, in bytes: a whole
// number of paragraphs. By default all from the program's PSP up to 640 KB
// (pc_layout.h); only a run on the emulated processor has it.
constexpr uint32_t kProgramMemoryDefault = 0x90000;
constexpr uint32_t kProgramMemoryLeast = 0x110;  // the PSP and one paragraph

// DOS versions as INT 21h/30h gives them: the major number in the high
// byte, the minor in the low one (3.30 is 031Eh).
constexpr uint16_t kDosVersionDefault = 0x0500;
constexpr uint16_t kDosVersionCommit = 0x031E;      // 3.30: the first with INT 21h/68h
constexpr uint16_t kDosVersionFailAnswer = 0x030A;  // 3.10: the first to know "fail" from INT 24h

struct Machine {
  uint16_t equipment = 0;   // AX of INT 11h
  uint8_t fixed_disks = 0;  // byte at 0040:0075
  std::array<BiosAnswer, 256> bios = FilledBios(kBiosDefault);
  std::array<LetterAnswers, 26> letters = {};  // A: first
  uint16_t cdrom_bx = 0;                       // INT 2Fh AX=1500h: number of CD-ROM letters
  std::optional<uint16_t> cdrom_cx;  // first CD-ROM letter; unset leaves CX as the caller had it
  // Whether standard output is a character device; unset means: ask the
  // world outside (the real fd 1 when writing there, "not a console" when
  // output is only kept in memory).
  std::optional<bool> console;
  // DOS's BREAK setting. ON: a waiting keyboard break is noticed as any INT
  // 21h call begins, but those the kernel serves without looking
  // (habits.break_calls); OFF: only during console I/O (functions 01h to
  // 0Ch, and reads and writes of a character device).
  bool break_on = false;
  Faults faults;
  uint32_t program_memory = kProgramMemoryDefault;
  // The version DOS says it is (INT 21h/30h), and what it has by that: INT
  // 21h/68h from 3.30 on, the INT 24h answer "fail" from 3.10 on.
  uint16_t dos_version = kDosVersionDefault;
  // What its DOS kernel does that another does otherwise.
  DosHabits habits;

  auto Fields() const {
    return std::tie(equipment, fixed_disks, bios, letters, cdrom_bx, cdrom_cx, console, break_on,
                    faults, program_memory, dos_version, habits);
  }
  bool operator==(const Machine& other) const { return Fields() == other.Fields(); }

  static std::array<BiosAnswer, 256> FilledBios(const BiosAnswer& answer);
  static std::array<LetterAnswers, 26> FilledLetters(const LetterAnswers& answers);
};

// The machine tarnwick-sim runs without a machine file: one 1.44M diskette
// unit, one fixed disk, and the letters A:, C: and D:, D: being a CD-ROM.
Machine SampleMachine();

}  // namespace sim
