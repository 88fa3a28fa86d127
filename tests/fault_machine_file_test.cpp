// Machine files the fuzzer found that once ended tarnwick-sim with an
// uncaught exception instead of a refusal.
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

}  // namespace
