// How the program ends on the host: machine::Exit throws this, and whoever
// started the program catches it.
#pragma once

#include <cstdint>

namespace sim {

struct ProgramExit {
  uint8_t status;
};

}  // namespace sim
