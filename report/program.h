// The program's entry: start-up in its fixed order, the report, the end.
#pragma once

#include <cstdint>

namespace report {

// Exit statuses of the program.
constexpr uint8_t kExitDone = 0;
// DOS gave too little memory for the program and its stack (DOS's own
// "insufficient memory" number); only the DOS build's start-up
// (machine/dos/start.s) ends so, before any of the program runs.
constexpr uint8_t kExitNoMemory = 8;
constexpr uint8_t kExitShortWrite = 101;  // standard output took fewer bytes than given
constexpr uint8_t kExitWriteError = 102;  // DOS refused a write with an error code
constexpr uint8_t kExitBreak = 255;       // keyboard break

// Runs the whole program and ends it through machine::EndProgram; never returns.
[[noreturn]] void ProgramMain();

}  // namespace report
