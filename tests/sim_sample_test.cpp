// The built-in sample machine and its file form describe the same PC.
#include <gtest/gtest.h>

#include "machine/sim/machine.h"
#include "machine/sim/machine_file.h"

namespace {

TEST(SimSampleTest, FileAndBuiltInMachineAgree) {
  const sim::Machine file = sim::LoadMachineFile(TARNWICK_SOURCE_DIR "/tests/machines/sample.json");
  const sim::Machine built_in = sim::SampleMachine();
  for (int drive = 0; drive < 256; ++drive) {
    EXPECT_TRUE(file.bios[drive] == built_in.bios[drive]) << "BIOS drive " << drive;
  }
  for (int letter = 0; letter < 26; ++letter) {
    EXPECT_TRUE(file.letters[letter] == built_in.letters[letter])
        << "letter " << char('A' + letter);
  }
  EXPECT_TRUE(file == built_in);
}

TEST(SimSampleTest, SampleAnswersAsTheSampleReportNeeds) {
  const sim::Machine m = sim::SampleMachine();
  EXPECT_EQ(m.equipment & 1, 1);
  EXPECT_EQ(m.fixed_disks, 1);
  EXPECT_FALSE(m.bios[0x00].carry);
  EXPECT_FALSE(m.bios[0x80].carry);
  EXPECT_TRUE(m.bios[0x01].carry);
  EXPECT_EQ(m.bios[0x01].ax >> 8, 1);
  EXPECT_EQ(m.cdrom_bx, 1);
  EXPECT_EQ(m.cdrom_cx, 3);
  EXPECT_FALSE(m.console.has_value()) << "tarnwick-sim asks fd 1 unless told";
  EXPECT_TRUE(m.faults == sim::Faults{});
}

}  // namespace
