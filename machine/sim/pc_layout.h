// Where things are in the simulated PC's megabyte, for both processors:
// the program's own segment, the BIOS stubs the vector table points at,
// and the DOS data that DOS's calls of the program's handlers show.
#pragma once

#include <cstdint>

#include "machine/sim/far_pointer.h"

namespace sim {

// The program's PSP; the program itself starts at offset 0x100.
constexpr uint16_t kProgramSegment = 0x1000;
// The first segment past the memory DOS gave the program (PSP offset 2).
constexpr uint16_t kTopOfMemory = 0xA000;

// The BIOS: vector n points at a stub at F000:8n, "INT n; RETF 2", which a
// program may call as its old vector; DOS's calls of the program's handlers
// return to kHandlerReturn.
constexpr uint16_t kBiosSegment = 0xF000;
constexpr uint16_t kStubSize = 8;
constexpr FarPointer VectorStub(uint8_t vector) {
  return {kBiosSegment, static_cast<uint16_t>(vector * kStubSize)};
}
constexpr FarPointer kHandlerReturn = {kBiosSegment, 256 * kStubSize};

// DOS's own data: DS while a handler DOS called runs, and the header of the
// block device behind every drive (BP:SI of a critical error).
constexpr uint16_t kDosSegment = 0x0100;
constexpr FarPointer kBlockDevice = {kDosSegment, 0x0000};
// The program's environment: no variables, then the program's name.
constexpr uint16_t kEnvironmentSegment = 0x0200;

constexpr uint32_t Linear(FarPointer at) {
  return (uint32_t{at.segment} << 4) + at.offset;
}

// The program's segment: 64 KB from its PSP, the program at kEntry.
constexpr uint32_t kSegmentSize = 0x10000;
constexpr uint16_t kEntry = 0x0100;
// Where the program's segment, its PSP first, starts in the megabyte.
constexpr uint32_t kProgramBase = Linear({kProgramSegment, 0});

}  // namespace sim
