// The emulated processor as DOS starts a .COM (registers, PSP, the stack's
// zero word), and the harness's guards: a hang, a write outside the
// program's segment, code run outside it, an interrupt nobody serves and a
// processor that cannot go on each end the run with a status of the
// harness's own and one line that says where.
#include <gtest/gtest.h>

#include <map>
#include <sstream>
#include <string>

#include "com_support.h"
#include "machine/sim/pc_layout.h"

namespace {

sim::RunResult Guards(const std::string& what, const sim::Options& base = {}) {
  sim::Options options = base;
  options.tail = " " + what;
  return tarnwick_com::RunBinary("GUARDS.COM", sim::Machine{}, options);
}

// "regs AX=0000 BX=..." as a map from name to value.
std::map<std::string, unsigned> Registers(const std::string& line) {
  std::map<std::string, unsigned> registers;
  std::istringstream in(line.substr(5));
  std::string item;
  while (in >> item) {
    const size_t equals = item.find('=');
    registers[item.substr(0, equals)] = std::stoul(item.substr(equals + 1), nullptr, 16);
  }
  return registers;
}

TEST(ComStartTest, RegistersAndStackAsDosLeavesThemForACom) {
  const sim::RunResult run = Guards("p");
  ASSERT_EQ(run.status, 0) << run.failure;
  const std::string first = run.out.substr(0, run.out.find("\r\n"));
  const std::map<std::string, unsigned> found = Registers(first);
  const std::map<std::string, unsigned> expected = {{"AX", 0x0000},
                                                    {"BX", 0x0000},
                                                    {"CX", 0x00FF},
                                                    {"DX", sim::kProgramSegment},
                                                    {"SI", 0x0100},
                                                    {"DI", 0xFFFE},
                                                    {"BP", 0x091C},
                                                    {"SP", 0xFFFE},
                                                    {"CS", sim::kProgramSegment},
                                                    {"DS", sim::kProgramSegment},
                                                    {"ES", sim::kProgramSegment},
                                                    {"SS", sim::kProgramSegment},
                                                    {"FL", 0x0202},
                                                    {"TOP", 0x0000}};
  EXPECT_EQ(found, expected) << first;
}

TEST(ComStartTest, ThePspAsDosBuildsIt) {
  const sim::RunResult run = Guards("p");
  ASSERT_EQ(run.status, 0) << run.failure;
  const size_t at = run.out.find("psp ");
  ASSERT_NE(at, std::string::npos) << run.out;
  const std::string hex = run.out.substr(at + 4, 512);
  const auto byte = [&](size_t offset) {
    return std::stoul(hex.substr(2 * offset, 2), nullptr, 16);
  };
  const auto word = [&](size_t offset) { return byte(offset) | byte(offset + 1) << 8; };
  EXPECT_EQ(word(0x00), 0x20CDu) << "INT 20h at its start";
  EXPECT_EQ(word(0x02), sim::kTopOfMemory);
  EXPECT_EQ(word(0x0E), sim::VectorStub(0x23).offset) << "the parent's break vector";
  EXPECT_EQ(word(0x10), sim::VectorStub(0x23).segment);
  EXPECT_EQ(word(0x2C), sim::kEnvironmentSegment);
  EXPECT_EQ(byte(0x18), 1u) << "handles 0 to 2 open";
  EXPECT_EQ(byte(0x1A), 1u);
  EXPECT_EQ(byte(0x50), 0xCDu) << "INT 21h; RETF";
  EXPECT_EQ(byte(0x80), 2u) << "the command tail: a blank and the letter";
  EXPECT_EQ(byte(0x81), unsigned{' '});
  EXPECT_EQ(byte(0x82), unsigned{'p'});
  EXPECT_EQ(byte(0x83), unsigned{'\r'});
}

TEST(ComStartTest, ARetToThePspEndsTheProgram) {
  const sim::RunResult run = Guards("r");
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.failure, "");
}

TEST(ComGuardTest, EachGuardEndsTheRunWithItsStatusAndALine) {
  struct Case {
    const char* what;
    int status;
    const char* line;
  };
  const Case cases[] = {
      {"h", sim::kStatusHang, "still running after 100000 blocks of code, at 1000:"},
      {"v", sim::kStatusStray,
       "write of 2 bytes at linear 00080 (the vector table, with interrupts on)"},
      {"d", sim::kStatusStray, "write of 2 bytes at linear 01080 outside the program's segment"},
      {"f", sim::kStatusStray, "write of 2 bytes at linear 20080 outside the program's segment"},
      {"m", sim::kStatusStray, "access of 2 bytes at linear 100000 past the megabyte"},
      {"j", sim::kStatusStray, "code run outside the program's segment, at 2000:0000"},
      {"i", sim::kStatusUnexpected, "unexpected INT 10h AX=0E41"},
      {"z", sim::kStatusProcessorFault, "processor exception 00h (divide error) at 1000:"},
      {"u", sim::kStatusProcessorFault, "invalid instruction at 1000:"},
  };
  sim::Options small_budget;
  small_budget.budget = 100000;
  for (const Case& c : cases) {
    const sim::RunResult run = Guards(c.what, small_budget);
    EXPECT_EQ(run.status, c.status) << c.what << ": " << run.failure;
    EXPECT_EQ(run.failure.rfind(c.line, 0), 0u) << c.what << ": " << run.failure;
    EXPECT_EQ(run.failure.find('\n'), std::string::npos) << c.what;
    EXPECT_EQ(run.out, "") << c.what;
  }
}

}  // namespace
