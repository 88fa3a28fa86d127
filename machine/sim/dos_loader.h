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

// The PSP, 256 bytes at psp, for a program given tail.
void BuildPsp(uint8_t* psp, const std::string& tail);

// The header of the block device behind every drive (kBlockDevice;
// attributes: a block device) and the environment (kEnvironmentSegment): no
// variables, one string, the program's name.
inline constexpr uint8_t kBlockDeviceHeader[18] = {0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x00};
inline constexpr char kEnvironment[] = "\0\0\1\0C:\\PROGRAM.COM";

}  // namespace sim
