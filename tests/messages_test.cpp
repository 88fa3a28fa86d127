#include <gtest/gtest.h>

#include <initializer_list>
#include <string>

#include "core_fixture.h"
#include "messages/builtin_messages.h"
#include "messages/message_table.h"

namespace {

using messages::MessageText;
using tarnwick_test::S;
using tarnwick_test::T;

// A table of its own: each entry gets its NUL, then the closing empty entry.
class OwnTableTest : public ::testing::Test {
 protected:
  void Use(std::initializer_list<std::string> entries) {
    block_.clear();
    for (const std::string& entry : entries) block_ += entry + '\0';
    block_ += '\0';
    messages::ActiveTable = block_.data();
  }
  void TearDown() override { messages::StartLookup(); }
  std::string block_;
};

TEST_F(OwnTableTest, NamesMatchExactlyAndOnlyTheFirstOccurrenceCounts) {
  Use({"A=first", "A=second", "AB=ab", " A=blank", "B=x=y", "E="});
  struct Case {
    std::string key;
    std::string value;
  } cases[] = {
      {"A", "first"},                                  // the duplicate further down is never found
      {"AB", "ab"},    {" A", "blank"}, {"B", "x=y"},  // VALUE runs to the NUL, "=" included
      {"E", ""},       {"a", ""},       {"A ", ""},   {"ABC", ""},  // NAME is a proper prefix
      {"A=first", ""},  // a key holding "=" never matches
      {"B=x", ""},      // not even where "=" follows it
      {"", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(S(MessageText(T(c.key))), c.value) << "key '" << c.key << "'";
    EXPECT_EQ(S(MessageText(c.key.c_str())), c.value) << "key '" << c.key << "' as a string";
  }
}

TEST_F(OwnTableTest, KeyWithNulDoesNotRunIntoTheNextEntry) {
  Use({"A", "B=1"});
  EXPECT_EQ(S(MessageText(T(std::string("A\0B", 3)))), "");
}

TEST_F(OwnTableTest, LongValueIsCutAt255Bytes) {
  const std::string value(300, 'v');
  Use({"K=" + value, "L=after"});
  EXPECT_EQ(S(MessageText("K")), value.substr(0, 255));
  EXPECT_EQ(S(MessageText("L")), "after");
}

TEST_F(OwnTableTest, EmptyTableAndNoTableFindNothing) {
  Use({});
  EXPECT_EQ(S(MessageText("A")), "");
  messages::StartLookup();
  EXPECT_EQ(messages::ActiveTable, nullptr);
  EXPECT_EQ(S(MessageText("A")), "");
}

class BuiltinMessagesTest : public tarnwick_test::BuiltinTableTest {};

TEST_F(BuiltinMessagesTest, ValuesComeBackExactlyAsStored) {
  struct Case {
    const char* key;
    const char* value;
  } cases[] = {
      {"BIOS.DRIVE.KIND", "type: %0, %1 [%2]"},  // not confused with the .? and .01 entries
      {"BIOS.DRIVE.KIND.?", "unknown"},
      {"SEPARATOR.LONG", " "},
      {"SEPARATOR.RESULTS", ", "},
      {"TRUE", "TRUE"},
      {"FALSE", "false"},
      {"true", ""},
      {"BIOS.DRIVE", ""},
      {"LONG.COLUMN.WIDTH", "16"},
      {"APP.DONE", "Done for now. :-)"},
      {"; LONG.COLUMN.WIDTH", " is a setting and not text"},
      {"BIOS.EQUIP.FLOP", "Floppy Present: "},
      {"DRIVE.CDROM.NONE", "not present"},  // the last entry
      {"BIOS.DRIVE.KIND.07", ""},
      {"BIOS.ERROR.2", ""},
      {"DOS.ERROR.2", ""},
      {"BIOS.DRIVE.KIND.LONG", ""},
      {"BIOS.DRIVE.COUNT.LONG", ""},
      {"BIOS.DRIVE.CHS.LONG", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(S(MessageText(c.key)), c.value) << c.key;
}

TEST_F(BuiltinMessagesTest, TableHas48EntriesEndedByAnEmptyOne) {
  const char* entry = messages::BuiltinMessages;
  int entries = 0;
  while (*entry != '\0') {
    const std::string text(entry);
    EXPECT_NE(text.find('='), std::string::npos) << text;
    entry += text.size() + 1;
    ++entries;
  }
  EXPECT_EQ(entries, 48);
  EXPECT_EQ(entry + 1 - messages::BuiltinMessages, 1459);
}

TEST(BuiltinRegistrationTest, RegisterChainsTheExitHookAndTheHookWithdrawsTheTable) {
  static int earlierHookRuns = 0;
  earlierHookRuns = 0;
  machine::CurrentExitHook = [] { ++earlierHookRuns; };
  const machine::ExitHook earlier = machine::CurrentExitHook;
  messages::StartLookup();
  messages::RegisterBuiltinMessages();
  EXPECT_EQ(messages::ActiveTable, messages::BuiltinMessages);
  EXPECT_EQ(machine::CurrentExitHook, &messages::UnregisterBuiltinMessages);

  // Newest first: the table's hook runs, puts the earlier one back.
  machine::CurrentExitHook();
  EXPECT_EQ(messages::ActiveTable, nullptr);
  EXPECT_EQ(machine::CurrentExitHook, earlier);
  EXPECT_EQ(S(MessageText("APP.DONE")), "");
  EXPECT_EQ(earlierHookRuns, 0);
  machine::CurrentExitHook = nullptr;
}

}  // namespace
