#include <gtest/gtest.h>

#include "drives/drive_services.h"
#include "machine/door.h"
#include "machine/sim/machine.h"
#include "machine/sim/session.h"

namespace {

using drives::DriveParams;
using drives::LastError;

using sim::DosCritical;
using sim::DosFail;
using sim::DosOk;

// The answer as ReadDriveParams decodes it.
struct Decoded {
  uint16_t count, type, head, sector, cylinder;
  uint32_t table;
};

Decoded Read() {
  DriveParams params = {};
  drives::ReadDriveParams(params);
  return {params.Count,     params.DriveType,   params.MaxHead,
          params.MaxSector, params.MaxCylinder, params.ParamTable};
}

void ExpectDecoded(const Decoded& got, const Decoded& want) {
  EXPECT_EQ(got.count, want.count);
  EXPECT_EQ(got.type, want.type);
  EXPECT_EQ(got.head, want.head);
  EXPECT_EQ(got.sector, want.sector);
  EXPECT_EQ(got.cylinder, want.cylinder);
  EXPECT_EQ(got.table, want.table);
}

TEST(DriveParamsTest, AnAnswerIsDecodedFromItsRegisters) {
  sim::Machine machine;
  machine.bios[0x80] = sim::BiosOk(0x0004, 0xFEFF, 0x0F02, 0xF000, 0xEFC7);
  sim::Session pc(machine);
  drives::SetLastError(99);
  EXPECT_EQ(drives::GetDriveParams(0x80), drives::kDriveAnswered);
  EXPECT_EQ(LastError, 0);
  ExpectDecoded(Read(), {0x02, 0x04, 0x0F, 0x3F, 0x3FE, 0xF000EFC7u});

  ASSERT_EQ(pc.calls().size(), 1u);
  const machine::Regs& in = pc.calls()[0].in;
  EXPECT_EQ(pc.calls()[0].vector, 0x13);
  EXPECT_EQ(in.ax >> 8, 0x08);
  EXPECT_EQ(in.dx & 0xFF, 0x80);
  EXPECT_EQ(in.es, 0);  // ES:DI is cleared before the call
  EXPECT_EQ(in.di, 0);
}

// Failures between answers, as the report meets them: each leaves its
// status in LastError and the last answer as it was read, whatever
// registers the failing call changed.
TEST(DriveParamsTest, AFailureLeavesItsStatusAndTheLastAnswer) {
  sim::Machine machine;
  machine.bios[0x00] = sim::BiosOk(0x0003, 0x4F12, 0x0101, 0xF000, 0xEFC7);
  machine.bios[0x01] = {true, 0x0100, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF};
  machine.bios[0x05] = {true, 0x0000, 0x0004, 0x1212, 0x0101, 0, 0};  // carry with status 0
  machine.bios[0x80] = {true, 0xAA55, 0x0004, 0x1212, 0x0101, 0x1234, 0x5678};
  sim::Session pc(machine);
  const Decoded floppy = {0x01, 0x03, 0x01, 0x12, 0x4F, 0xF000EFC7u};
  ASSERT_EQ(drives::GetDriveParams(0x00), drives::kDriveAnswered);

  const struct {
    uint16_t drive;
    uint16_t status;
  } failures[] = {{0x01, 0x01}, {0x105, 0x00}, {0x80, 0xAA}, {0x42, 0x01}};
  for (const auto& failure : failures) {
    drives::SetLastError(99);
    EXPECT_EQ(drives::GetDriveParams(failure.drive), failure.status) << failure.drive;
    EXPECT_EQ(LastError, failure.status) << failure.drive;
    EXPECT_EQ(pc.calls().back().in.dx & 0xFF, failure.drive & 0xFF);
    ExpectDecoded(Read(), floppy);
  }
}

TEST(DosQueriesTest, RemovableAndRemoteAnswers) {
  sim::Machine machine;
  machine.letters[0] = {DosOk(0), DosOk(0, 0x0000)};       // A:
  machine.letters[2] = {DosOk(1), DosOk(0x0123, 0x9202)};  // C:
  machine.letters[3] = {DosFail(1), DosOk(0, 0x1000)};     // D:
  // E: carry with code 0, and a DX that a failure does not report
  machine.letters[4] = {DosFail(0), sim::DosAnswer{true, 0, 0x1000, {}}};
  machine.letters[5] = {DosCritical(2), DosCritical(31)};   // F:
  machine.letters[6] = {DosCritical(0), DosOk(0, 0x8000)};  // G:
  sim::Session pc(machine);
  machine::TakeOverHandlers();  // critical errors come through the program's own handler
  const size_t queries_from = pc.calls().size();

  struct Case {
    uint16_t drive;
    bool removable;
    uint16_t removableError;
    uint16_t attributes;
    uint16_t attributesError;
  } cases[] = {
      {1, true, 0, 0x0000, 0},  {3, false, 0, 0x9202, 0}, {4, false, 1, 0x1000, 0},
      {5, false, 0, 0x0000, 0}, {6, false, 152, 0, 181},  {7, false, 150, 0x8000, 0},
      {26, false, 15, 0, 15},  // not in the machine: invalid drive
  };
  for (const Case& c : cases) {
    drives::SetLastError(77);
    EXPECT_EQ(drives::IsRemovable(c.drive), c.removable) << c.drive;
    EXPECT_EQ(LastError, c.removableError) << c.drive;
    drives::SetLastError(77);
    EXPECT_EQ(drives::RemoteAttributes(c.drive), c.attributes) << c.drive;
    EXPECT_EQ(LastError, c.attributesError) << c.drive;
  }
  for (size_t i = queries_from; i < pc.calls().size(); ++i) {
    EXPECT_EQ(pc.calls()[i].vector, 0x21);
    EXPECT_TRUE(pc.calls()[i].in.ax == 0x4408 || pc.calls()[i].in.ax == 0x4409);
  }
  EXPECT_EQ(pc.calls()[queries_from].in.bx & 0xFF, 1);
  EXPECT_EQ(pc.failure(), "");
}

TEST(CdRomLetterTest, LettersInTheReportedRange) {
  struct Case {
    uint16_t bx, cx;
    std::vector<uint16_t> claimed;
  } cases[] = {
      {2, 3, {4, 5}},
      {0, 3, {}},
      {4, 24, {25, 26}},  // Y: with a count of 4
      {1, 0, {1}},
      {0xFFFF, 0xFFFF, {}},  // the range starts past every letter
      // First + count is not cut to 16 bits: a range starting near the top
      // does not wrap round to A:, and a count near 64K from D: reaches Z:.
      {3, 0xFFFF, {}},
      {0x19, 0xFFE7, {}},
      {0x1A, 0xFFE7, {}},
      {0xFFFF, 3, {4,  5,  6,  7,  8,  9,  10, 11, 12, 13, 14, 15,
                   16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26}},
  };
  for (const Case& c : cases) {
    sim::Machine machine;
    machine.cdrom_bx = c.bx;
    machine.cdrom_cx = c.cx;
    sim::Session pc(machine);
    std::vector<uint16_t> claimed;
    for (uint16_t drive = 1; drive <= 26; ++drive) {
      drives::SetLastError(5);
      if (drives::IsCdRomLetter(drive)) claimed.push_back(drive);
      EXPECT_EQ(LastError, 0);
    }
    EXPECT_EQ(claimed, c.claimed) << c.bx << " from " << c.cx;
    // Asked afresh for every letter, with BX cleared.
    ASSERT_EQ(pc.calls().size(), 26u);
    for (const sim::Call& call : pc.calls()) {
      EXPECT_EQ(call.vector, 0x2F);
      EXPECT_EQ(call.in.ax, 0x1500);
      EXPECT_EQ(call.in.bx, 0);
    }
  }
}

TEST(BiosDataTest, EquipmentAndFixedDiskCount) {
  sim::Machine machine;
  machine.equipment = 0x4461;
  machine.fixed_disks = 3;
  sim::Session pc(machine);
  drives::SetLastError(9);
  EXPECT_EQ(drives::FixedDiskCount(), 3);
  EXPECT_EQ(LastError, 9);  // the count never touches LastError
  EXPECT_EQ(drives::BiosEquipment(), 0x4461);
  EXPECT_EQ(LastError, 0);
  EXPECT_EQ(drives::FixedDiskCount(), 3);
  int peeks = 0;
  for (const sim::Call& call : pc.calls()) {
    if (call.kind != sim::Call::Kind::kPeek) continue;
    ++peeks;
    EXPECT_EQ(call.segment, 0x0040);
    EXPECT_EQ(call.offset, 0x0075);
  }
  EXPECT_EQ(peeks, 2);  // read afresh each time
}

}  // namespace
