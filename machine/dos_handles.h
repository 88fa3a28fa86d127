// The questions the program asks DOS about its file handles, one function
// per INT 21h function, named after it; each goes through DosCall, so a
// critical error raised during it makes it fail.
#pragma once

#include <cstdint>

namespace machine {

// INT 21h/3Eh: closes handle; DOS first puts what it holds of the file on
// the disk. False when it could not.
bool CloseHandle(uint16_t handle);

}  // namespace machine
