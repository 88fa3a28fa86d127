// What the simulated DOS builds for a .COM before it runs it: the PSP in
// front of the image, and the data of DOS's own that the program may be
// shown (the block device header, the environment). The processor that runs
// the program lays them out (com_cpu.h).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace sim {

// DOS keeps at most 126 bytes of a command tail (PSP:81h up to the CR), the
// blank in front included.
constexpr size_t kLongestTail = 126;

// Why a .COM image cannot be run at all; empty when it can.
std::string ComImageProblem(const std::vector<uint8_t>& image);

// What the program's memory holds past its image when DOS loads it: DOS
// clears nothing there, so it is what earlier programs left, never zeros
// that a program could take for storage it never wrote.
constexpr uint8_t kLeftOverByte = 0xA5;

// The PSP, 256 bytes at psp, for a program given tail.
void BuildPsp(uint8_t* psp, const std::string& tail);

// Why DOS would not load image_size bytes of program into memory bytes (its
// PSP included) with SP below_top bytes below the top; empty when it would.
std::string LoadProblem(uint32_t memory, size_t image_size, uint16_t below_top);

// SP as DOS starts the program: below_top bytes below the end of a block
// under 64 KB, or below the segment's top.
uint16_t ComEntryStack(uint32_t memory, uint16_t below_top);

// What DOS writes of the memory into the program's segment: the first
// segment past it at PSP offset 2, and a zero word at sp on top of the stack.
void MarkMemory(uint8_t* segment, uint32_t memory, uint16_t sp);

// The registers as DOS leaves them for a .COM, beside CS = DS = ES = SS =
// the PSP's segment.
struct ComStart {
  uint16_t ax, bx, cx, dx, si, di, bp, sp, flags, ip;
};
ComStart ComStartRegisters(uint16_t sp);

// The header of the block device behind every drive (kBlockDevice;
// attributes: a block device) and the environment (kEnvironmentSegment): no
// variables, one string, the program's name.
inline constexpr uint8_t kBlockDeviceHeader[18] = {0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x00};
inline constexpr char kEnvironment[] = "\0\0\1\0C:\\PROGRAM.COM";

}  // namespace sim
