#include <gtest/gtest.h>

#include <string>

#include "core_fixture.h"
#include "format/result_texts.h"
#include "messages/message_table.h"

namespace {

using namespace format;
using tarnwick_test::S;

class ResultTextsTest : public tarnwick_test::BuiltinTableTest {};

TEST_F(ResultTextsTest, YesNoAndErrorsInTheirPlace) {
  EXPECT_EQ(S(BoolText(false)), "false");
  EXPECT_EQ(S(BoolText(true)), "TRUE");
  EXPECT_EQ(S(BoolOrDosError(true, 0)), "TRUE");
  EXPECT_EQ(S(BoolOrDosError(false, 0)), "false");
  EXPECT_EQ(S(BoolOrDosError(true, 15)), "DOS Error #15: invalid drive");
  EXPECT_EQ(S(BoolOrDosError(false, 65535)), "DOS Error #65535: unknown error");
}

TEST_F(ResultTextsTest, ErrorNumbersAreDecimalWithFallback) {
  struct Case {
    bool bios;
    uint16_t code;
    const char* expected;
  } cases[] = {
      {true, 0, "BIOS Error #0: no error"},
      {true, 1, "BIOS Error #1: invalid request to controller"},
      {true, 7, "BIOS Error #7: unknown error"},
      {true, 128, "BIOS Error #128: unknown error"},
      {false, 1, "DOS Error #1: invalid function number"},
      {false, 5, "DOS Error #5: unknown error"},
      {false, 15, "DOS Error #15: invalid drive"},
      {false, 152, "DOS Error #152: unknown error"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(S(c.bios ? BiosErrorText(c.code) : DosErrorText(c.code)), c.expected);
  }
}

// Each key is made afresh: a longer number or a fallback before leaves
// nothing behind in the next one's.
TEST_F(ResultTextsTest, ErrorTextsOneAfterAnother) {
  EXPECT_EQ(S(DosErrorText(65535)), "DOS Error #65535: unknown error");
  EXPECT_EQ(S(DosErrorText(1)), "DOS Error #1: invalid function number");
  EXPECT_EQ(S(BiosErrorText(7)), "BIOS Error #7: unknown error");
  EXPECT_EQ(S(DosErrorText(15)), "DOS Error #15: invalid drive");
  EXPECT_EQ(S(BiosErrorText(1)), "BIOS Error #1: invalid request to controller");
}

TEST_F(ResultTextsTest, FlagListsNameTheSetBits) {
  struct Case {
    uint16_t value, error;
    std::string expected;
  } cases[] = {
      {0x0000, 0, "none||"},
      {0x8000, 0, "0x8000 Is Substituted||"},
      {0x0001, 0, "0x0001 unknown||"},  // a bit without a name of its own
      {0x1200, 0, "0x0200 No Direct I/O, 0x1000 Is Remote||"},
      {0xB200, 0,
       "0x0200 No Direct I/O, 0x1000 Is Remote, 0x2000 Media ID Required, 0x8000 Is Substituted||"},
      {0x1000, 1, "DOS Error #1: invalid function number||"},  // the error wins over the value
      {0x0000, 15, "DOS Error #15: invalid drive||"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(S(FlagsText("DRIVE.REMOTE", c.value, c.error)), c.expected) << std::hex << c.value;
  }
}

TEST_F(ResultTextsTest, AllSixteenBitsListedAndCutAt255) {
  // Sixteen names are longer than a Text: the list is cut, and the two
  // closing separators no longer fit either.
  const std::string text = S(FlagsText("DRIVE.REMOTE", 0xFFFF, 0));
  EXPECT_EQ(text.size(), 255u);
  EXPECT_EQ(text.substr(0, 32), "0x0001 unknown, 0x0002 unknown, ");
  EXPECT_NE(text.find("0x0200 No Direct I/O, "), std::string::npos);
  EXPECT_EQ(text.find('|'), std::string::npos);
}

// A list that ends near the 255-character cap keeps both closing
// separators while they fit, then one, then none; the list itself is
// kept whole. Its one name is as long as each case needs, on a table of
// its own.
TEST(FlagsTextCapTest, TheClosingSeparatorsAsManyAsFit) {
  struct Case {
    const char* itemTemplate;
    const char* lead;  // what the template puts before the item's "0x0001"
    size_t nameLength;
    const char* separators;
  } cases[] = {
      {"%0%1", "", 246, "||"},  // 252 characters
      {"%0%1", "", 247, "||"},  // 253: the two fill the Text
      {"%0%1", "", 248, "|"},   // 254
      {"x%0%1", "x", 248, ""},  // 255
  };
  for (const Case& c : cases) {
    const std::string name(c.nameLength, 'n');
    std::string block =
        std::string("P.FLAG=") + c.itemTemplate + '\0' + "P.FLAG.0001=" + name + '\0' + '\0';
    messages::ActiveTable = block.data();
    const std::string list = c.lead + ("0x0001" + name) + c.separators;
    EXPECT_EQ(S(FlagsText("P", 0x0001, 0)), list) << c.itemTemplate << " " << c.nameLength;
    messages::StartLookup();
  }
}

TEST_F(ResultTextsTest, PrefixWithoutEntriesGivesEmptyNames) {
  EXPECT_EQ(S(FlagsText("NO.SUCH", 0x0000, 0)), "||");
  EXPECT_EQ(S(FlagsText("NO.SUCH", 0x0003, 0)), "||");
}

}  // namespace
