#include "tools/pack/lzss.h"

#include <algorithm>

namespace pack {

namespace {

struct Kind {
  int bits;  // flag bits and payload
  int minLength, maxLength, maxDistance;
};
constexpr Kind kShort = {10, 2, 3, 128};
constexpr Kind kLong = {18, 3, 18, 4096};
constexpr int kLiteralBits = 9;

// The longest match at i reaching back at most kind.maxDistance, and the
// nearest distance that gives it.
void Longest(const std::vector<uint8_t>& data, int i, const Kind& kind, int& length,
             int& distance) {
  const int n = static_cast<int>(data.size());
  length = 0;
  distance = 0;
  for (int d = 1; d <= kind.maxDistance && d <= i; ++d) {
    int l = 0;
    while (l < kind.maxLength && i + l < n && data[i - d + l] == data[i + l]) ++l;
    if (l > length) {
      length = l;
      distance = d;
    }
  }
}

// Flag bits go into the flag byte the unpacker will be reading then.
class Writer {
 public:
  void Bit(bool bit) {
    if (left_ == 0) {
      flags_ = stream_.size();
      stream_.push_back(0);
      left_ = 8;
    }
    if (bit) stream_[flags_] = static_cast<uint8_t>(stream_[flags_] | (1 << (8 - left_)));
    --left_;
  }
  void Byte(int value) { stream_.push_back(static_cast<uint8_t>(value)); }
  std::vector<uint8_t> Take() { return std::move(stream_); }

 private:
  std::vector<uint8_t> stream_;
  size_t flags_ = 0;
  int left_ = 0;
};

}  // namespace

std::vector<uint8_t> Compress(const std::vector<uint8_t>& data) {
  const int n = static_cast<int>(data.size());
  std::vector<int> shortLength(n), shortDistance(n), longLength(n), longDistance(n);
  for (int i = 0; i < n; ++i) {
    Longest(data, i, kShort, shortLength[i], shortDistance[i]);
    Longest(data, i, kLong, longLength[i], longDistance[i]);
  }
  // Fewest bits from each position to the end, and the first item of them:
  // its length, and whether it is a long match.
  std::vector<int> bits(n + 1, 0), step(n, 1);
  std::vector<bool> isLong(n, false);
  for (int i = n - 1; i >= 0; --i) {
    bits[i] = kLiteralBits + bits[i + 1];
    for (const Kind* kind : {&kShort, &kLong}) {
      const int longest = kind == &kShort ? shortLength[i] : longLength[i];
      for (int length = kind->minLength; length <= longest; ++length) {
        if (kind->bits + bits[i + length] < bits[i]) {
          bits[i] = kind->bits + bits[i + length];
          step[i] = length;
          isLong[i] = kind == &kLong;
        }
      }
    }
  }
  Writer out;
  for (int i = 0; i < n; i += step[i]) {
    if (step[i] == 1) {
      out.Bit(false);
      out.Byte(data[i]);
    } else if (!isLong[i]) {
      out.Bit(true);
      out.Bit(false);
      out.Byte(((step[i] - kShort.minLength) << 7) | (shortDistance[i] - 1));
    } else {
      out.Bit(true);
      out.Bit(true);
      const int d = longDistance[i] - 1;
      out.Byte(d & 0xFF);
      out.Byte((d >> 8) | ((step[i] - kLong.minLength) << 4));
    }
  }
  return out.Take();
}

bool Decompress(const std::vector<uint8_t>& stream, size_t size, std::vector<uint8_t>& data) {
  data.clear();
  size_t at = 0;
  unsigned flags = 0;
  int left = 0;
  bool ok = true;
  auto bit = [&]() {
    if (left == 0) {
      if (at >= stream.size()) return ok = false;
      flags = stream[at++];
      left = 8;
    }
    --left;
    const bool b = (flags & 1) != 0;
    flags >>= 1;
    return b;
  };
  auto byte = [&]() -> unsigned {
    if (at >= stream.size()) {
      ok = false;
      return 0;
    }
    return stream[at++];
  };
  while (ok && data.size() < size) {
    if (!bit()) {
      const unsigned literal = byte();
      if (ok) data.push_back(static_cast<uint8_t>(literal));
      continue;
    }
    size_t distance, length;
    if (!bit()) {
      const unsigned b = byte();
      distance = (b & 0x7F) + 1u;
      length = (b >> 7) + 2u;
    } else {
      const unsigned low = byte();
      const unsigned high = byte();
      distance = (low | ((high & 0x0F) << 8)) + 1u;
      length = (high >> 4) + 3u;
    }
    if (!ok || distance > data.size()) return false;
    for (size_t k = 0; k < length; ++k) data.push_back(data[data.size() - distance]);
  }
  if (!ok || data.size() < size) return false;
  data.resize(size);
  return true;
}

}  // namespace pack
