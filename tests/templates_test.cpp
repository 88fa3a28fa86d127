#include <gtest/gtest.h>

#include <string>

#include "core_fixture.h"
#include "format/templates.h"

namespace {

using namespace format;
using tarnwick_test::S;
using tarnwick_test::T;

TEST(FormatTemplateTest, ItemsFillPlaceholdersInOrder) {
  struct Case {
    std::string templateText, arguments, expected;
  } cases[] = {
      {"Drive %0: %1", "0x80|TRUE", "Drive 0x80: TRUE"},
      {"%0 %1", "none||", "none "},                // the second item is empty
      {"%0-%0", "x", "x-x"},                       // a placeholder used twice
      {"Drive %0: %1", "0x00", "Drive 0x00: %1"},  // no item for %1
      {"Drive %0: %1", "", "Drive %0: %1"},        // empty list: unchanged
      {"%0|%1", "a|b|c|", "a|b"},                  // trailing separator adds no item
      {"[%0][%1]", "|x", "[][x]"},                 // leading empty item
      {"%0", "%1|y", "y"},   // a later pass replaces what an earlier one brought in
      {"%10", "a|b", "b0"},  // %1 matches the start of %10
      {"no placeholders", "a|b", "no placeholders"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(S(FormatTemplate(T(c.templateText), T(c.arguments))), c.expected)
        << c.templateText << " with " << c.arguments;
  }
}

class LabelledLineTest : public tarnwick_test::BuiltinTableTest {};

TEST_F(LabelledLineTest, TechnicalColumnIsSixteenWide) {
  const std::string blanks16(16, ' ');
  struct Case {
    const char* key;
    std::string column;
  } cases[] = {
      {"BIOS.EQUIP.FLOP", "INT 11" + std::string(10, ' ')},
      {"MEM.FIXED.TOTAL", "MEM 0040:0075" + std::string(3, ' ')},
      {"BIOS.DRIVE.CHECK", "INT 13,08" + std::string(7, ' ')},
      {"DRIVE.REMOVABLE", "INT 21,4408" + std::string(5, ' ')},
      {"DRIVE.REMOTE", "INT 21,4409" + std::string(5, ' ')},
      {"DRIVE.CDROM", "INT 2F,1500" + std::string(5, ' ')},
      {"BIOS.DRIVE.COUNT", blanks16},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(S(LabelText(c.key)), c.column + S(messages::MessageText(c.key))) << c.key;
  }
  EXPECT_EQ(S(LabelText("NO.SUCH.KEY")), blanks16);
  EXPECT_EQ(ColumnWidth, 16);
  EXPECT_EQ(S(LongSeparator), " ");
}

TEST_F(LabelledLineTest, FormatMessageWithAndWithoutColumn) {
  EXPECT_EQ(S(FormatMessage("BIOS.DRIVE.CHECK", T("0x80|TRUE"), true)),
            "INT 13,08" + std::string(7, ' ') + "Drive 0x80: TRUE");
  EXPECT_EQ(S(FormatMessage("DRIVE.LETTER", T("C"), false)), "Drive C:");
  EXPECT_EQ(S(FormatMessage("BIOS.DRIVE.KIND", T("1.44M|0x04|0xF000EFC7|"), true)),
            std::string(16, ' ') + "type: 1.44M, 0x04 [0xF000EFC7]");
  EXPECT_EQ(S(FormatMessage("NO.SUCH.KEY", T("x"), false)), "");
}

// A table whose settings differ from the built-in ones.
class OwnSettingsTest : public ::testing::Test {
 protected:
  void Use(const std::string& width, const std::string& separator) {
    block_ = "K.LONG=NOTE" + std::string(1, '\0') + "K=text %0" + std::string(1, '\0') +
             "LONG.COLUMN.WIDTH=" + width + std::string(1, '\0') + "SEPARATOR.LONG=" + separator +
             std::string(2, '\0');
    messages::ActiveTable = block_.data();
    StartTemplates();
  }
  void TearDown() override { messages::StartLookup(); }
  std::string block_;
};

TEST_F(OwnSettingsTest, ColumnWidthSetting) {
  struct Case {
    std::string width;
    std::string keyed, unkeyed;
  } cases[] = {
      {"8", "NOTE:   text 1", "        "},
      {"+8", "NOTE:   text 1", "        "},
      {"2", "NOTE:text 1", "  "},  // a long note pushes the text right
      {"x", "NOTE:text 1", ""},    // not an integer: no padding at all
      {"16 ", "NOTE:text 1", ""},  // a trailing blank makes it invalid
      {"", "NOTE:text 1", ""},
      {"-", "NOTE:text 1", ""},
      {"99999", "NOTE:text 1", ""},  // outside 16 bits
      {"-16", "NOTE:" + std::string(235, ' ') + "text 1", std::string(240, ' ')},  // low 8 bits
      {"264", "NOTE:   text 1", "        "},
  };
  for (const Case& c : cases) {
    Use(c.width, ":");
    EXPECT_EQ(S(FormatMessage("K", T("1"), true)), c.keyed) << "width '" << c.width << "'";
    EXPECT_EQ(S(LabelText("NONE")), c.unkeyed) << "width '" << c.width << "'";
  }
}

// "A" is the NAME of both entries below: no key that holds "=" is one.
TEST_F(OwnSettingsTest, KeyHoldingAnEqualsSignFindsNeitherNoteNorText) {
  block_ = "A=B.LONG=note" + std::string(1, '\0') + "A=B=text" + std::string(1, '\0') +
           "LONG.COLUMN.WIDTH=4" + std::string(1, '\0') + "SEPARATOR.LONG=:" + std::string(2, '\0');
  messages::ActiveTable = block_.data();
  StartTemplates();
  EXPECT_EQ(S(LabelText(T("A=B"))), "    ");
  EXPECT_EQ(S(FormatMessage(T("A=B"), T("1"), true)), "    ");
  EXPECT_EQ(S(FormatMessage(T("A=B"), T("1"), false)), "");
  EXPECT_EQ(S(LabelText("A")), "    B.LONG=note");
}

TEST_F(OwnSettingsTest, SettingsAreLoadedOnceByTheFirstLabelledLine) {
  Use("8", "-");
  EXPECT_EQ(ColumnWidth, -1);
  EXPECT_EQ(S(LabelText("K")), "NOTE-   text %0");
  // Changing the table afterwards does not change the loaded settings.
  block_ = "K.LONG=N" + std::string(1, '\0') + "K=t" + std::string(1, '\0') +
           "LONG.COLUMN.WIDTH=3" + std::string(1, '\0') + "SEPARATOR.LONG=+" + std::string(2, '\0');
  messages::ActiveTable = block_.data();
  EXPECT_EQ(S(LabelText("K")), "N-      t");
}

}  // namespace
