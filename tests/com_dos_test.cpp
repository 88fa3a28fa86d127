// DOS's side of keyboard breaks and critical errors on the emulated
// processor, as DOS does it: HANDLERS.COM's own handlers show what DOS gives
// them and what DOS does with each way they return. That every other answer
// than TARNWICK.COM's gives another report is what makes the binary's fault
// tables fail if its INT 24h handler answered anything but "fail", or if its
// INT 23h handler did not note the break.
#include <gtest/gtest.h>

#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "com_support.h"
#include "fixture_files.h"
#include "machine/sim/pc_layout.h"
#include "report/program.h"

namespace {

std::vector<std::string> Lines(const std::string& out) {
  std::vector<std::string> lines;
  std::istringstream in(out);
  std::string line;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
  }
  return lines;
}

// The words after "frame" on HANDLERS.COM's last line.
std::vector<unsigned> FrameWords(const std::string& line) {
  std::istringstream in(line.substr(line.find("frame") + 5));
  std::vector<unsigned> words;
  std::string word;
  while (in >> word) words.push_back(std::stoul(word, nullptr, 16));
  return words;
}

sim::RunResult Handlers(const sim::Machine& machine, const std::string& tail) {
  sim::Options options;
  options.tail = " " + tail;
  return tarnwick_com::RunBinary("HANDLERS.COM", machine, options);
}

sim::Machine CriticalOnA(uint8_t device_error) {
  sim::Machine machine;
  machine.letters[0].removable = sim::DosCritical(device_error);
  return machine;
}

// Each answer of the INT 24h handler, as DOS takes it: fail makes the call
// fail, ignore lets it go on with nothing, abort ends the program as DOS
// does (status 0), retry asks again until the harness calls it a hang, and
// anything else is no answer.
TEST(ComCriticalErrorTest, DosDoesWhatTheHandlerAnswers) {
  struct Case {
    const char* answer;
    int status;
    const char* query_line;  // nullptr: the run ends before it
    const char* failure;     // the start of the harness's reason
  };
  const Case cases[] = {
      {"c3", 7, "query AX=0053 CF=1", ""},
      {"c0", 7, "query AX=0000 CF=0", ""},
      {"c2", 0, nullptr, ""},
      {"c1", sim::kStatusHang, nullptr, "the INT 24h handler asked 16 times to retry"},
      {"c9", sim::kStatusUnexpected, nullptr, "unexpected INT 21h AX=4408"},
  };
  for (const Case& c : cases) {
    const sim::RunResult run = Handlers(CriticalOnA(12), c.answer);
    EXPECT_EQ(run.status, c.status) << c.answer << ": " << run.failure;
    EXPECT_EQ(run.failure.rfind(c.failure, 0), 0u) << c.answer << ": " << run.failure;
    if (c.query_line == nullptr) {
      EXPECT_EQ(run.out, "") << c.answer;
      continue;
    }
    const std::vector<std::string> lines = Lines(run.out);
    ASSERT_EQ(lines.size(), 3u) << run.out;
    EXPECT_EQ(lines[0], c.query_line) << c.answer;
    EXPECT_EQ(lines[1].rfind("int24 calls=0001 ", 0), 0u) << lines[1];
  }
}

// AH: ignore, retry and fail allowed, a read of DOS's area; AL: the drive
// (0 = A:); DI: the device error; BP:SI: the device's header; DS: DOS's own.
// On the stack: the return into DOS, the program's registers as its INT 21h
// left them, and the return into the program.
TEST(ComCriticalErrorTest, TheHandlerGetsWhatDosGivesIt) {
  const sim::RunResult run = Handlers(CriticalOnA(12), "c3");
  ASSERT_EQ(run.status, 7) << run.failure;
  const std::vector<std::string> lines = Lines(run.out);
  ASSERT_EQ(lines.size(), 3u) << run.out;
  EXPECT_EQ(lines[1], "int24 calls=0001 AX=3800 DI=000C BP=0100 SI=0000 DS=0100");
  const std::vector<unsigned> frame = FrameWords(lines[2]);
  ASSERT_EQ(frame.size(), 15u) << lines[2];
  EXPECT_EQ(frame[0], sim::kHandlerReturn.offset);
  EXPECT_EQ(frame[1], sim::kHandlerReturn.segment);
  EXPECT_EQ(frame[3], 0x4408u) << "the program's AX";
  EXPECT_EQ(frame[4], 0x0001u) << "the program's BX: drive A:";
  EXPECT_EQ(frame[10], sim::kProgramSegment) << "the program's DS";
  EXPECT_EQ(frame[11], sim::kProgramSegment) << "the program's ES";
  EXPECT_GT(frame[12], 0x100u) << "the return into the program";
  EXPECT_EQ(frame[13], sim::kProgramSegment);
  EXPECT_NE(frame[14] & 0x0200, 0u) << "the program's flags, interrupts on";
}

// Each way an INT 23h handler may return, after DOS's ^C CR LF on the
// console: IRET, RETF with carry clear and RETF 2 let the interrupted call
// start again from its first byte (it then goes through; the bytes shown
// before the break show twice); RETF with carry set makes DOS end the
// program there, with status 0.
TEST(ComBreakTest, DosDoesWhatTheHandlerReturnSays) {
  struct Schedule {
    const char* what;
    std::optional<uint32_t> line;
    std::optional<uint32_t> byte;
    const char* before;  // what shows before the ^C
  };
  const Schedule schedules[] = {{"as the write begins", 1, std::nullopt, ""},
                                {"after its first byte", std::nullopt, 1, "x"}};
  for (const Schedule& at : schedules) {
    sim::Machine machine;
    machine.console = true;
    machine.faults.break_at_line = at.line;
    machine.faults.break_at_byte = at.byte;
    const std::string echoed = std::string(at.before) + "^C";
    const std::vector<std::string> restarted = {echoed, "x", "write AX=0003 CF=0",
                                                "breaks=0001 AX=4000"};
    for (const char* back : {"bi", "bc", "b2"}) {
      const sim::RunResult run = Handlers(machine, back);
      EXPECT_EQ(run.status, 7) << at.what << ", " << back << ": " << run.failure;
      EXPECT_EQ(Lines(run.out), restarted) << at.what << ", " << back;
    }
    const sim::RunResult ended = Handlers(machine, "bs");
    EXPECT_EQ(ended.status, 0) << at.what << ": " << ended.failure;
    EXPECT_EQ(ended.failure, "");
    EXPECT_EQ(ended.out, echoed + "\r\n") << at.what << ": DOS ends the program in the write";
  }
}

// Without a handler of the program's, DOS's own break handler ends the
// program (status 0) during the write, and DOS's own critical-error handler
// would ask the user, which the harness cannot answer.
TEST(ComBreakTest, DosOwnHandlersWithoutTheProgramsOwn) {
  sim::Machine breaking;
  breaking.console = true;
  breaking.faults.break_at_line = 1;
  sim::Options options;
  options.tail = " abc";
  const sim::RunResult tail = tarnwick_com::RunBinary("TAIL.COM", breaking, options);
  EXPECT_EQ(tail.status, 0) << tail.failure;
  EXPECT_EQ(tail.out, " abc^C\r\n") << "the line end's write never happened";

  const sim::RunResult probe = tarnwick_com::RunBinary("PROBE.COM", CriticalOnA(2));
  EXPECT_EQ(probe.status, sim::kStatusUnexpected);
  EXPECT_NE(probe.failure.find("DOS's own INT 24h handler"), std::string::npos) << probe.failure;
}

// TARNWICK.COM's own handlers meet all of this: the critical errors of a
// hostile DOS (DI's high byte set) still come through. (A break waiting at
// start: break_at_start_test.cpp.)
TEST(ComBreakTest, TheBinarysHandlersAnswerAsTheHostBuildsDo) {
  sim::Machine critical = sim::SampleMachine();
  critical.letters[2].removable = sim::DosCritical(31);
  critical.faults.stdout_error = sim::StdoutError{1000, 0, 4};
  sim::Options hostile;
  hostile.hostile = true;
  tarnwick_com::ExpectSameRun(tarnwick_com::RunTarnwick(critical, hostile),
                              sim::RunProgram(report::ProgramMain, critical),
                              "critical errors, hostile");
}

// DOORCHK.COM checks the DOS side of the door from inside DOS: on the
// emulated processor, held to each processor of TARNWICK_COM_CPUS, it finds
// what it finds in DOSBox (which counts two fixed disks), also when every
// answer leaves behind what its interface does not promise to keep: its own
// helpers put back what compiled code relies on, as the door does.
class ComDoorCheckTest : public ::testing::TestWithParam<sim::Processor> {
 protected:
  static void ExpectGolden(const sim::Options& options) {
    sim::Machine machine;
    machine.fixed_disks = 2;
    const sim::RunResult run = tarnwick_com::RunBinary("DOORCHK.COM", machine, options);
    EXPECT_EQ(run.failure, "");
    EXPECT_EQ(run.status, 0) << run.failure;
    const std::string expected =
        tarnwick_fixtures::ReadFile(TARNWICK_SOURCE_DIR "/tests/dos/golden/door-check.txt");
    ASSERT_FALSE(expected.empty());
    EXPECT_TRUE(run.out == expected) << tarnwick_fixtures::FirstDifference(run.out, expected);
  }
};

TEST_P(ComDoorCheckTest, TheDoorCheckPassesAsInDosBox) {
  sim::Options options;
  options.cpu = GetParam();
  ExpectGolden(options);
}

TEST_P(ComDoorCheckTest, AHostileMachineChangesNothing) {
  sim::Options hostile;
  hostile.cpu = GetParam();
  hostile.hostile = true;
  ExpectGolden(hostile);
}

INSTANTIATE_TEST_SUITE_P(Processors, ComDoorCheckTest,
                         ::testing::ValuesIn(tarnwick_com::CheckedProcessors()),
                         // Not the bare number, which CTest would take for an index.
                         [](const auto& info) {
                           return std::string("on_") + sim::ProcessorName(info.param);
                         });

}  // namespace
