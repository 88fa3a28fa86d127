// The byte-block primitives behind the door, as the host provides them: the
// message scan and the text operations stand on them.
#include <gtest/gtest.h>

#include <cstring>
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

TEST(BytesTest, FindBytesLooksForTheWholePatternInCountBytes) {
  const std::string block("%0 %1%%1x");
  struct Case {
    const char* pattern;
    size_t count;
    int at;  // -1: not found
  } cases[] = {
      {"%1", 9, 3},        {"%1", 4, -1},  // the pattern must fit in the count bytes
      {"%1", 5, 3},        {"%%1", 9, 5},  // a false start is passed
      {"x", 9, 8},         {"1x", 9, 7},          {"%1x", 9, 6}, {"%2", 9, -1},
      {"%0 %1%%1x", 9, 0}, {"%0 %1%%1xy", 9, -1}, {"%", 0, -1},
  };
  for (const Case& c : cases) {
    const char* hit = machine::FindBytes(block.data(), c.count, c.pattern, std::strlen(c.pattern));
    EXPECT_EQ(hit == nullptr ? -1 : hit - block.data(), c.at) << c.pattern << " in " << c.count;
  }
}

TEST(BytesTest, PastNulAndNextStringWithWalkAList) {
  const std::string list("AB=1\0B=2\0AC=3\0ABC=4\0\0", 21);
  const char* start = list.data();
  EXPECT_EQ(machine::PastNul(start) - start, 5);
  struct Case {
    size_t from;  // a string start
    const char* prefix;
    size_t at;  // where the string found starts
  } cases[] = {
      {0, "A", 0},                          // the string at list itself counts
      {0, "B", 5},        {5, "A", 9},      // the first byte alone
      {0, "AC", 9},       {0, "ABC", 14},   // the whole prefix, not just its first byte
      {5, "AB", 14},      {0, "AB=", 0},    // a prefix may hold "="
      {0, "C", 20},       {0, "ABCD", 20},  // none: the empty string that closes the list
      {0, "B=2\x01", 20},                   // longer than the string that begins like it
      {20, "A", 20},
  };
  for (const Case& c : cases) {
    const size_t found = static_cast<size_t>(
        machine::NextStringWith(start + c.from, c.prefix, std::strlen(c.prefix)) - start);
    EXPECT_EQ(found, c.at) << c.prefix << " from " << c.from;
  }
  // A string that ends where the prefix goes on is passed, and the next one
  // looked at from its start.
  const std::string shorter("A\0A=\0\0", 6);
  EXPECT_EQ(machine::NextStringWith(shorter.data(), "A=", 2), shorter.data() + 2);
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
