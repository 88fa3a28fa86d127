// pack-com STUB IMAGE OUT: a .COM that unpacks itself. STUB is the flat
// unpacker (unpack.s), IMAGE the program as it must stand at offset 0x100.
// The image's calls are filtered (call_filter.h) and packed (lzss.h); the
// unpacker's two size words are filled in, the packed image follows it, and
// the result is checked by unpacking it again here.
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tools/pack/call_filter.h"
#include "tools/pack/lzss.h"

namespace {

// Where the unpacker keeps the end of the unpacked image and how many bytes
// it moves (itself and the packed image), after its two-byte jump.
constexpr size_t kImageEndAt = 2;
constexpr size_t kCopyLengthAt = 4;

bool Read(const char* path, std::vector<uint8_t>& bytes) {
  std::ifstream in(path, std::ios::binary);
  bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return in.good() || in.eof();
}

void PutWord(std::vector<uint8_t>& bytes, size_t at, size_t value) {
  bytes[at] = static_cast<uint8_t>(value & 0xFF);
  bytes[at + 1] = static_cast<uint8_t>(value >> 8);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: pack-com STUB IMAGE OUT\n");
    return 2;
  }
  std::vector<uint8_t> stub, image;
  if (!Read(argv[1], stub) || !Read(argv[2], image) || stub.size() < kCopyLengthAt + 2) {
    std::fprintf(stderr, "pack-com: cannot read %s or %s\n", argv[1], argv[2]);
    return 1;
  }
  std::vector<uint8_t> filtered = image;
  pack::AbsoluteCalls(filtered);
  const std::vector<uint8_t> packed = pack::Compress(filtered);
  std::vector<uint8_t> check;
  const bool unpacked = pack::Decompress(packed, image.size(), check);
  pack::RelativeCalls(check);
  if (!unpacked || check != image) {
    std::fprintf(stderr, "pack-com: the packed image does not unpack to %s\n", argv[2]);
    return 1;
  }
  // The copy of this file goes right after the unpacked image, so it must not
  // reach back into the file itself, and both must fit below the stack at the
  // top of the segment.
  if (image.size() < stub.size() + packed.size() ||
      0x100 + image.size() + stub.size() + packed.size() > 0xF000) {
    std::fprintf(stderr,
                 "pack-com: %s does not pack to something smaller that unpacks in one segment\n",
                 argv[2]);
    return 1;
  }
  std::vector<uint8_t> com = stub;
  PutWord(com, kImageEndAt, 0x100 + image.size());
  PutWord(com, kCopyLengthAt, stub.size() + packed.size());
  com.insert(com.end(), packed.begin(), packed.end());
  std::ofstream out(argv[3], std::ios::binary);
  out.write(reinterpret_cast<const char*>(com.data()), static_cast<std::streamsize>(com.size()));
  if (!out) {
    std::fprintf(stderr, "pack-com: cannot write %s\n", argv[3]);
    return 1;
  }
  return 0;
}
