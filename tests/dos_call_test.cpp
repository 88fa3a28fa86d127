// machine::DosCall, the one road to DOS: a critical error raised during a
// call fails that call with 150 plus the device error, the report's writes
// and the drive queries alike, and one left from before is nobody's.
#include <gtest/gtest.h>

#include <string>

#include "machine/door.h"
#include "machine/sim/machine.h"
#include "machine/sim/session.h"

namespace {

using machine::Regs;

constexpr uint8_t kDriveH = 8;

Regs Write(const std::string& data) {
  Regs regs = {0x4000, 1, static_cast<uint16_t>(data.size()), 0, 0, 0, 0, 0};
  machine::DosCall(regs, data.data());
  return regs;
}

Regs Query(uint16_t ax, uint8_t drive) {
  Regs regs = {ax, drive, 0, 0, 0, 0, 0, 0};
  machine::DosCall(regs);
  return regs;
}

TEST(DosCallTest, ACriticalErrorDuringTheCallFailsItWith150PlusTheDeviceError) {
  sim::Machine m;
  m.letters[kDriveH - 1].removable = sim::DosCritical(2);
  m.letters[kDriveH - 1].remote = sim::DosCritical(31);
  m.faults.stdout_error = sim::StdoutError{3, 0, 12};
  sim::Session pc(m);
  machine::TakeOverHandlers();

  const Regs removable = Query(0x4408, kDriveH);
  const Regs remote = Query(0x4409, kDriveH);
  EXPECT_FALSE(machine::Carry(Write("abc")));  // the bytes before the fault pass
  const Regs refused = Write("d");
  struct Case {
    const char* what;
    Regs regs;
    uint16_t ax;
  } cases[] = {{"removable", removable, 152}, {"remote", remote, 181}, {"write", refused, 162}};
  for (const Case& c : cases) {
    EXPECT_TRUE(machine::Carry(c.regs)) << c.what;
    EXPECT_EQ(c.regs.ax, c.ax) << c.what;
  }
  EXPECT_EQ(machine::TakeCriticalError(), -1) << "DosCall took each one";
  EXPECT_EQ(pc.out(), "abc");
  EXPECT_EQ(pc.failure(), "");
}

TEST(DosCallTest, ACriticalErrorLeftFromBeforeTheCallIsNotTheCallsOwn) {
  sim::Machine m;
  m.letters[kDriveH - 1].removable = sim::DosCritical(7);
  m.letters['A' - 'A'].removable = sim::DosOk(0);
  sim::Session pc(m);
  machine::TakeOverHandlers();

  // Raised by a call past DosCall, and so left waiting.
  const auto leaveOne = [] {
    Regs regs = {0x4408, kDriveH, 0, 0, 0, 0, 0, 0};
    machine::Interrupt(0x21, regs);
  };
  leaveOne();
  const Regs written = Write("line\r\n");
  EXPECT_FALSE(machine::Carry(written));
  EXPECT_EQ(written.ax, 6);
  leaveOne();
  const Regs removable = Query(0x4408, 1);
  EXPECT_FALSE(machine::Carry(removable));
  EXPECT_EQ(removable.ax, 0);
  EXPECT_EQ(machine::TakeCriticalError(), -1);
  EXPECT_EQ(pc.out(), "line\r\n");
  EXPECT_EQ(pc.failure(), "");
}

}  // namespace
