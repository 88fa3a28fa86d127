// The packer's two stages each undo exactly: whatever the bytes, packing and
// unpacking gives them back, and the call filter reverses itself.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "tools/pack/call_filter.h"
#include "tools/pack/lzss.h"

namespace {

std::vector<uint8_t> Bytes(const std::string& s) {
  return std::vector<uint8_t>(s.begin(), s.end());
}

// Deterministic noise, so that incompressible data is covered too.
std::vector<uint8_t> Noise(size_t size) {
  std::vector<uint8_t> bytes(size);
  uint32_t state = 12345;
  for (uint8_t& b : bytes) {
    state = state * 1103515245u + 12345u;
    b = static_cast<uint8_t>(state >> 16);
  }
  return bytes;
}

std::vector<std::vector<uint8_t>> Samples() {
  std::vector<uint8_t> long_runs(5000, 'a');
  std::vector<uint8_t> far_repeat = Noise(4200);
  far_repeat.insert(far_repeat.end(), far_repeat.begin(), far_repeat.begin() + 300);
  return {
      {},
      Bytes("x"),
      Bytes("abcabcabcabcabc"),  // overlapping matches
      Bytes("BIOS.DRIVE.KIND.01=360K BIOS.DRIVE.KIND.02=1.2M"),
      long_runs,    // matches of every length at distance 1
      Noise(3000),  // nothing to find
      far_repeat,   // a repeat just beyond the window
      Bytes(std::string("\x66\xE8\x10\x00\x00\x00\x66\xE8\xF0\xFF\xFF\xFF", 12)),
  };
}

TEST(PackTest, CompressedStreamUnpacksToTheSameBytes) {
  for (const std::vector<uint8_t>& data : Samples()) {
    const std::vector<uint8_t> stream = pack::Compress(data);
    std::vector<uint8_t> back;
    ASSERT_TRUE(pack::Decompress(stream, data.size(), back)) << data.size() << " bytes";
    EXPECT_EQ(back, data) << data.size() << " bytes";
  }
}

TEST(PackTest, RepetitionIsPackedSmall) {
  const std::vector<uint8_t> data(5000, 'a');
  EXPECT_LT(pack::Compress(data).size(), 700u);  // two bytes per 18-byte match
}

TEST(PackTest, TruncatedStreamIsRefused) {
  const std::vector<uint8_t> data = Bytes("a stream that is cut short, a stream that is cut short");
  std::vector<uint8_t> stream = pack::Compress(data);
  stream.pop_back();
  std::vector<uint8_t> back;
  EXPECT_FALSE(pack::Decompress(stream, data.size(), back));
}

TEST(CallFilterTest, CallsBecomeTargetsAndBack) {
  // CALLL +0x10 at offset 0 (next instruction at 0x106) and CALLL -0x10 at
  // offset 6 (next at 0x10C): targets 0x116 and 0xFC.
  std::vector<uint8_t> image =
      Bytes(std::string("\x66\xE8\x10\x00\x00\x00\x66\xE8\xF0\xFF\xFF\xFF", 12));
  const std::vector<uint8_t> original = image;
  pack::AbsoluteCalls(image);
  EXPECT_EQ(image, Bytes(std::string("\x66\xE8\x16\x01\x00\x00\x66\xE8\xFC\x00\x00\x00", 12)));
  pack::RelativeCalls(image);
  EXPECT_EQ(image, original);
}

TEST(CallFilterTest, AnyBytesSurviveTheRoundTrip) {
  std::vector<std::vector<uint8_t>> cases = Samples();
  std::vector<uint8_t> dense;  // calls back to back, and one cut off at the end
  for (int i = 0; i < 50; ++i) dense.insert(dense.end(), {0x66, 0xE8, 0x66, 0xE8, 0x01, 0x02});
  dense.insert(dense.end(), {0x66, 0xE8, 0x01, 0x02, 0x03});
  cases.push_back(dense);
  for (std::vector<uint8_t> image : cases) {
    const std::vector<uint8_t> original = image;
    pack::AbsoluteCalls(image);
    pack::RelativeCalls(image);
    EXPECT_EQ(image, original) << original.size() << " bytes";
  }
}

}  // namespace
