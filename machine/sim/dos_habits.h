// How the simulated DOS goes about what differs from one DOS kernel to
// another: which calls look for a waiting keyboard break, where its ^C goes,
// how often a console write looks, and where it puts a .COM's stack. The
// defaults are the FreeDOS kernel's.
#pragma once

#include <cstdint>
#include <tuple>

namespace sim {

// Which INT 21h functions look for a waiting break as they begin, with
// BREAK ON (with BREAK OFF only console I/O looks, on every kernel).
enum class BreakCalls {
  kFreeDos,    // all but 25h, 35h, 4Ch and 62h
  kMicrosoft,  // those above 0Ch but 33h, 50h, 51h and 62h
  kEdr,        // every call
};

// Where DOS writes its ^C CR LF when it acts on a break.
enum class BreakEcho {
  kConsole,  // the screen: into standard output only when that is the console
  kStdout,   // standard output, so into the file when it is redirected
};

// How far below the top of a block under 64 KB DOS puts a .COM's SP by
// default: 2 bytes, for the zero word it pushes there. A block of 64 KB or
// more always gets SP = FFFEh.
constexpr uint16_t kComStackBelowTop = 2;

struct DosHabits {
  BreakCalls break_calls = BreakCalls::kFreeDos;
  BreakEcho break_echo = BreakEcho::kConsole;
  // A write to the console looks for a break before every nth character it
  // writes, counted over the run: 1 before each one, so as a write begins.
  uint16_t console_break_every = 1;
  uint16_t com_stack_below_top = kComStackBelowTop;

  auto Fields() const {
    return std::tie(break_calls, break_echo, console_break_every, com_stack_below_top);
  }
  bool operator==(const DosHabits& other) const { return Fields() == other.Fields(); }
};

}  // namespace sim
