// The call filter applied before packing: in 16-bit code built by g++ every
// call is CALLL (66 E8 and a 32-bit displacement). Turning each displacement
// into the target's address makes all calls of one routine the same bytes,
// which the packer then finds again and again. Both directions scan the
// bytes alike and skip what they changed, so any data survives the round
// trip, whatever it holds.
#pragma once

#include <cstdint>
#include <vector>

namespace pack {

// Where the image is loaded: displacements count from the address of the
// next instruction.
constexpr uint32_t kLoadAddress = 0x100;

void AbsoluteCalls(std::vector<uint8_t>& image);
void RelativeCalls(std::vector<uint8_t>& image);

}  // namespace pack
