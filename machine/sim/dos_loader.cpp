#include "machine/sim/dos_loader.h"

#include <algorithm>
#include <cstring>

#include "machine/sim/pc_layout.h"
#include "machine/sim/words.h"

namespace sim {

namespace {

// A .COM fills its segment from 0x100 up, below the zero word on the stack.
constexpr size_t kLargestImage = kSegmentSize - kEntry - 2;

}  // namespace

std::string ComImageProblem(const std::vector<uint8_t>& image) {
  if (image.empty()) return "an empty file is no program";
  if (image.size() > kLargestImage) {
    return std::to_string(image.size()) + " bytes, more than a .COM can hold (" +
           std::to_string(kLargestImage) + ")";
  }
  return "";
}

// The PSP DOS builds in front of a .COM: INT 20h at its start, the break
// and critical-error vectors of the parent, handles 0 to 2 open, an empty
// environment, blank FCBs and the command tail. The end of the program's
// memory (offset 2) comes with the memory (ComCpu::GiveMemory).
void BuildPsp(uint8_t* psp, const std::string& tail) {
  psp[0x00] = 0xCD;  // INT 20h
  psp[0x01] = 0x20;
  psp[0x05] = 0xCB;  // the CP/M call entry; nothing calls it
  const FarPointer saved[] = {kHandlerReturn, VectorStub(0x23), VectorStub(0x24)};
  for (size_t i = 0; i < 3; ++i) {  // INT 22h, 23h, 24h at 0Ah, 0Eh, 12h
    PutWord(psp + 0x0A + 4 * i, saved[i].offset);
    PutWord(psp + 0x0C + 4 * i, saved[i].segment);
  }
  PutWord(psp + 0x16, kProgramSegment);  // its own parent, as COMMAND.COM's is
  const uint8_t handles[20] = {1,    1,    1,    0,    2,    0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
                               0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
  std::memcpy(psp + 0x18, handles, sizeof handles);
  PutWord(psp + 0x2C, kEnvironmentSegment);
  PutWord(psp + 0x32, 20);
  PutWord(psp + 0x34, 0x0018);
  PutWord(psp + 0x36, kProgramSegment);
  psp[0x50] = 0xCD;  // INT 21h; RETF
  psp[0x51] = 0x21;
  psp[0x52] = 0xCB;
  std::memset(psp + 0x5D, ' ', 11);  // FCB 1 and FCB 2: no file names
  std::memset(psp + 0x6D, ' ', 11);
  psp[0x80] = static_cast<uint8_t>(tail.size());
  std::memcpy(psp + 0x81, tail.data(), tail.size());
  psp[0x81 + tail.size()] = '\r';
}

std::string LoadProblem(uint32_t memory, size_t image_size, uint16_t below_top) {
  if (memory < kEntry + image_size) {
    return "DOS would not load the program: its memory of " + std::to_string(memory) +
           " bytes cannot hold the PSP and " + std::to_string(image_size) + " bytes of program";
  }
  // SP inside the image is DOS's to choose (a real one would load the
  // program all the same); inside the PSP it would be no .COM's stack.
  if (memory < kSegmentSize && memory < uint32_t{kEntry} + below_top) {
    return "DOS would not load the program: its stack, " + std::to_string(below_top) +
           " bytes below the top of " + std::to_string(memory) +
           " bytes of memory, would be in its PSP";
  }
  return "";
}

uint16_t ComEntryStack(uint32_t memory, uint16_t below_top) {
  const uint32_t end = std::min(memory, kSegmentSize);
  return static_cast<uint16_t>(end - (memory < kSegmentSize ? below_top : 2));
}

void MarkMemory(uint8_t* segment, uint32_t memory, uint16_t sp) {
  PutWord(&segment[0x02], static_cast<uint16_t>(kProgramSegment + memory / 16));
  PutWord(&segment[sp], 0);
}

ComStart ComStartRegisters(uint16_t sp) {
  return {0, 0, 0x00FF, kProgramSegment, kEntry, sp, 0x091C, sp, 0x0202, kEntry};
}

}  // namespace sim
