// What the DOS handlers (handlers.s) leave for the door's C++ side. They run
// inside DOS calls, hence volatile.
#pragma once

#include <cstdint>

extern "C" {
// Set to 1 by the keyboard-break handler; never cleared.
extern volatile uint8_t dos_break_seen;
// Where the keyboard-break handler ends the run, or nullptr: it only notes
// the break. The handler clears it before it calls it.
extern uint8_t (*volatile dos_break_end)();
// Device error number of the last critical error, -1 when none is waiting.
extern volatile int16_t dos_critical_error;
}
