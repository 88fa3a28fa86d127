// The simulated PC answers each question from its machine description,
// records what it was asked, and stops the run at a question it does not
// serve.
#include <gtest/gtest.h>

#include <cstring>
#include <optional>
#include <stdexcept>
#include <string>

#include "door_calls.h"
#include "machine/door.h"
#include "machine/sim/pc_layout.h"
#include "machine/sim/session.h"

namespace {

using machine::Regs;
using sim::Machine;
using sim::Session;
using tarnwick_test::Query;

Regs Ask(uint8_t vector, Regs regs) {
  machine::Interrupt(vector, regs);
  return regs;
}

// The vector as INT 21h/35h gives it: ES:BX.
sim::FarPointer Vector(uint8_t number) {
  const Regs regs = Query(static_cast<uint16_t>(0x3500 | number), 0);
  return sim::FarPointer{regs.es, regs.bx};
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
  Session pc(m);
  EXPECT_EQ(Ask(0x11, Regs{}).ax, 0x4241);
  EXPECT_EQ(pc.failure(), "");
}

TEST(SimBiosTest, DriveParametersComeFromTheAnswerForDl) {
  Machine m;
  m.bios[0x00] = sim::BiosOk(0x0004, 0x4F12, 0x0101, 0xF000, 0xEFC7);
  m.bios[0x81] = sim::BiosFail(0xAA);
  Session pc(m);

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
  EXPECT_EQ(pc.failure(), "");
}

// The door's own entry for the drive-parameter call: a status for a
// failure with nothing stored, an answer stored whole.
TEST(SimBiosTest, DriveParametersStoresOnlyAnAnswer) {
  Machine m;
  m.bios[0x00] = sim::BiosOk(0x0004, 0x4F12, 0x0101, 0xF000, 0xEFC7);
  m.bios[0x81] = {true, 0xAA55, 0x0004, 0x1212, 0x0101, 0x1234, 0x5678};
  Session pc(m);
  const Regs marks{1, 2, 3, 4, 5, 6, 7, machine::kCarryFlag};
  Regs& answer = machine::DriveAnswer;

  answer = marks;
  EXPECT_EQ(machine::DriveParameters(0x100), machine::kDriveAnswered);
  EXPECT_EQ(answer.ax, 0);
  EXPECT_EQ(answer.bx, 0x0004);
  EXPECT_EQ(answer.cx, 0x4F12);
  EXPECT_EQ(answer.dx, 0x0101);
  EXPECT_EQ(answer.di, 0xEFC7);
  EXPECT_EQ(answer.es, 0xF000);
  EXPECT_EQ(answer.si, 0);
  EXPECT_FALSE(machine::Carry(answer));

  for (uint16_t drive : {0x81, 0x42}) {
    answer = marks;
    EXPECT_EQ(machine::DriveParameters(drive), drive == 0x81 ? 0xAA : 0x01);
    EXPECT_EQ(0, std::memcmp(&answer, &marks, sizeof answer)) << "nothing stored for " << drive;
  }
  ASSERT_EQ(pc.calls().size(), 3u);
  EXPECT_EQ(pc.calls()[0].in.dx, 0x0000) << "the drive number is the low byte alone";
  const Regs& in = pc.calls()[1].in;
  EXPECT_EQ(in.ax, 0x0800);
  EXPECT_EQ(in.dx, 0x0081);
  EXPECT_EQ(in.bx | in.cx | in.si | in.di | in.es, 0);
  EXPECT_EQ(pc.failure(), "");
}

TEST(SimBiosTest, SuccessClearsACarryTheCallerLeftSet) {
  Machine m;
  m.bios[0x80] = sim::BiosOk(0, 0xFEFF, 0x0F01);
  Session pc(m);
  Regs regs{};
  regs.ax = 0x0800;
  regs.dx = 0x0080;
  regs.flags = machine::kCarryFlag;
  EXPECT_FALSE(machine::Carry(Ask(0x13, regs)));
}

TEST(SimDosTest, IoctlQueriesAnswerForTheLetterInBl) {
  Machine m;
  m.letters['C' - 'A'].removable = sim::DosOk(1);
  m.letters['C' - 'A'].remote = sim::DosOk(0, 0x1000);
  Session pc(m);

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
  EXPECT_EQ(pc.failure(), "");
}

TEST(SimDosTest, CriticalErrorGoesToTheProgramsHandlerAndFailsTheCall) {
  Machine m;
  m.letters['A' - 'A'].removable = sim::DosCritical(2);
  m.letters['B' - 'A'].remote = sim::DosCritical(31);
  Session pc(m);
  machine::TakeOverHandlers();

  EXPECT_EQ(machine::TakeCriticalError(), -1);
  const Regs regs = Query(0x4408, 1);
  EXPECT_TRUE(machine::Carry(regs));
  EXPECT_EQ(regs.ax, 83) << "fail on INT 24";
  EXPECT_EQ(machine::TakeCriticalError(), 2);
  EXPECT_EQ(machine::TakeCriticalError(), -1);

  Query(0x4409, 2);
  EXPECT_EQ(machine::TakeCriticalError(), 31);
  EXPECT_EQ(pc.failure(), "");
}

TEST(SimDosTest, StandardOutputDeviceInformation) {
  struct Case {
    std::optional<bool> console;
    bool device;
  };
  // Output kept in memory only is a file unless the machine says otherwise.
  for (const Case& c : {Case{std::nullopt, false}, Case{true, true}, Case{false, false}}) {
    Machine m;
    m.console = c.console;
    Session pc(m);
    const Regs regs = Query(0x4400, 1);
    EXPECT_FALSE(machine::Carry(regs));
    EXPECT_EQ((regs.dx & 0x0080) != 0, c.device);
    EXPECT_EQ(pc.failure(), "");
  }
}

TEST(SimDosTest, VectorsStartAtTheBiosStubsAndFollowTheProgramsHandlers) {
  Session pc(Machine{});
  EXPECT_EQ(Vector(0x23), sim::VectorStub(0x23));
  EXPECT_EQ(Vector(0x24), sim::VectorStub(0x24));
  EXPECT_EQ(Vector(0x13), sim::VectorStub(0x13));

  machine::TakeOverHandlers();
  EXPECT_EQ(Vector(0x23), sim::HostCpu::kBreakHandler);
  EXPECT_EQ(Vector(0x24), sim::HostCpu::kCriticalHandler);
  // The vector table reads the same byte by byte.
  const sim::FarPointer handler = sim::HostCpu::kCriticalHandler;
  EXPECT_EQ(machine::PeekByte(0, 0x24 * 4), handler.offset & 0xFF);
  EXPECT_EQ(machine::PeekByte(0, 0x24 * 4 + 3), handler.segment >> 8);
  EXPECT_FALSE(pc.Result().handlers_given_back);

  machine::GiveBackHandlers();
  EXPECT_EQ(Vector(0x23), sim::VectorStub(0x23));
  EXPECT_EQ(Vector(0x24), sim::VectorStub(0x24));
  EXPECT_TRUE(pc.Result().handlers_given_back);
  EXPECT_EQ(pc.failure(), "");
}

TEST(SimDosTest, VersionIsFive) {
  Session pc(Machine{});
  const Regs regs = Query(0x3000, 0);
  EXPECT_EQ(regs.ax & 0xFF, 5);
  EXPECT_EQ(pc.failure(), "");
}

TEST(SimCdRomTest, InstallationCheckGivesCountAndFirstLetter) {
  Machine m;
  m.cdrom_bx = 2;
  m.cdrom_cx = 3;
  Session pc(m);
  Regs regs{};
  regs.ax = 0x1500;
  regs = Ask(0x2F, regs);
  EXPECT_EQ(regs.bx, 2);
  EXPECT_EQ(regs.cx, 3);
}

TEST(SimCdRomTest, WithoutExtensionsBxIsZeroAndCxUntouched) {
  Session pc(Machine{});
  Regs regs{};
  regs.ax = 0x1500;
  regs.bx = 0x7777;
  regs.cx = 0x1234;
  regs = Ask(0x2F, regs);
  EXPECT_EQ(regs.bx, 0);
  EXPECT_EQ(regs.cx, 0x1234);
  EXPECT_EQ(pc.failure(), "");
}

// A question the simulated PC does not serve ends the run at once with the
// harness's own status and a line that names the call and the reason.
TEST(SimMachineTest, AQuestionNotServedStopsTheRun) {
  struct Case {
    const char* what;
    uint8_t vector;
    uint16_t ax, bx;
    const char* line;  // the start of the failure
    const char* why;
  };
  const Case cases[] = {
      {"video", 0x10, 0x0E41, 0, "unexpected INT 10h AX=0E41", "does not serve"},
      {"disk reset", 0x13, 0x0000, 0, "unexpected INT 13h AX=0000", "other than 08h"},
      {"network check", 0x2F, 0x1100, 0, "unexpected INT 2Fh AX=1100", "other than 1500h"},
      {"read from a file", 0x21, 0x3F00, 1, "unexpected INT 21h AX=3F00", "no use for"},
      {"set device information", 0x21, 0x4401, 1, "unexpected INT 21h AX=4401", "no use for"},
      {"a handle never opened", 0x21, 0x4400, 5, "unexpected INT 21h AX=4400 BX=0005", "never had"},
      {"current drive", 0x21, 0x4408, 0, "unexpected INT 21h AX=4408", "outside 1..26"},
      {"past Z:", 0x21, 0x4409, 27, "unexpected INT 21h AX=4409 BX=001B", "outside 1..26"},
      {"write to handle 3", 0x21, 0x4000, 3, "unexpected WRITE AX=4000 BX=0003",
       "other than 1 or 2"},
  };
  for (const Case& c : cases) {
    Session pc(Machine{});
    Regs regs{};
    regs.ax = c.ax;
    regs.bx = c.bx;
    EXPECT_THROW(machine::Interrupt(c.vector, regs), sim::ProgramEnded) << c.what;
    EXPECT_EQ(pc.status(), sim::kStatusUnexpected) << c.what;
    EXPECT_EQ(pc.failure().rfind(c.line, 0), 0u) << c.what << ": " << pc.failure();
    EXPECT_NE(pc.failure().find(c.why), std::string::npos) << c.what << ": " << pc.failure();
    EXPECT_EQ(pc.failure().find('\n'), std::string::npos);
  }
}

// A vector the program sets leads to its own code, which the host build
// cannot run.
TEST(SimMachineTest, AVectorOfTheProgramsOwnStopsTheHostRun) {
  Session pc(Machine{});
  Regs set{};
  set.ax = 0x2566;
  set.dx = 0x0123;
  machine::Interrupt(0x21, set);
  EXPECT_EQ(Vector(0x66), sim::FarPointer({sim::kProgramSegment, 0x0123}));
  EXPECT_THROW(Ask(0x66, Regs{}), sim::ProgramEnded);
  EXPECT_EQ(pc.status(), sim::kStatusUnexpected);
  EXPECT_NE(pc.failure().find("INT 66h leads to a handler of the program's own"), std::string::npos)
      << pc.failure();
}

TEST(SimMachineTest, FixedDiskCountAtEitherAddressOfTheByteAndNothingElse) {
  Machine m;
  m.fixed_disks = 3;
  Session pc(m);
  EXPECT_EQ(machine::PeekByte(0x0040, 0x0075), 3);
  EXPECT_EQ(machine::PeekByte(0x0000, 0x0475), 3);
  EXPECT_EQ(pc.failure(), "");
  EXPECT_THROW(machine::PeekByte(0x0040, 0x0074), sim::ProgramEnded);
  EXPECT_EQ(pc.status(), sim::kStatusUnexpected);
  EXPECT_NE(pc.failure().find("PEEK 0040:0074"), std::string::npos) << pc.failure();
}

TEST(SimMachineTest, CriticalErrorWithDosOwnHandlerStopsTheRun) {
  Machine m;
  m.letters[0].removable = sim::DosCritical(0);
  Session pc(m);
  EXPECT_THROW(Query(0x4408, 1), sim::ProgramEnded);
  EXPECT_EQ(pc.status(), sim::kStatusUnexpected);
  EXPECT_NE(pc.failure().find("DOS's own INT 24h handler"), std::string::npos) << pc.failure();
}

TEST(SimMachineTest, LogHoldsTheRegistersAsTheProgramLoadedThem) {
  Session pc(sim::SampleMachine());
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

// The hostile machine changes what the answers do not promise to keep,
// differently from call to call, and nothing an answer gives.
TEST(SimMachineTest, AHostileMachineDisturbsOnlyWhatNoAnswerPromises) {
  sim::Options hostile;
  hostile.hostile = true;
  Session pc(sim::SampleMachine(), hostile);
  Regs before{};
  before.si = 0x1234;
  before.di = 0x5678;
  before.es = 0x9ABC;
  Regs equipment = before;
  machine::Interrupt(0x11, equipment);
  EXPECT_EQ(equipment.ax, 0x0001);
  EXPECT_NE(equipment.si, before.si);
  EXPECT_NE(equipment.di, before.di);
  EXPECT_NE(equipment.es, before.es);

  Regs floppy = before;
  floppy.ax = 0x0800;
  machine::Interrupt(0x13, floppy);
  EXPECT_EQ(floppy.es, 0xF000) << "ES:DI is the answer's";
  EXPECT_EQ(floppy.di, 0xEFC7);
  EXPECT_NE(floppy.si, equipment.si) << "the same noise every time would be easy to miss";

  Regs vector = before;
  vector.ax = 0x3523;
  machine::Interrupt(0x21, vector);
  EXPECT_EQ(sim::FarPointer({vector.es, vector.bx}), sim::VectorStub(0x23)) << "ES:BX";
  EXPECT_NE(vector.di, before.di);
  EXPECT_EQ(pc.failure(), "");
}

TEST(SimMachineTest, DoorWithoutAMachineThrows) {
  Regs regs{};
  EXPECT_THROW(machine::Interrupt(0x11, regs), sim::NoMachine);
  EXPECT_THROW(machine::BreakPending(), sim::NoMachine);
}

TEST(SimMachineTest, OnlyOneMachineAtATime) {
  Machine m;
  m.equipment = 7;
  Session pc(m);
  EXPECT_THROW(Session(Machine{}), std::logic_error);
  EXPECT_EQ(Ask(0x11, Regs{}).ax, 7) << "the first machine stays installed";
}

TEST(SimMachineTest, ExitEndsTheProgramWithItsStatus) {
  Session pc(Machine{});
  EXPECT_THROW(machine::Exit(101), sim::ProgramEnded);
  EXPECT_EQ(pc.status(), 101);
  EXPECT_EQ(pc.failure(), "");
  ASSERT_EQ(pc.calls().size(), 1u);
  EXPECT_EQ(pc.calls()[0].in.ax, 0x4C65) << "INT 21h/4Ch, as the DOS build ends";
}

TEST(SimMachineTest, NoStateSurvivesFromOneMachineToTheNext) {
  Machine m;
  m.letters[0].removable = sim::DosCritical(4);
  m.break_on = true;
  m.faults.break_at_line = 1;
  {
    Session pc(m);
    machine::TakeOverHandlers();
    Query(0x4408, 1);
    tarnwick_test::WriteThroughDoor(1, "\r\n");
    ASSERT_TRUE(machine::BreakPending());
  }
  Session next(Machine{});
  EXPECT_FALSE(machine::BreakPending());
  EXPECT_EQ(machine::TakeCriticalError(), -1);
  EXPECT_TRUE(next.calls().empty());
  EXPECT_TRUE(next.out().empty());
  EXPECT_EQ(Vector(0x23), sim::VectorStub(0x23));
}

}  // namespace
