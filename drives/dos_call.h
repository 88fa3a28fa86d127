// DOS calls through the door, with critical errors turned into error codes:
// a critical device error n raised during a call makes the call fail with
// 150 + n, or 65535 for the old functions below 39h.
#pragma once

#include <cstdint>

#include "machine/door.h"

namespace drives {

constexpr uint16_t kCriticalErrorBase = 150;
constexpr uint16_t kCriticalErrorOldFunction = 0xFFFF;

// Turns a critical error raised since the last check into the failure of the
// call made with DOS function number function.
void ApplyCriticalError(machine::Regs& regs, uint8_t function);

// INT 21h with regs, critical errors applied.
void DosCall(machine::Regs& regs);

}  // namespace drives
