// Numbers of DOS's interface that the program and the simulated PC both
// use: the standard handles, the device-information bits of INT 21h/4400h,
// the IOCTL queries about a drive letter and the error codes DOS answers
// with.
#pragma once

#include <cstdint>

namespace dos {

// Handles every program starts with.
constexpr uint16_t kStdout = 1;
constexpr uint16_t kStderr = 2;

// Device-information word (DX) of INT 21h/4400h.
constexpr uint16_t kDeviceIsCharacter = 0x0080;      // a device, not a file
constexpr uint16_t kDeviceIsConsoleOutput = 0x0002;  // of a device: the console output

// IOCTL queries about a block device (AX; BL the drive, 1 = A:).
constexpr uint16_t kIoctlIsRemovable = 0x4408;  // AX 0: removable, 1: fixed
constexpr uint16_t kIoctlIsRemote = 0x4409;     // DX: the device attribute word

// Error codes in AX when DOS returns with carry set.
constexpr uint16_t kErrorInvalidFunction = 1;
constexpr uint16_t kErrorInvalidHandle = 6;
constexpr uint16_t kErrorInvalidDrive = 15;
constexpr uint16_t kErrorWriteFault = 29;
// The call ran into a critical error and the INT 24h handler answered "fail".
constexpr uint16_t kErrorFailOnInt24 = 83;

}  // namespace dos
