// The compression TARNWICK.COM carries itself in: LZ77 with three kinds of
// item, told apart by flag bits that are read, lowest first, from flag bytes
// placed in the stream wherever the unpacker runs out of them:
//   0   a literal: one byte;
//   10  a short match: one byte, its top bit length - 2 (2 or 3), its low
//       seven bits distance - 1 (1 to 128);
//   11  a long match: two bytes, distance - 1 (1 to 4096) in the low 12 bits
//       (low byte first) and length - 3 (3 to 18) in the top 4.
// Matches are copied byte by byte, so they may overlap what they produce.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace pack {

// The smallest stream this format allows for data (an optimal parse).
std::vector<uint8_t> Compress(const std::vector<uint8_t>& data);

// Unpacks stream until size bytes have come out; false when the stream is
// too short or a match reaches back before the start.
bool Decompress(const std::vector<uint8_t>& stream, size_t size, std::vector<uint8_t>& data);

}  // namespace pack
