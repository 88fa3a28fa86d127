// How the report reaches standard output: when it is handed over, and what a
// failed hand-over or a keyboard break does to the run.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "machine/door.h"
#include "machine/sim/machine.h"
#include "machine/sim/session.h"
#include "messages/message_table.h"
#include "report/line_output.h"
#include "report/program.h"
#include "text/text.h"

namespace {

std::vector<uint16_t> StdoutWrites(const sim::RunResult& run) {
  std::vector<uint16_t> sizes;
  for (const sim::Call& call : run.calls) {
    if (call.kind == sim::Call::Kind::kWrite && call.in.bx == 1) sizes.push_back(call.in.cx);
  }
  return sizes;
}

sim::Machine Sample(bool console) {
  sim::Machine machine = sim::SampleMachine();
  machine.console = console;
  return machine;
}

const std::string& SampleReport() {
  static const std::string report = sim::RunProgram(report::ProgramMain, Sample(false)).out;
  return report;
}

TEST(LineOutputTest, ConsoleGetsEachLineAtItsEnd) {
  const sim::RunResult run = sim::RunProgram(report::ProgramMain, Sample(true));
  ASSERT_EQ(run.status, 0);
  EXPECT_EQ(run.out, SampleReport());
  size_t offset = 0;
  for (uint16_t size : StdoutWrites(run)) {
    const std::string piece = run.out.substr(offset, size);
    EXPECT_EQ(piece.find("\r\n"), piece.size() - 2) << "one whole line per write at " << offset;
    offset += size;
  }
  EXPECT_EQ(offset, run.out.size());
}

TEST(LineOutputTest, FileGetsFullBuffersAndTheRestAtTheEnd) {
  const sim::RunResult run = sim::RunProgram(report::ProgramMain, Sample(false));
  ASSERT_EQ(run.status, 0);
  const std::vector<uint16_t> writes = StdoutWrites(run);
  const size_t size = run.out.size();
  ASSERT_EQ(writes.size(), (size + 511) / 512);
  for (size_t i = 0; i + 1 < writes.size(); ++i) EXPECT_EQ(writes[i], 512);
  EXPECT_EQ(writes.back(), size - 512 * (writes.size() - 1));
}

text::Text Run(char c, uint8_t length) {
  text::Text text;
  text.length = length;
  for (uint8_t i = 0; i < length; ++i) text.chars[i] = c;
  return text;
}

// Lines written to a file straight through the output, to the buffer's
// edges: a line end split by its end, then a buffer filled exactly, which
// waits for what comes after it (here past a BIOS call), and a piece of a
// Text's 255 characters from there, all of it past the end.
void LinesAtTheBuffersEnd() {
  report::StartOutput();
  report::FindOutputDevice();
  report::WriteText(Run('a', 255));
  report::WriteText(Run('b', 255));
  report::WriteString("c");
  report::EndLine();  // CR the buffer's last byte, LF the next one's first
  report::WriteText(Run('d', 255));
  report::WriteText(Run('e', 255));
  report::WriteString("f");  // the second buffer full to its last byte
  machine::Regs regs{};
  machine::Interrupt(0x11, regs);
  report::WriteText(Run('g', 255));
  report::EndLine();
  report::FinishOutput();
  machine::Exit(0);
}

TEST(LineOutputTest, AFullBufferGoesOutWhenMoreFollowsAndKeepsItsOrder) {
  const sim::RunResult run = sim::RunProgram(LinesAtTheBuffersEnd, Sample(false));
  ASSERT_EQ(run.status, 0) << run.failure;
  EXPECT_EQ(run.out, std::string(255, 'a') + std::string(255, 'b') + "c\r\n" +
                         std::string(255, 'd') + std::string(255, 'e') + "f" +
                         std::string(255, 'g') + "\r\n");
  EXPECT_EQ(StdoutWrites(run), (std::vector<uint16_t>{512, 512, 257}));
  // The second full buffer is handed over only once the piece after the
  // BIOS call has come.
  size_t bios = run.calls.size();
  size_t writes = 0;
  for (size_t i = 0; i < run.calls.size(); ++i) {
    const sim::Call& call = run.calls[i];
    if (call.kind == sim::Call::Kind::kInterrupt && call.vector == 0x11) bios = i;
    if (call.kind == sim::Call::Kind::kWrite && call.in.bx == 1 && ++writes == 2) {
      EXPECT_LT(bios, i) << "the full buffer went out before what follows it came";
    }
  }
  EXPECT_EQ(writes, 3u);
}

TEST(LineOutputTest, ShortWriteEndsWith101AfterExactlyTheAcceptedBytes) {
  const size_t size = SampleReport().size();
  for (bool console : {false, true}) {
    for (uint32_t limit : {0u, 1u, 100u, 511u, 512u, 1000u, static_cast<uint32_t>(size - 1)}) {
      sim::Machine machine = Sample(console);
      machine.faults.stdout_limit = limit;
      const sim::RunResult run = sim::RunProgram(report::ProgramMain, machine);
      EXPECT_EQ(run.status, 101) << limit;
      EXPECT_EQ(run.out, SampleReport().substr(0, limit)) << limit;
      EXPECT_EQ(run.err, "Tarnwick: cannot write to standard output\r\n");
      EXPECT_EQ(messages::ActiveTable, nullptr);  // exit hooks ran
      // Nothing is handed over after the write that fell short.
      const std::vector<uint16_t> writes = StdoutWrites(run);
      size_t offered = 0;
      for (size_t i = 0; i + 1 < writes.size(); ++i) offered += writes[i];
      EXPECT_LE(offered, limit) << limit;
    }
  }
  sim::Machine exact = Sample(false);
  exact.faults.stdout_limit = static_cast<uint32_t>(size);
  EXPECT_EQ(sim::RunProgram(report::ProgramMain, exact).status, 0);
}

TEST(LineOutputTest, RefusedWriteEndsWith102) {
  for (bool console : {false, true}) {
    sim::Machine machine = Sample(console);
    machine.faults.stdout_error = sim::StdoutError{700, 29, {}};
    const sim::RunResult run = sim::RunProgram(report::ProgramMain, machine);
    EXPECT_EQ(run.status, 102);
    EXPECT_EQ(run.err, "Tarnwick: cannot write to standard output\r\n");
    EXPECT_LT(run.out.size(), 700u);
    EXPECT_EQ(run.out, SampleReport().substr(0, run.out.size()));
    // Only whole hand-overs reach the output: lines on the console, full
    // buffers to a file.
    if (console) {
      EXPECT_EQ(run.out.substr(run.out.size() - 2), "\r\n");
    } else {
      EXPECT_EQ(run.out.size(), 512u);
    }
  }
}

TEST(LineOutputTest, CriticalErrorOnAWriteEndsWith102WithoutPrompting) {
  // A write-protected or missing diskette behind standard output: DOS raises
  // a critical error, the program's handler fails the write.
  for (bool console : {false, true}) {
    sim::Machine machine = Sample(console);
    sim::StdoutError fault;
    fault.at_byte = 600;
    fault.critical = 2;
    machine.faults.stdout_error = fault;
    const sim::RunResult run = sim::RunProgram(report::ProgramMain, machine);
    EXPECT_EQ(run.status, 102);
    EXPECT_EQ(run.err, "Tarnwick: cannot write to standard output\r\n");
    EXPECT_LT(run.out.size(), 600u);
    EXPECT_EQ(run.out, SampleReport().substr(0, run.out.size()));
    EXPECT_EQ(run.failure, "");
    EXPECT_TRUE(run.handlers_given_back);
  }
}

// On the console the run ends inside the write of the line the break came
// with: the lines before it, DOS's ^C, and nothing of that line.
TEST(LineOutputTest, KeyboardBreakEndsWith255AndNoMessage) {
  sim::Machine machine = Sample(true);
  machine.faults.break_at_line = 7;
  const sim::RunResult run = sim::RunProgram(report::ProgramMain, machine);
  EXPECT_EQ(run.status, 255);
  EXPECT_TRUE(run.err.empty());
  size_t end = 0;
  for (int line = 0; line < 6; ++line) end = SampleReport().find("\r\n", end) + 2;
  EXPECT_EQ(run.out, SampleReport().substr(0, end) + "^C\r\n");
  EXPECT_EQ(messages::ActiveTable, nullptr);
  EXPECT_TRUE(run.handlers_given_back);
}

// Into a file (BREAK ON) a break noticed as the first full buffer goes out
// ends the run there: the whole lines of that buffer go out, the line it
// would have cut does not.
TEST(LineOutputTest, KeyboardBreakToAFileKeepsTheFinishedLines) {
  sim::Machine machine = Sample(false);
  machine.break_on = true;
  machine.faults.break_at_line = 3;  // arrives with the first hand-over
  const sim::RunResult run = sim::RunProgram(report::ProgramMain, machine);
  EXPECT_EQ(run.status, 255);
  EXPECT_TRUE(run.err.empty());
  const size_t last_line_end = SampleReport().rfind("\r\n", 510) + 2;
  EXPECT_EQ(run.out, SampleReport().substr(0, last_line_end));
}

}  // namespace
