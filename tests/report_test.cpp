// Rules of the report's sections, checked on whole runs of the program.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "machine/exit_hooks.h"
#include "machine/sim/machine.h"
#include "machine/sim/session.h"
#include "messages/message_table.h"
#include "report/program.h"

namespace {

const std::string kCheck = "INT 13,08       ";
const std::string kBlank = std::string(16, ' ');

std::vector<std::string> Lines(const std::string& out) {
  std::vector<std::string> lines;
  size_t start = 0;
  while (start < out.size()) {
    const size_t end = out.find("\r\n", start);
    if (end == std::string::npos) {
      lines.push_back(out.substr(start) + "<no line end>");
      break;
    }
    lines.push_back(out.substr(start, end - start));
    start = end + 2;
  }
  return lines;
}

// Lines between the fixed-disk line and the empty line that ends the BIOS section.
std::vector<std::string> BiosDriveLines(const sim::RunResult& run) {
  const std::vector<std::string> lines = Lines(run.out);
  std::vector<std::string> drive;
  for (size_t i = 5; i < lines.size() && !lines[i].empty(); ++i) drive.push_back(lines[i]);
  return drive;
}

std::vector<std::string> LetterLines(const sim::RunResult& run) {
  const std::vector<std::string> lines = Lines(run.out);
  auto first = std::find(lines.begin() + 3, lines.end(), "");
  std::vector<std::string> letters;
  for (auto it = first + 1; it != lines.end() && !it->empty(); ++it) letters.push_back(*it);
  return letters;
}

sim::BiosAnswer Success(uint8_t type, uint8_t count = 1) {
  return {false, 0, type, 0x4F12, static_cast<uint16_t>(0x0100 | count), 0xF000, 0xEFC7};
}

sim::RunResult RunOn(const sim::Machine& machine) {
  sim::RunResult run = sim::RunProgram(report::ProgramMain, machine);
  EXPECT_TRUE(run.failure.empty()) << run.failure;
  return run;
}

TEST(ReportFrameTest, BannerFirstClosingLineLastStatusZeroTableWithdrawn) {
  const sim::RunResult run = RunOn(sim::Machine{});
  const std::vector<std::string> lines = Lines(run.out);
  ASSERT_GE(lines.size(), 6u);
  EXPECT_EQ(lines[0], "Tarnwick (2021-08-26)");
  EXPECT_EQ(lines[1], "(a programmer's disk diagnostic utility, work in progress)");
  EXPECT_EQ(lines[2], "");
  EXPECT_EQ(lines[3], "INT 11          Floppy Present: false");
  EXPECT_EQ(lines[4], "MEM 0040:0075   Total Fixed Drives: 0x00");
  EXPECT_EQ(lines[lines.size() - 3], "");
  EXPECT_EQ(lines[lines.size() - 2], "INT 2F,1500     CD-ROM Drives: not present");
  EXPECT_EQ(lines.back(), "Done for now. :-)");
  EXPECT_EQ(run.status, 0);
  EXPECT_TRUE(run.err.empty());
  EXPECT_TRUE(run.handlers_given_back);
  EXPECT_EQ(messages::ActiveTable, nullptr);  // the exit hook ran
  EXPECT_EQ(machine::CurrentExitHook, nullptr);
}

TEST(BiosSectionTest, WhichFailuresAreShown) {
  struct Case {
    uint8_t fixedDisks;
    std::vector<std::string> shownFailures;
  } cases[] = {
      {0, {"0x00", "0x01", "0x02", "0x80"}},
      {2, {"0x00", "0x01", "0x02", "0x80", "0x81", "0x82"}},
  };
  for (const Case& c : cases) {
    sim::Machine machine;
    machine.fixed_disks = c.fixedDisks;
    std::vector<std::string> expected;
    for (const std::string& number : c.shownFailures) {
      expected.push_back(kCheck + "Drive " + number +
                         ": BIOS Error #1: invalid request to controller");
    }
    EXPECT_EQ(BiosDriveLines(RunOn(machine)), expected) << int(c.fixedDisks);
  }

  // From a count of 0x7F on, 0x80 + count passes 0xFF: every fixed-disk number is shown.
  sim::Machine many;
  many.fixed_disks = 0x80;
  const std::vector<std::string> lines = BiosDriveLines(RunOn(many));
  ASSERT_EQ(lines.size(), 3u + 128u);
  EXPECT_EQ(lines[3], kCheck + "Drive 0x80: BIOS Error #1: invalid request to controller");
  EXPECT_EQ(lines.back(), kCheck + "Drive 0xFF: BIOS Error #1: invalid request to controller");
}

// The section goes through the numbers in ranges, each with its own test of
// a shown failure: each number is still asked once, in order, and an answer
// at either edge of a range is shown, as is the last failure shown.
TEST(BiosSectionTest, EveryNumberIsAskedOnceInOrderAndEachRangesEdgesAreShown) {
  sim::Machine machine;
  machine.fixed_disks = 1;
  for (const uint8_t drive : {0x02, 0x03, 0x7F, 0x80, 0x82, 0xFF}) machine.bios[drive] = Success(0);
  const sim::RunResult run = RunOn(machine);

  std::vector<unsigned> asked;
  for (const sim::Call& call : run.calls) {
    if (call.vector == 0x13) asked.push_back(call.in.dx & 0xFF);
  }
  std::vector<unsigned> everyNumber(256);
  for (unsigned drive = 0; drive < everyNumber.size(); ++drive) everyNumber[drive] = drive;
  EXPECT_EQ(asked, everyNumber);

  std::vector<std::string> checks;
  for (const std::string& line : BiosDriveLines(run)) {
    if (line.rfind(kCheck, 0) == 0) checks.push_back(line.substr(kCheck.size()));
  }
  const std::string failure = ": BIOS Error #1: invalid request to controller";
  const std::vector<std::string> expected = {
      "Drive 0x00" + failure, "Drive 0x01" + failure, "Drive 0x02: TRUE",
      "Drive 0x03: TRUE",     "Drive 0x7F: TRUE",     "Drive 0x80: TRUE",
      "Drive 0x81" + failure, "Drive 0x82: TRUE",     "Drive 0xFF: TRUE",
  };
  EXPECT_EQ(checks, expected);
}

TEST(BiosSectionTest, StatusIsDecimalAndSuccessesAnywhereAreShown) {
  sim::Machine machine;
  machine.bios[0x00] = sim::BiosFail(0x80);
  machine.bios[0x10] = Success(0x10, 2);  // below 0x80: a type line, whatever the drive is
  machine.bios[0x42] = sim::BiosFail(7);  // failures from 0x03 to 0x7F are silent
  machine.bios[0x80] = Success(0x04);     // 0x80 and up: never a type line
  machine.bios[0xC0] = Success(0x00);
  const std::vector<std::string> expected = {
      kCheck + "Drive 0x00: BIOS Error #128: unknown error",
      kCheck + "Drive 0x01: BIOS Error #1: invalid request to controller",
      kCheck + "Drive 0x02: BIOS Error #1: invalid request to controller",
      kCheck + "Drive 0x10: TRUE",
      kBlank + "type: ATAPI, 0x10 [0xF000EFC7]",
      kBlank + "drives: 0x02",
      kBlank + "0x01 heads, 0x12 sectors, 0x004F cylinders",
      kCheck + "Drive 0x80: TRUE",
      kBlank + "drives: 0x01",
      kBlank + "0x01 heads, 0x12 sectors, 0x004F cylinders",
      kCheck + "Drive 0xC0: TRUE",
      kBlank + "drives: 0x01",
      kBlank + "0x01 heads, 0x12 sectors, 0x004F cylinders",
  };
  EXPECT_EQ(BiosDriveLines(RunOn(machine)), expected);
}

TEST(BiosSectionTest, UnknownTypesFallBackToUnknown) {
  sim::Machine machine;
  machine.bios[0x00] = Success(0x07);
  machine.bios[0x01] = Success(0x00);
  const std::vector<std::string> lines = BiosDriveLines(RunOn(machine));
  ASSERT_GE(lines.size(), 8u);
  EXPECT_EQ(lines[1], kBlank + "type: unknown, 0x07 [0xF000EFC7]");
  EXPECT_EQ(lines[5], kBlank + "type: unknown, 0x00 [0xF000EFC7]");
}

TEST(FloppyLimitTest, DiskettesTheBiosTypedDecideWhichOfAAndBAreShown) {
  struct Case {
    sim::BiosAnswer unit0, unit1;
    std::string firstLetters;
  } cases[] = {
      {sim::kBiosDefault, sim::kBiosDefault, "C"}, {Success(0x04), sim::kBiosDefault, "AC"},
      {Success(0x04), Success(0x00), "AC"},  // unit 0x01 without a type changes nothing
      {Success(0x00), Success(0x04), "ABC"},       {Success(0x00), Success(0x00), "C"},
      {sim::kBiosDefault, Success(0x02), "ABC"},
  };
  for (const Case& c : cases) {
    sim::Machine machine;
    machine.bios[0x00] = c.unit0;
    machine.bios[0x01] = c.unit1;
    const sim::RunResult run = RunOn(machine);
    std::string letters;
    for (const std::string& line : LetterLines(run)) {
      if (line.rfind("Drive ", 0) == 0) letters += line[6];
    }
    EXPECT_EQ(letters.substr(0, c.firstLetters.size()), c.firstLetters);
    EXPECT_EQ(letters.size(), c.firstLetters.size() - 1 + 24);
    // A skipped letter is not asked about at all.
    for (const sim::Call& call : run.calls) {
      if (call.vector != 0x21 || (call.in.ax != 0x4408 && call.in.ax != 0x4409)) continue;
      const char letter = static_cast<char>('@' + (call.in.bx & 0xFF));
      EXPECT_NE(letters.find(letter), std::string::npos) << "asked about " << letter;
    }
  }
}

TEST(LetterSectionTest, RemovableAndMaskedRemoteFlags) {
  sim::Machine machine;
  machine.letters[2] = {sim::DosOk(0), sim::DosOk(0, 0x8002)};        // C:
  machine.letters[3] = {sim::DosOk(1), sim::DosOk(0, 0x9000)};        // D:
  machine.letters[4] = {sim::DosOk(7), sim::DosOk(0, 0x4DFF)};        // E: no named bit
  machine.letters[5] = {sim::DosCritical(2), sim::DosOk(0, 0xB200)};  // F:
  const std::vector<std::string> lines = LetterLines(RunOn(machine));
  ASSERT_EQ(lines.size(), 24u * 3u);  // C: to Z:, three lines each
  const std::vector<std::string> expected = {
      "Drive C:",
      "INT 21,4408     Removable: TRUE",
      "INT 21,4409     Remote flags: 0x8000 Is Substituted ",
      "Drive D:",
      "INT 21,4408     Removable: false",
      "INT 21,4409     Remote flags: 0x1000 Is Remote, 0x8000 Is Substituted ",
      "Drive E:",
      "INT 21,4408     Removable: false",
      "INT 21,4409     Remote flags: none ",
      "Drive F:",
      "INT 21,4408     Removable: DOS Error #152: unknown error",
      "INT 21,4409     Remote flags: 0x0200 No Direct I/O, 0x1000 Is Remote, 0x2000 Media ID "
      "Required, 0x8000 Is Substituted ",
      "Drive G:",
      "INT 21,4408     Removable: DOS Error #15: invalid drive",
      "INT 21,4409     Remote flags: DOS Error #15: invalid drive ",
  };
  EXPECT_EQ(std::vector<std::string>(lines.begin(), lines.begin() + 15), expected);
  EXPECT_EQ(lines.back(), "INT 21,4409     Remote flags: DOS Error #15: invalid drive ");
}

TEST(CdRomSectionTest, ClaimedLetters) {
  struct Case {
    uint16_t bx, cx;
    std::string line;
  } cases[] = {
      {0, 0, "not present"},
      {2, 3, "D:, E:"},
      {4, 24, "Y:, Z:"},
      {1, 25, "Z:"},
      {3, 26, "not present"},  // starts past Z:
      // First + count is not cut to 16 bits (no wrap round to A:).
      {3, 0xFFFF, "not present"},
      {0x19, 0xFFE7, "not present"},
      {0xFFFE, 24, "Y:, Z:"},
  };
  for (const Case& c : cases) {
    sim::Machine machine;
    machine.cdrom_bx = c.bx;
    machine.cdrom_cx = c.cx;
    const std::vector<std::string> lines = Lines(RunOn(machine).out);
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines[lines.size() - 2], "INT 2F,1500     CD-ROM Drives: " + c.line);
  }
}

}  // namespace
