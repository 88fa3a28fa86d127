// What the DOS handlers (handlers.s) leave for the door's C++ side. They run
// inside DOS calls, hence volatile.
#pragma once

#include <cstdint>

extern "C" {
// Set to 1 by the keyboard-break handler; never cleared.
extern volatile uint8_t dos_break_seen;
// Device error number of the last critical error, -1 when none is waiting.
extern volatile int16_t dos_critical_error;
}
