// A real-mode address as segment and offset, as the vector table and the
// registers hold one.
#pragma once

#include <cstdint>

namespace sim {

struct FarPointer {
  uint16_t segment = 0;
  uint16_t offset = 0;

  bool operator==(const FarPointer& other) const {
    return segment == other.segment && offset == other.offset;
  }
  bool operator!=(const FarPointer& other) const { return !(*this == other); }
};

}  // namespace sim
