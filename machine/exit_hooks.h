// The end of the program: exit hooks, run newest first. A module that needs
// to run at the end remembers the current exit hook, installs its own in
// its place, and its hook reinstates the remembered one as the current one
// before it returns.
#pragma once

#include <cstdint>

namespace machine {

using ExitHook = void (*)();

// The newest exit hook; nullptr when none is installed.
extern ExitHook CurrentExitHook;

// Runs the exit hooks newest first and gives the break and critical-error
// handling back.
void WindUp();

// WindUp, then ends the program with status.
[[noreturn]] void EndProgram(uint8_t status);

}  // namespace machine
