// The machine file: what it sets, and what it refuses with which key path.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <ostream>
#include <string>

#include "machine/sim/machine_file.h"

namespace {

using sim::Machine;
using sim::MachineFileError;
using sim::ParseMachine;

TEST(MachineFileTest, EmptyObjectIsTheDefaultMachine) {
  const Machine m = ParseMachine("{}");
  EXPECT_TRUE(m == Machine{});
  EXPECT_TRUE(m.bios[0x00].carry);
  EXPECT_EQ(m.bios[0xFF].ax, 0x0100);
  EXPECT_TRUE(m.letters[25].remote.carry);
  EXPECT_EQ(m.letters[0].removable.ax, 15);
  EXPECT_FALSE(m.console.has_value());
  EXPECT_FALSE(m.cdrom_cx.has_value());
}

TEST(MachineFileTest, EveryKeyReachesItsField) {
  const Machine m = ParseMachine(R"({
    "equipment": "0x4F12", "fixed_disks": 255,
    "bios_drives": {"0x80": {"carry": false, "ax": 1, "bx": 2, "cx": 3, "dx": 4, "es": 5, "di": 6}},
    "letters": {"Z": {"removable": {"carry": true, "ax": 5, "dx": 7}, "remote": {"critical": 31}}},
    "cdrom": {"bx": 2, "cx": 3},
    "console": true,
    "break_at_line": 4294967295, "stdout_limit": 0,
    "stdout_error": {"at_byte": 10, "code": "0xFFFF"},
    "stdout_flush_error": {"at_byte": 20, "critical": 0},
    "program_memory": 13584,
    "dos_version": "3.30"
  })");
  EXPECT_EQ(m.equipment, 0x4F12);
  EXPECT_EQ(m.fixed_disks, 255);
  EXPECT_TRUE((m.bios[0x80] == sim::BiosAnswer{false, 1, 2, 3, 4, 5, 6}));
  EXPECT_TRUE(m.letters[25].removable.carry);
  EXPECT_EQ(m.letters[25].removable.ax, 5);
  EXPECT_EQ(m.letters[25].removable.dx, 7);
  EXPECT_EQ(m.letters[25].remote.critical, 31);
  EXPECT_EQ(m.cdrom_bx, 2);
  EXPECT_EQ(m.cdrom_cx, 3);
  EXPECT_EQ(m.console, true);
  EXPECT_EQ(m.faults.break_at_line, 4294967295u);
  EXPECT_EQ(m.faults.stdout_limit, 0u);
  ASSERT_TRUE(m.faults.stdout_error.has_value());
  EXPECT_EQ(m.faults.stdout_error->at_byte, 10u);
  EXPECT_EQ(m.faults.stdout_error->code, 0xFFFF);
  EXPECT_FALSE(m.faults.stdout_error->critical.has_value());
  ASSERT_TRUE(m.faults.stdout_flush_error.has_value());
  EXPECT_EQ(m.faults.stdout_flush_error->at_byte, 20u);
  EXPECT_EQ(m.faults.stdout_flush_error->critical, 0);
  EXPECT_EQ(sim::ParseMachine(R"({"stdout_flush_error": {"at_byte": 0, "code": 29}})")
                .faults.stdout_flush_error->code,
            29);
  EXPECT_EQ(m.program_memory, 13584u);
  EXPECT_EQ(m.dos_version, 0x031E);
  EXPECT_EQ(ParseMachine("{}").dos_version, 0x0500);
  EXPECT_EQ(ParseMachine(R"({"dos_version": "2.11"})").dos_version, 0x020B);
  EXPECT_EQ(ParseMachine(R"({"dos_version": "10.00"})").dos_version, 0x0A00);
  EXPECT_EQ(ParseMachine("{}").program_memory, sim::kProgramMemoryDefault);
  EXPECT_EQ(ParseMachine(R"({"program_memory": "0x110"})").program_memory, 0x110u);
  EXPECT_EQ(ParseMachine(R"({"program_memory": "0x90000"})").program_memory, 0x90000u);

  const sim::Machine critical =
      sim::ParseMachine(R"({"stdout_error": {"at_byte": 3, "critical": 2}})");
  ASSERT_TRUE(critical.faults.stdout_error.has_value());
  EXPECT_EQ(critical.faults.stdout_error->at_byte, 3u);
  EXPECT_EQ(critical.faults.stdout_error->critical, 2);

  // Line 0: the break is waiting when the program starts.
  EXPECT_EQ(sim::ParseMachine(R"({"break_at_line": 0})").faults.break_at_line, 0u);
  EXPECT_FALSE(m.break_on) << "BREAK OFF unless the file says otherwise";
  const sim::Machine by_byte = sim::ParseMachine(R"({"break_on": true, "break_at_byte": 0})");
  EXPECT_TRUE(by_byte.break_on);
  EXPECT_EQ(by_byte.faults.break_at_byte, 0u);
  EXPECT_FALSE(by_byte.faults.break_at_line.has_value());
  EXPECT_EQ(sim::ParseMachine(R"({"break_at_call": 4294967295})").faults.break_at_call,
            4294967295u);
}

// The kernel's habits, each key on its own, the others left as FreeDOS's.
TEST(MachineFileTest, DosHabitsReachTheirFields) {
  EXPECT_TRUE(ParseMachine(R"({"dos_habits": {}})").habits == sim::DosHabits{});
  const sim::DosHabits h = ParseMachine(R"({"dos_habits": {
    "break_calls": "microsoft", "break_echo": "stdout", "console_break_every": 64,
    "com_stack_below_top": "0x101"}})")
                               .habits;
  EXPECT_EQ(h.break_calls, sim::BreakCalls::kMicrosoft);
  EXPECT_EQ(h.break_echo, sim::BreakEcho::kStdout);
  EXPECT_EQ(h.console_break_every, 64);
  EXPECT_EQ(h.com_stack_below_top, 0x101);
  const sim::DosHabits edr = ParseMachine(R"({"dos_habits": {"break_calls": "edr"}})").habits;
  EXPECT_EQ(edr.break_calls, sim::BreakCalls::kEdr);
  EXPECT_EQ(edr.break_echo, sim::BreakEcho::kConsole);
  EXPECT_EQ(edr.console_break_every, 1);
  EXPECT_EQ(edr.com_stack_below_top, sim::kComStackBelowTop);
}

TEST(MachineFileTest, NumberForms) {
  const struct {
    const char* json;
    uint16_t value;
  } cases[] = {
      {"17", 17},
      {"\"0x11\"", 0x11},
      {"\"0X11\"", 0x11},
      {"\"0xbeef\"", 0xBEEF},
      {"\"0x000000000000FFFF\"", 0xFFFF},
      {"65535", 0xFFFF},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ParseMachine(std::string("{\"equipment\": ") + c.json + "}").equipment, c.value)
        << c.json;
  }
}

TEST(MachineFileTest, DefaultsFillWhatIsNotListed) {
  const Machine m = ParseMachine(R"({
    "bios_drives": {"0x01": {"bx": 4}},
    "bios_default": {"carry": true, "ax": "0x8000"},
    "letters": {"C": {"removable": {"ax": 1}}},
    "letters_default": {"remote": {"dx": "0x1000"}}
  })");
  EXPECT_EQ(m.bios[0x01].bx, 4);
  EXPECT_FALSE(m.bios[0x01].carry) << "a listed answer does not inherit the default";
  EXPECT_EQ(m.bios[0x00].ax, 0x8000);
  EXPECT_TRUE(m.bios[0xFF].carry);

  EXPECT_EQ(m.letters['C' - 'A'].removable.ax, 1);
  EXPECT_FALSE(m.letters['C' - 'A'].removable.carry);
  // C: leaves out the remote query: it comes from letters_default.
  EXPECT_EQ(m.letters['C' - 'A'].remote.dx, 0x1000);
  EXPECT_FALSE(m.letters['C' - 'A'].remote.carry);
  // letters_default leaves out the removable query: the built-in default stays.
  EXPECT_TRUE(m.letters['A' - 'A'].removable.carry);
  EXPECT_EQ(m.letters['A' - 'A'].removable.ax, 15);
  EXPECT_EQ(m.letters['A' - 'A'].remote.dx, 0x1000);
}

TEST(MachineFileTest, DriveKeysInEitherCase) {
  const Machine m = ParseMachine(R"({"bios_drives": {"0xaB": {"bx": 1}, "0X0c": {"bx": 2}}})");
  EXPECT_EQ(m.bios[0xAB].bx, 1);
  EXPECT_EQ(m.bios[0x0C].bx, 2);
}

struct Refusal {
  const char* json;
  const char* names;  // what the message must contain
};

void PrintTo(const Refusal& refusal, std::ostream* os) {
  *os << refusal.json;
}

class MachineFileRefusalTest : public ::testing::TestWithParam<Refusal> {};

TEST_P(MachineFileRefusalTest, RefusedWithTheOffendingKey) {
  try {
    ParseMachine(GetParam().json);
    FAIL() << "accepted " << GetParam().json;
  } catch (const MachineFileError& error) {
    const std::string message = error.what();
    EXPECT_NE(message.find(GetParam().names), std::string::npos) << message;
    EXPECT_EQ(message.find('\n'), std::string::npos) << "one line: " << message;
  }
}

INSTANTIATE_TEST_SUITE_P(Syntax, MachineFileRefusalTest,
                         ::testing::Values(Refusal{"", "not valid JSON"},
                                           Refusal{"{\n  \"equipment\": 1,\n}", "line 3"},
                                           Refusal{"{} {}", "not valid JSON"},
                                           Refusal{"[]", "top level: expected an object"},
                                           Refusal{"7", "top level"}));

INSTANTIATE_TEST_SUITE_P(
    UnknownKeys, MachineFileRefusalTest,
    ::testing::Values(
        Refusal{R"({"equipmnt": 1})", "equipmnt: unknown key"},
        Refusal{R"({"bios_drives": {"0x80": {"ah": 1}}})", "bios_drives.0x80.ah: unknown key"},
        Refusal{R"({"bios_default": {"si": 1}})", "bios_default.si: unknown key"},
        Refusal{R"({"letters": {"A": {"removable": {"bx": 1}}}})",
                "letters.A.removable.bx: unknown key"},
        Refusal{R"({"letters": {"A": {"network": {}}}})", "letters.A.network: unknown key"},
        Refusal{R"({"letters_default": {"remote": {"cx": 0}}})",
                "letters_default.remote.cx: unknown key"},
        Refusal{R"({"cdrom": {"dx": 0}})", "cdrom.dx: unknown key"},
        Refusal{R"({"stdout_error": {"at_byte": 1, "code": 2, "after": 3}})",
                "stdout_error.after: unknown key"},
        Refusal{R"({"stdout_flush_error": {"at_byte": 1, "code": 2, "after": 3}})",
                "stdout_flush_error.after: unknown key"}));

INSTANTIATE_TEST_SUITE_P(
    Duplicates, MachineFileRefusalTest,
    ::testing::Values(Refusal{R"({"equipment": 1, "equipment": 2})", "equipment: key given twice"},
                      Refusal{R"({"letters": {"A": {"removable": {"ax": 1, "ax": 2}}}})",
                              "letters.A.removable.ax: key given twice"},
                      Refusal{R"({"bios_drives": {"0x0A": {}, "0x0a": {}}})",
                              "bios_drives.0x0a: drive number given twice"}));

INSTANTIATE_TEST_SUITE_P(
    Ranges, MachineFileRefusalTest,
    ::testing::Values(
        Refusal{R"({"equipment": 65536})", "equipment: 65536 is out of range"},
        Refusal{R"({"equipment": "0x10000"})", "equipment: \"0x10000\" is out of range"},
        Refusal{R"({"equipment": "0x1FFFFFFFFFFFFFFFF"})",
                "equipment: \"0x1FFFFFFFFFFFFFFFF\" is out of range"},
        Refusal{R"({"equipment": -1})", "equipment: -1 is negative"},
        Refusal{R"({"fixed_disks": 256})", "fixed_disks: 256 is out of range"},
        Refusal{R"({"fixed_disks": "0x100"})", "fixed_disks"},
        Refusal{R"({"bios_drives": {"0x80": {"di": 70000}}})",
                "bios_drives.0x80.di: 70000 is out of range"},
        Refusal{R"({"letters": {"B": {"remote": {"critical": 32}}}})",
                "letters.B.remote.critical: 32 is out of range"},
        Refusal{R"({"letters": {"B": {"remote": {"dx": 65536}}}})", "letters.B.remote.dx"},
        Refusal{R"({"cdrom": {"cx": 65536}})", "cdrom.cx"},
        Refusal{R"({"break_at_line": 4294967296})", "break_at_line"},
        Refusal{R"({"break_at_byte": -1})", "break_at_byte: -1 is negative"},
        Refusal{R"({"break_at_call": 4294967296})", "break_at_call"},
        Refusal{R"({"break_at_call": 0})", "break_at_call: 0 is out of range 1 to"},
        // One break at most.
        Refusal{R"({"break_at_line": 1, "break_at_byte": 2})",
                "break_at_byte: not allowed beside break_at_line"},
        Refusal{R"({"break_at_call": 1, "break_at_byte": 2})",
                "break_at_call: not allowed beside break_at_byte"},
        Refusal{R"({"stdout_limit": 4294967296})", "stdout_limit"},
        Refusal{R"({"stdout_error": {"at_byte": 4294967296, "code": 1}})", "stdout_error.at_byte"},
        Refusal{R"({"stdout_error": {"at_byte": 1, "code": 65536}})", "stdout_error.code"},
        Refusal{R"({"stdout_error": {"at_byte": 1, "critical": 32}})",
                "stdout_error.critical: 32 is out of range"},
        Refusal{R"({"stdout_flush_error": {"at_byte": 1, "critical": 32}})",
                "stdout_flush_error.critical: 32 is out of range"},
        Refusal{R"({"dos_version": "1.25"})", "dos_version: \"1.25\" is older than DOS 2.00"},
        Refusal{R"({"program_memory": 256})", "program_memory: 256 is out of range 272 to"},
        Refusal{R"({"program_memory": "0x90010"})",
                "program_memory: \"0x90010\" is out of range 272 to 0x90000"},
        Refusal{R"({"program_memory": 13585})",
                "program_memory: 13585 is no whole number of 16-byte paragraphs"},
        Refusal{R"({"dos_habits": {"console_break_every": 0}})",
                "dos_habits.console_break_every: 0 is out of range 1 to"},
        Refusal{R"({"dos_habits": {"com_stack_below_top": 1}})",
                "dos_habits.com_stack_below_top: 1 is out of range 2 to 0xFF00"},
        Refusal{R"({"dos_habits": {"com_stack_below_top": "0xFF01"}})",
                "dos_habits.com_stack_below_top: \"0xFF01\" is out of range"}));

INSTANTIATE_TEST_SUITE_P(
    Types, MachineFileRefusalTest,
    ::testing::Values(
        Refusal{R"({"equipment": "15"})", "equipment: expected an integer or a \"0x\" hex string"},
        Refusal{R"({"equipment": "0x"})", "equipment: expected"},
        Refusal{R"({"equipment": "0x12G"})", "equipment: expected"},
        Refusal{R"({"equipment": 1.5})", "equipment: expected"},
        Refusal{R"({"equipment": 1.0})", "equipment: expected"},
        Refusal{R"({"equipment": true})", "equipment: expected"},
        Refusal{R"({"equipment": null})", "equipment: expected"},
        Refusal{R"({"console": 1})", "console: expected true or false"},
        Refusal{R"({"break_on": "on"})", "break_on: expected true or false"},
        Refusal{R"({"bios_drives": {"0x00": {"carry": "yes"}}})",
                "bios_drives.0x00.carry: expected true or false"},
        Refusal{R"({"bios_drives": []})", "bios_drives: expected an object"},
        Refusal{R"({"bios_drives": {"0x00": 1}})", "bios_drives.0x00: expected an object"},
        Refusal{R"({"letters": {"A": {"removable": 0}}})",
                "letters.A.removable: expected an object"},
        Refusal{R"({"cdrom": 3})", "cdrom: expected an object"},
        Refusal{R"({"stdout_error": 3})", "stdout_error: expected an object"},
        // DOS's minor number has two digits: "3.3" would be 3.03 to DOS.
        Refusal{R"({"dos_version": "3.3"})", "dos_version: expected a version such as"},
        Refusal{R"({"dos_version": "3.300"})", "dos_version: expected a version such as"},
        Refusal{R"({"dos_version": 3})", "dos_version: expected a version such as"},
        Refusal{R"({"dos_version": "v3.30"})", "dos_version: expected a version such as"},
        Refusal{R"({"dos_habits": "microsoft"})", "dos_habits: expected an object"},
        Refusal{R"({"dos_habits": {"break_calls": "MS-DOS"}})",
                "dos_habits.break_calls: expected one of \"freedos\", \"microsoft\", \"edr\", "
                "found \"MS-DOS\""},
        Refusal{R"({"dos_habits": {"break_echo": true}})",
                "dos_habits.break_echo: expected one of \"console\", \"stdout\", found true"},
        Refusal{R"({"dos_habits": {"break_on": true}})", "dos_habits.break_on: unknown key"}));

INSTANTIATE_TEST_SUITE_P(
    Keys, MachineFileRefusalTest,
    ::testing::Values(
        Refusal{R"({"bios_drives": {"0x100": {}}})", "bios_drives.0x100: drive numbers"},
        Refusal{R"({"bios_drives": {"0x8": {}}})", "bios_drives.0x8: drive numbers"},
        Refusal{R"({"bios_drives": {"80": {}}})", "bios_drives.80: drive numbers"},
        Refusal{R"({"bios_drives": {"128": {}}})", "bios_drives.128: drive numbers"},
        Refusal{R"({"bios_drives": {"0xG0": {}}})", "bios_drives.0xG0: drive numbers"},
        Refusal{R"({"letters": {"a": {}}})", "letters.a: drive letters"},
        Refusal{R"({"letters": {"AB": {}}})", "letters.AB: drive letters"},
        Refusal{R"({"letters": {"[": {}}})", "letters.[: drive letters"},
        Refusal{R"({"letters": {"C:": {}}})", "letters.C:: drive letters"}));

INSTANTIATE_TEST_SUITE_P(
    Combinations, MachineFileRefusalTest,
    ::testing::Values(
        Refusal{R"({"letters": {"A": {"removable": {"critical": 2, "carry": true}}}})",
                "letters.A.removable.carry: not allowed beside critical"},
        Refusal{R"({"letters_default": {"remote": {"ax": 1, "critical": 2}}})",
                "letters_default.remote.ax: not allowed beside critical"},
        Refusal{R"({"stdout_error": {"at_byte": 1}})",
                "stdout_error.code: give either code or critical"},
        Refusal{R"({"stdout_error": {"at_byte": 1, "code": 2, "critical": 3}})",
                "stdout_error.code: give either code or critical"},
        Refusal{R"({"stdout_error": {"code": 1}})", "stdout_error.at_byte: missing"},
        Refusal{R"({"stdout_flush_error": {"at_byte": 1}})",
                "stdout_flush_error.code: give either code or critical"},
        Refusal{R"({"stdout_flush_error": {"critical": 1}})",
                "stdout_flush_error.at_byte: missing"}));

class MachineFileLoadTest : public ::testing::Test {
 protected:
  void TearDown() override { std::remove(path_.c_str()); }
  std::string Write(const std::string& text) {
    std::ofstream(path_) << text;
    return path_;
  }
  // One file per test: CTest runs the tests of this fixture side by side.
  std::string path_ = ::testing::TempDir() + "machine_file_load_" +
                      ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".json";
};

std::string LoadError(const std::string& path) {
  try {
    sim::LoadMachineFile(path);
  } catch (const MachineFileError& error) {
    return error.what();
  }
  return "accepted";
}

TEST_F(MachineFileLoadTest, ReadsTheFile) {
  EXPECT_EQ(sim::LoadMachineFile(Write(R"({"fixed_disks": 3})")).fixed_disks, 3);
}

TEST_F(MachineFileLoadTest, MessagesNameTheFile) {
  const std::string path = Write(R"({"letters": {"A": {"removable": {"ax": 65536}}}})");
  EXPECT_EQ(LoadError(path).rfind(path + ": letters.A.removable.ax: ", 0), 0u) << LoadError(path);
  EXPECT_EQ(LoadError(Write("{")).rfind(path + ": not valid JSON", 0), 0u);
  const std::string missing = ::testing::TempDir() + "no_such_machine.json";
  EXPECT_EQ(LoadError(missing).rfind(missing + ": cannot open", 0), 0u) << LoadError(missing);
  const std::string directory = ::testing::TempDir();
  EXPECT_EQ(LoadError(directory).rfind(directory + ": cannot read", 0), 0u) << LoadError(directory);
}

}  // namespace
