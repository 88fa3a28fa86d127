// The program's exit statuses: the end of a whole report, and each way a
// run ends early.
#pragma once

#include <cstdint>

namespace report {

constexpr uint8_t kExitDone = 0;
// DOS gave too little memory for the program and its stack (DOS's own
// "insufficient memory" number); only the DOS build's start-up
// (machine/dos/start.s) ends so, before any of the program runs.
constexpr uint8_t kExitNoMemory = 8;
constexpr uint8_t kExitShortWrite = 101;  // standard output took fewer bytes than given
constexpr uint8_t kExitWriteError = 102;  // DOS refused a write with an error code
constexpr uint8_t kExitBreak = 255;       // keyboard break

}  // namespace report
