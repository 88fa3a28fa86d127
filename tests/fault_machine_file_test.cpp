// Machine files the fuzzer found that tarnwick-sim once failed to refuse
// properly: with an uncaught exception, or with a message of several lines.
#include <gtest/gtest.h>

#include <string>

#include "machine/sim/machine_file.h"

namespace {

TEST(FaultMachineFileTest, NumbersBeyondEveryTypeAreRefusedNotThrown) {
  const char* const files[] = {
      "9967E6996\n",  // the fuzzer's input
      "{\"equipment\": 1e999}",
      "{\"bios_drives\": {\"0x80\": {\"ax\": -1e400}}}",
  };
  for (const char* file : files) {
    try {
      sim::ParseMachine(file);
      ADD_FAILURE() << file << ": accepted";
    } catch (const sim::MachineFileError& error) {
      EXPECT_NE(std::string(error.what()).find("number overflow"), std::string::npos)
          << file << ": " << error.what();
    }
  }
}

TEST(FaultMachineFileTest, KeysWithLineEndsAreShownOnOneLine) {
  struct Case {
    const char* file;
    const char* shown;  // how the message names the key
  };
  const Case cases[] = {
      {"{\"equip\\nment\": 1}", "equip\\x0Ament: unknown key"},
      {"{\"letters\": {\"A\": {\"remo\\rte\": {}}}}", "letters.A.remo\\x0Dte: unknown key"},
      {"{\"\\n\": 1, \"\\n\": 2}", "\\x0A: key given twice"},
      {"{\"letters\": {\"\\u007F\": {}}}", "letters.\\x7F: drive letters"},
  };
  for (const Case& c : cases) {
    try {
      sim::ParseMachine(c.file);
      ADD_FAILURE() << c.file << ": accepted";
    } catch (const sim::MachineFileError& error) {
      const std::string message = error.what();
      EXPECT_EQ(message.find_first_of("\r\n\x7F"), std::string::npos) << c.file;
      EXPECT_NE(message.find(c.shown), std::string::npos) << c.file << ": " << message;
    }
  }
}

}  // namespace
