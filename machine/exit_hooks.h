// Program end: a chain of exit hooks, newest first. A module that needs to
// run at the end remembers the current ExitProc, installs its own hook, and
// its hook puts the remembered one back before returning.
#pragma once

#include <cstdint>

namespace machine {

using ExitHook = void (*)();

extern ExitHook ExitProc;

// Runs the exit hooks newest first, gives the break and critical-error
// handling back and ends the program with status.
[[noreturn]] void Halt(uint8_t status);

}  // namespace machine
