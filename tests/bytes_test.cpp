// The byte-block primitives behind the door, as the host provides them: the
// message scan and the text operations stand on them.
#include <gtest/gtest.h>

#include <string>

#include "machine/bytes.h"

namespace {

TEST(BytesTest, FindByteLooksAtCountBytesOnly) {
  const std::string block("ab=cd=\0x", 8);
  struct Case {
    char c;
    size_t count;
    int at;  // -1: not found
  } cases[] = {
      {'=', 8, 2}, {'=', 3, 2},  {'=', 2, -1},  // the first "=" is the third byte
      {'x', 8, 7}, {'\0', 8, 6}, {'q', 8, -1}, {'a', 0, -1},
  };
  for (const Case& c : cases) {
    const char* hit = machine::FindByte(block.data(), c.c, c.count);
    EXPECT_EQ(hit == nullptr ? -1 : hit - block.data(), c.at) << c.c << " in " << c.count;
  }
}

TEST(BytesTest, PastNulAndNextStringWalkAList) {
  const std::string list("AB=1\0B=2\0AC=3\0\0", 15);
  const char* start = list.data();
  EXPECT_EQ(machine::PastNul(start) - start, 5);
  struct Case {
    size_t from;  // a string start
    char first;
    size_t at;  // where the string found starts
  } cases[] = {
      {0, 'A', 0},                                 // the string at list itself counts
      {0, 'B', 5},   {5, 'A', 9},   {0, 'C', 14},  // none: the empty string that closes the list
      {14, 'A', 14}, {0, '\0', 14},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(static_cast<size_t>(machine::NextString(start + c.from, c.first) - start), c.at)
        << c.first << " from " << c.from;
  }
}

TEST(BytesTest, SameBytesComparesExactlyCountBytes) {
  EXPECT_TRUE(machine::SameBytes("abc", "abd", 2));
  EXPECT_FALSE(machine::SameBytes("abc", "abd", 3));
  EXPECT_TRUE(machine::SameBytes("x", "y", 0));
  EXPECT_FALSE(machine::SameBytes("a\0b", "a\0c", 3));  // NUL is a byte like any other
}

TEST(BytesTest, CopyBytesMayOverlapEitherWay) {
  struct Case {
    size_t to, from, count;
    std::string expected;
  } cases[] = {
      {2, 0, 4, "ababcdgh"},  // upwards over its own source
      {0, 2, 4, "cdefefgh"},  // downwards
      {0, 4, 4, "efghefgh"},  // apart
      {3, 3, 5, "abcdefgh"},  // onto itself
      {1, 0, 0, "abcdefgh"},
  };
  for (const Case& c : cases) {
    std::string block = "abcdefgh";
    machine::CopyBytes(&block[c.to], &block[c.from], c.count);
    EXPECT_EQ(block, c.expected) << c.from << " to " << c.to;
  }
}

TEST(BytesTest, FillBytesSetsCountBytes) {
  std::string block = "abcdef";
  machine::FillBytes(&block[1], ' ', 3);
  EXPECT_EQ(block, "a   ef");
  machine::FillBytes(&block[0], 'x', 0);
  EXPECT_EQ(block, "a   ef");
}

}  // namespace
