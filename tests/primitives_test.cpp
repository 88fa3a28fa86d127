#include <gtest/gtest.h>

#include <string>

#include "core_fixture.h"
#include "format/primitives.h"

namespace {

using namespace format;
using tarnwick_test::S;
using tarnwick_test::T;

TEST(HexFormsTest, FixedWidthUpperCase) {
  EXPECT_EQ(S(HexByte(0xAB)), "AB");
  EXPECT_EQ(S(HexByte(5)), "05");
  EXPECT_EQ(S(HexWord(0x0200)), "0200");
  EXPECT_EQ(S(HexWord(0xBEEF)), "BEEF");
  EXPECT_EQ(S(Hex8(0)), "0x00");
  EXPECT_EQ(S(Hex8(0xFF)), "0xFF");
  EXPECT_EQ(S(Hex16(0x3FE)), "0x03FE");
  EXPECT_EQ(S(Hex32(0xF000EFC7)), "0xF000EFC7");
  EXPECT_EQ(S(Hex32(0)), "0x00000000");
  EXPECT_EQ(S(Hex32(0x0001A0B0)), "0x0001A0B0");
}

// Near the 255-character cap only the first digits fit, in either form;
// the "0x" comes first.
TEST(HexFormsTest, AppendedUpToTheCap) {
  struct Case {
    uint8_t start;
    uint32_t value;
    uint8_t digits;
    const char* plain;
    const char* prefixed;
  };
  const Case kCases[] = {
      {0, 0xABCD, 1, "D", "0xD"},           {0, 0xABCD, 3, "BCD", "0xBCD"},
      {3, 0x12345678, 4, "5678", "0x5678"}, {0, 0x12345678, 6, "", "0x345678"},
      {251, 0xBEEF, 4, "BEEF", "0xBE"},     {253, 0xBEEF, 4, "BE", "0x"},
      {254, 0x00F0, 2, "F", "0"},           {255, 0xFFFF, 4, "", ""},
  };
  for (const Case& c : kCases) {
    const std::string before(c.start, 'x');
    if (c.digits <= 4) {
      Text plain = T(before);
      AppendHexDigits(plain, static_cast<uint16_t>(c.value), c.digits);
      EXPECT_EQ(S(plain), before + c.plain)
          << std::hex << c.value << " after " << std::dec << +c.start;
    }
    Text prefixed = T(before);
    AppendHexValue(prefixed, c.value, c.digits);
    EXPECT_EQ(S(prefixed), before + c.prefixed)
        << std::hex << c.value << " after " << std::dec << +c.start;
  }
}

TEST(DecimalTextTest, ShortestForm) {
  EXPECT_EQ(S(DecimalText(0)), "0");
  EXPECT_EQ(S(DecimalText(15)), "15");
  EXPECT_EQ(S(DecimalText(65535)), "65535");
  EXPECT_EQ(S(DecimalText(-3)), "-3");
  EXPECT_EQ(S(DecimalText(2147483647)), "2147483647");
  EXPECT_EQ(S(DecimalText(-2147483647 - 1)), "-2147483648");
}

// Appended after what a Text holds: the digits of the number, and near the
// 255-character cap the first of them that fit.
TEST(AppendDecimalTest, DigitsAfterTheTextUpToTheCap) {
  struct Case {
    uint8_t start;
    uint16_t value;
    const char* digits;
  };
  const Case kCases[] = {{0, 0, "0"},     {0, 9, "9"},          {0, 10, "10"},  {0, 65535, "65535"},
                         {3, 150, "150"}, {251, 65535, "6553"}, {254, 12, "1"}, {255, 7, ""}};
  for (const Case& c : kCases) {
    Text text = T(std::string(c.start, 'x'));
    AppendDecimal(text, c.value);
    EXPECT_EQ(S(text), std::string(c.start, 'x') + c.digits) << c.value << " after " << +c.start;
  }
}

TEST(PaddingTest, RepeatAndPadRight) {
  EXPECT_EQ(S(RepeatChar('x', 0)), "");
  EXPECT_EQ(S(RepeatChar('-', 3)), "---");
  EXPECT_EQ(S(RepeatChar(' ', 255)), std::string(255, ' '));
  EXPECT_EQ(S(PadRight(T("INT 11 "), ' ', 16)), "INT 11 " + std::string(9, ' '));
  EXPECT_EQ(S(PadRight(T(""), ' ', 16)), std::string(16, ' '));
  EXPECT_EQ(S(PadRight(T("12345678901234567890"), ' ', 16)), "12345678901234567890");
  EXPECT_EQ(S(PadRight(T("ab"), '.', 0)), "ab");
  EXPECT_EQ(S(PadRight(T(std::string(254, 'x')), '.', 255)), std::string(254, 'x') + ".");
}

TEST(FindTest, PositionsAreOneBased) {
  EXPECT_EQ(Find(T("%0"), T("Drive %0: %1")), 7);
  EXPECT_EQ(Find(T("D"), T("Drive")), 1);
  EXPECT_EQ(Find(T("ve"), T("Drive")), 4);
  EXPECT_EQ(Find(T(""), T("abc")), 0);
  EXPECT_EQ(Find(T("abcd"), T("abc")), 0);
  EXPECT_EQ(Find(T("x"), T("abc")), 0);
  EXPECT_EQ(Find(T("abc"), T("abc")), 1);
}

TEST(FindTest, FindFromResumesAtStart) {
  EXPECT_EQ(FindFrom(T("%0"), T("%0 and %0"), 1), 1);
  EXPECT_EQ(FindFrom(T("%0"), T("%0 and %0"), 2), 8);
  EXPECT_EQ(FindFrom(T("%0"), T("%0 and %0"), 8), 8);
  EXPECT_EQ(FindFrom(T("%0"), T("%0 and %0"), 9), 0);
  EXPECT_EQ(FindFrom(T("x"), T("abc"), 0), 0);
  EXPECT_EQ(FindFrom(T("x"), T("abc"), 4), 0);
  EXPECT_EQ(FindFrom(T("c"), T("abc"), 3), 3);
  EXPECT_EQ(FindFrom(T("c"), T("abc"), -5), 0);
  EXPECT_EQ(FindFrom(T("c"), T("abc"), 300), 0);
}

TEST(ReplaceAllTest, ReplacesLeftToRightWithoutRescanningInsertedText) {
  struct Case {
    std::string text, pattern, replacement, expected;
  } cases[] = {
      {"Drive %0: %1", "%0", "0x80", "Drive 0x80: %1"},
      {"%0%0", "%0", "x%0", "x%0x%0"},  // no endless replacement
      {"abc", "", "x", "abc"},
      {"aaa", "a", "", ""},
      {"aaaa", "aa", "b", "bb"},
      {"%0-%0", "%0", "x", "x-x"},
      {"end%0", "%0", "!", "end!"},
      {"none", "%0", "x", "none"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(S(ReplaceAll(T(c.text), T(c.pattern), T(c.replacement))), c.expected)
        << c.text << " / " << c.pattern << " / " << c.replacement;
  }
}

TEST(ReplaceAllTest, ResultIsCutAt255AndTheScanEnds) {
  // Every replacement doubles a character: the text fills up and the cut
  // drops the tail; the resume position then lies past the end.
  const Text grown = ReplaceAll(T(std::string(200, 'a')), T("a"), T("bb"));
  EXPECT_EQ(S(grown), std::string(255, 'b'));

  // The occurrence cut in half at the limit stays as it is.
  const std::string text = std::string(250, '.') + "%0%0";
  EXPECT_EQ(S(ReplaceAll(T(text), T("%0"), T("long"))), std::string(250, '.') + "long%");
}

TEST(SplitFirstTest, TakesItemsFromTheFront) {
  Text list = T("a|b|");
  EXPECT_EQ(S(SplitFirst(T("|"), list)), "a");
  EXPECT_EQ(S(list), "b|");
  EXPECT_EQ(S(SplitFirst(T("|"), list)), "b");
  EXPECT_EQ(S(list), "");

  list = T("|x");
  EXPECT_EQ(S(SplitFirst(T("|"), list)), "");
  EXPECT_EQ(S(list), "x");
  EXPECT_EQ(S(SplitFirst(T("|"), list)), "x");
  EXPECT_EQ(S(list), "");

  list = T("");
  EXPECT_EQ(S(SplitFirst(T("|"), list)), "");
  EXPECT_EQ(S(list), "");

  list = T("one::two");
  EXPECT_EQ(S(SplitFirst(T("::"), list)), "one");
  EXPECT_EQ(S(list), "two");
}

TEST(TextTest, AppendingStopsAt255) {
  Text text = T(std::string(250, 'x'));
  text::AppendString(text, "0123456789");
  EXPECT_EQ(S(text), std::string(250, 'x') + "01234");
  text::AppendChar(text, '!');
  EXPECT_EQ(text.length, 255);
  Text full = T(std::string(255, 'y'));
  text::Append(full, T("z"));
  EXPECT_EQ(S(full), std::string(255, 'y'));
  EXPECT_EQ(S(text::MakeText(std::string(300, 'm').c_str())), std::string(255, 'm'));
}

}  // namespace
