// The simulated PC answers each question from its machine description, and
// records what it was asked.
#include <gtest/gtest.h>

#include <optional>
#include <stdexcept>

#include "machine/door.h"
#include "machine/sim/program_exit.h"
#include "machine/sim/scoped_machine.h"

namespace {

using machine::Regs;
using sim::Machine;
using sim::ScopedMachine;

Regs Ask(uint8_t vector, Regs regs) {
  machine::Interrupt(vector, regs);
  return regs;
}

Regs Query(uint16_t ax, uint16_t bx) {
  Regs regs{};
  regs.ax = ax;
  regs.bx = bx;
  return Ask(0x21, regs);
}

Regs DriveParams(uint8_t drive) {
  Regs regs{};
  regs.ax = 0x0800;
  regs.dx = drive;
  regs.si = 0x5151;
  return Ask(0x13, regs);
}

TEST(SimBiosTest, EquipmentWordInAx) {
  Machine m;
  m.equipment = 0x4241;
  ScopedMachine pc(m);
  EXPECT_EQ(Ask(0x11, Regs{}).ax, 0x4241);
  EXPECT_TRUE(pc.unexpected().empty());
}

TEST(SimBiosTest, DriveParametersComeFromTheAnswerForDl) {
  Machine m;
  m.bios[0x00] = {false, 0x0000, 0x0004, 0x4F12, 0x0101, 0xF000, 0xEFC7};
  m.bios[0x81] = {true, 0xAA00, 0, 0, 0, 0, 0};
  ScopedMachine pc(m);

  const Regs floppy = DriveParams(0x00);
  EXPECT_FALSE(machine::Carry(floppy));
  EXPECT_EQ(floppy.bx, 0x0004);
  EXPECT_EQ(floppy.cx, 0x4F12);
  EXPECT_EQ(floppy.dx, 0x0101);
  EXPECT_EQ(floppy.es, 0xF000);
  EXPECT_EQ(floppy.di, 0xEFC7);
  EXPECT_EQ(floppy.si, 0x5151) << "SI is not part of the answer";

  const Regs failing = DriveParams(0x81);
  EXPECT_TRUE(machine::Carry(failing));
  EXPECT_EQ(failing.ax, 0xAA00);
  EXPECT_EQ(failing.dx, 0) << "registers an answer does not give are 0";

  const Regs unlisted = DriveParams(0x42);
  EXPECT_TRUE(machine::Carry(unlisted));
  EXPECT_EQ(unlisted.ax, 0x0100);
  EXPECT_TRUE(pc.unexpected().empty());
}

TEST(SimBiosTest, SuccessClearsACarryTheCallerLeftSet) {
  Machine m;
  m.bios[0x80] = {false, 0, 0, 0xFEFF, 0x0F01, 0, 0};
  ScopedMachine pc(m);
  Regs regs{};
  regs.ax = 0x0800;
  regs.dx = 0x0080;
  regs.flags = machine::kCarryFlag;
  EXPECT_FALSE(machine::Carry(Ask(0x13, regs)));
}

TEST(SimDosTest, IoctlQueriesAnswerForTheLetterInBl) {
  Machine m;
  m.letters['C' - 'A'].removable = {false, 1, 0, std::nullopt};
  m.letters['C' - 'A'].remote = {false, 0, 0x1000, std::nullopt};
  ScopedMachine pc(m);

  const Regs removable = Query(0x4408, 3);
  EXPECT_FALSE(machine::Carry(removable));
  EXPECT_EQ(removable.ax, 1);
  const Regs remote = Query(0x4409, 3);
  EXPECT_FALSE(machine::Carry(remote));
  EXPECT_EQ(remote.dx, 0x1000);

  for (uint16_t ax : {0x4408, 0x4409}) {
    const Regs unlisted = Query(ax, 26);
    EXPECT_TRUE(machine::Carry(unlisted));
    EXPECT_EQ(unlisted.ax, 15) << "invalid drive";
  }
  EXPECT_TRUE(pc.unexpected().empty());
}

TEST(SimDosTest, DriveNumberOutsideAToZIsAFaultOfTheProgram) {
  ScopedMachine pc(Machine{});
  for (uint16_t drive : {0, 27, 0xFF}) {
    const Regs regs = Query(0x4408, drive);
    EXPECT_TRUE(machine::Carry(regs));
    EXPECT_EQ(regs.ax, 15);
  }
  EXPECT_EQ(pc.unexpected().size(), 3u);
}

TEST(SimDosTest, CriticalErrorFailsTheCallAndIsTakenOnce) {
  Machine m;
  m.letters['A' - 'A'].removable.critical = 2;
  m.letters['B' - 'A'].remote.critical = 31;
  ScopedMachine pc(m);
  machine::TakeOverHandlers();

  EXPECT_EQ(machine::TakeCriticalError(), -1);
  const Regs regs = Query(0x4408, 1);
  EXPECT_TRUE(machine::Carry(regs));
  EXPECT_EQ(regs.ax, 83) << "fail on INT 24";
  EXPECT_EQ(machine::TakeCriticalError(), 2);
  EXPECT_EQ(machine::TakeCriticalError(), -1);

  Query(0x4409, 2);
  EXPECT_EQ(machine::TakeCriticalError(), 31);
  EXPECT_TRUE(pc.unexpected().empty());
}

TEST(SimDosTest, CriticalErrorWithoutTheProgramsHandlerIsRecorded) {
  Machine m;
  m.letters[0].removable.critical = 0;
  ScopedMachine pc(m);
  Query(0x4408, 1);
  EXPECT_EQ(machine::TakeCriticalError(), 0);
  ASSERT_EQ(pc.unexpected().size(), 1u);
  EXPECT_NE(pc.unexpected()[0].find("TakeOverHandlers"), std::string::npos);
}

TEST(SimDosTest, StandardOutputDeviceInformation) {
  struct Case {
    std::optional<bool> console;
    bool device;
  };
  // Capturing in memory, standard output is a file unless the machine says otherwise.
  for (const Case& c : {Case{std::nullopt, false}, Case{true, true}, Case{false, false}}) {
    Machine m;
    m.console = c.console;
    ScopedMachine pc(m);
    const Regs regs = Query(0x4400, 1);
    EXPECT_FALSE(machine::Carry(regs));
    EXPECT_EQ((regs.dx & 0x0080) != 0, c.device);
    EXPECT_TRUE(pc.unexpected().empty());
  }
}

TEST(SimDosTest, OtherFunctionsAreFaultsOfTheProgram) {
  ScopedMachine pc(Machine{});
  const Regs version = Query(0x3000, 0);
  EXPECT_TRUE(machine::Carry(version));
  Query(0x4401, 1);  // set device information
  Query(0x4400, 5);  // a handle the program never opened
  EXPECT_EQ(pc.unexpected().size(), 3u);
}

TEST(SimCdRomTest, InstallationCheckGivesCountAndFirstLetter) {
  Machine m;
  m.cdrom_bx = 2;
  m.cdrom_cx = 3;
  ScopedMachine pc(m);
  Regs regs{};
  regs.ax = 0x1500;
  regs = Ask(0x2F, regs);
  EXPECT_EQ(regs.bx, 2);
  EXPECT_EQ(regs.cx, 3);
}

TEST(SimCdRomTest, WithoutExtensionsBxIsZeroAndCxUntouched) {
  ScopedMachine pc(Machine{});
  Regs regs{};
  regs.ax = 0x1500;
  regs.bx = 0x7777;
  regs.cx = 0x1234;
  regs = Ask(0x2F, regs);
  EXPECT_EQ(regs.bx, 0);
  EXPECT_EQ(regs.cx, 0x1234);
  EXPECT_TRUE(pc.unexpected().empty());

  regs.ax = 0x1100;  // network redirector check: not this program's business
  Ask(0x2F, regs);
  EXPECT_EQ(pc.unexpected().size(), 1u);
}

TEST(SimMachineTest, UnservedInterruptsAreRecordedNotFatal) {
  ScopedMachine pc(Machine{});
  Regs regs{};
  regs.ax = 0x0E41;
  EXPECT_EQ(Ask(0x10, regs).ax, 0x0E41);
  regs.ax = 0x0000;
  Ask(0x13, regs);  // disk reset
  EXPECT_EQ(pc.unexpected().size(), 2u);
}

TEST(SimMachineTest, FixedDiskCountAtEitherAddressOfTheByte) {
  Machine m;
  m.fixed_disks = 3;
  ScopedMachine pc(m);
  EXPECT_EQ(machine::PeekByte(0x0040, 0x0075), 3);
  EXPECT_EQ(machine::PeekByte(0x0000, 0x0475), 3);
  EXPECT_TRUE(pc.unexpected().empty());
  EXPECT_EQ(machine::PeekByte(0x0040, 0x0074), 0);
  EXPECT_EQ(pc.unexpected().size(), 1u);
}

TEST(SimMachineTest, LogHoldsTheRegistersAsTheProgramLoadedThem) {
  ScopedMachine pc(sim::SampleMachine());
  Regs regs{};
  regs.ax = 0x0800;
  regs.dx = 0x0080;
  regs.es = 0x1111;
  machine::Interrupt(0x13, regs);
  machine::PeekByte(0x0040, 0x0075);

  ASSERT_EQ(pc.calls().size(), 2u);
  const sim::Call& bios = pc.calls()[0];
  EXPECT_EQ(bios.kind, sim::Call::Kind::kInterrupt);
  EXPECT_EQ(bios.vector, 0x13);
  EXPECT_EQ(bios.in.ax, 0x0800);
  EXPECT_EQ(bios.in.es, 0x1111) << "not the answer's ES";
  EXPECT_EQ(bios.in.cx, 0) << "not the answer's CX";
  const sim::Call& peek = pc.calls()[1];
  EXPECT_EQ(peek.kind, sim::Call::Kind::kPeek);
  EXPECT_EQ(peek.segment, 0x0040);
  EXPECT_EQ(peek.offset, 0x0075);
}

TEST(SimMachineTest, DoorWithoutAMachineThrows) {
  Regs regs{};
  EXPECT_THROW(machine::Interrupt(0x11, regs), sim::NoMachine);
  EXPECT_THROW(machine::BreakPending(), sim::NoMachine);
}

TEST(SimMachineTest, OnlyOneMachineAtATime) {
  Machine m;
  m.equipment = 7;
  ScopedMachine pc(m);
  EXPECT_THROW(ScopedMachine(Machine{}), std::logic_error);
  EXPECT_EQ(Ask(0x11, Regs{}).ax, 7) << "the first machine stays installed";
}

TEST(SimMachineTest, ExitEndsTheProgramWithItsStatus) {
  ScopedMachine pc(Machine{});
  try {
    machine::Exit(101);
    FAIL() << "Exit returned";
  } catch (const sim::ProgramExit& exit) {
    EXPECT_EQ(exit.status, 101);
  }
}

TEST(SimMachineTest, NoStateSurvivesFromOneMachineToTheNext) {
  Machine m;
  m.letters[0].removable.critical = 4;
  m.faults.break_at_line = 1;
  {
    ScopedMachine pc(m);
    machine::TakeOverHandlers();
    Query(0x4408, 1);
    Regs write{};
    write.ax = 0x4000;
    write.bx = 1;
    write.cx = 2;
    machine::WriteHandle(write, "\r\n");
    ASSERT_TRUE(machine::BreakPending());
  }
  ScopedMachine next(Machine{});
  EXPECT_FALSE(machine::BreakPending());
  EXPECT_EQ(machine::TakeCriticalError(), -1);
  EXPECT_TRUE(next.calls().empty());
  EXPECT_TRUE(next.out().empty());
}

}  // namespace
