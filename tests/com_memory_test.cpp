// The memory DOS gives a .COM: the simulated PC gives what the machine file
// says, with the stack at its top (or below it, as the machine's DOS has
// it) and everything past its end outside the program; TARNWICK.COM runs
// only when that memory holds its image, BSS and stack, wherever DOS put SP,
// and otherwise ends with one line and status 8, touching nothing.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <regex>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "com_support.h"
#include "fixture_files.h"
#include "machine/sim/machine_file.h"
#include "machine/sim/pc_layout.h"
#include "report/program.h"

namespace {

const std::string kNoMemoryLine = "Tarnwick: not enough memory\r\n";

uint32_t Paragraphs(uint32_t bytes) {
  return (bytes + 15) / 16 * 16;
}

// A symbol's value in TARNWICK.COM's link map ("0x... __bss_end = .").
uint32_t MapSymbol(const std::string& name) {
  std::ifstream map(tarnwick_com::BuildPath("dos/TARNWICK/TARNWICK.map"));
  EXPECT_TRUE(map.good()) << "the link map of TARNWICK.COM is missing";
  const std::regex line("^\\s+0x([0-9a-f]+)\\s+" + name + " = ");
  std::string text;
  while (std::getline(map, text)) {
    std::smatch found;
    if (std::regex_search(text, found, line)) return std::stoul(found[1], nullptr, 16);
  }
  ADD_FAILURE() << name << " is not in the link map";
  return 0;
}

// The least memory TARNWICK.COM runs with: the top of the memory, where its
// stack starts wherever DOS put SP (below the top, or past the memory's
// end), must leave the stack its bytes above the end of BSS.
uint32_t Limit() {
  return Paragraphs(MapSymbol("__stack_lowest_top"));
}

sim::Machine WithMemory(sim::Machine machine, uint32_t bytes) {
  machine.program_memory = bytes;
  return machine;
}

sim::Machine WithStackBelowTop(sim::Machine machine, uint16_t bytes) {
  machine.habits.com_stack_below_top = bytes;
  return machine;
}

sim::RunResult Guards(const std::string& what, uint32_t memory,
                      uint16_t below_top = sim::kComStackBelowTop) {
  sim::Options options;
  options.tail = " " + what;
  return tarnwick_com::RunBinary(
      "GUARDS.COM", WithStackBelowTop(WithMemory(sim::Machine{}, memory), below_top), options);
}

// "regs AX=0000 BX=..." as a map from name to value.
std::map<std::string, unsigned> Registers(const std::string& out) {
  std::map<std::string, unsigned> registers;
  std::istringstream in(out.substr(5, out.find("\r\n") - 5));
  std::string item;
  while (in >> item) {
    const size_t equals = item.find('=');
    registers[item.substr(0, equals)] = std::stoul(item.substr(equals + 1), nullptr, 16);
  }
  return registers;
}

unsigned PspWord(const std::string& out, size_t offset) {
  const std::string hex = out.substr(out.find("psp ") + 4 + 2 * offset, 4);
  return std::stoul(hex.substr(0, 2), nullptr, 16) | std::stoul(hex.substr(2, 2), nullptr, 16) << 8;
}

// One DOS of Microsoft's lineage puts SP 0x101 bytes below the top of a
// block under 64 KB; a larger block has it at the segment's top anyway.
TEST(ComMemoryTest, DosPutsTheStackAtTheTopOfTheMemoryItGave) {
  struct Case {
    uint32_t memory;
    uint16_t below_top;
    unsigned sp;
  } cases[] = {{0x0800, 2, 0x07FE},      {0x3010, 2, 0x300E},
               {0xFFF0, 2, 0xFFEE},      {0x10000, 2, 0xFFFE},
               {0x10010, 2, 0xFFFE},     {sim::kProgramMemoryDefault, 2, 0xFFFE},
               {0x3010, 0x101, 0x2F0F},  {0xFFF0, 0x101, 0xFEEF},
               {0x10000, 0x101, 0xFFFE}, {sim::kProgramMemoryDefault, 0x101, 0xFFFE}};
  for (const Case& c : cases) {
    const sim::RunResult run = Guards("p", c.memory, c.below_top);
    ASSERT_EQ(run.status, 0) << c.memory << ": " << run.failure;
    const std::map<std::string, unsigned> found = Registers(run.out);
    EXPECT_EQ(found.at("SP"), c.sp) << c.memory;
    EXPECT_EQ(found.at("DI"), c.sp) << c.memory << ": DI is SP, as DOS leaves it";
    EXPECT_EQ(found.at("TOP"), 0u) << c.memory << ": the zero word on the stack";
    EXPECT_EQ(PspWord(run.out, 2), sim::kProgramSegment + c.memory / 16) << c.memory;
  }
}

TEST(ComMemoryTest, EverythingPastTheEndOfTheMemoryIsOutsideTheProgram) {
  struct Case {
    const char* what;
    uint32_t memory;
    int status;
    const char* line;  // the start of the failure; "" for none
  };
  // 0x3010 ends inside a page of the emulator's, 0x6000 at its end; the
  // default's end is past the segment, as is all memory past 64 KB to the
  // simulated PC. Sizes change from case to case, on
  // one emulated processor, so that each guard follows the memory of its run.
  const Case cases[] = {
      {"e", 0x3010, 2, ""},
      {"b", 0x3010, sim::kStatusStray,
       "write of 2 bytes at linear 13010 past the end of the program's memory (12304 bytes"},
      {"b", 0x6000, sim::kStatusStray,
       "write of 2 bytes at linear 16000 past the end of the program's memory (24576 bytes"},
      {"e", 0x6000, 2, ""},
      {"b", sim::kProgramMemoryDefault, sim::kStatusStray,
       "write of 2 bytes at linear A0000 outside the program's segment"},
      {"k", 0x3010, sim::kStatusStray, "code run past the end of the program's memory"},
      {"e", 0x3010, 2, ""},
      {"k", 0x6000, sim::kStatusStray, "code run past the end of the program's memory"},
      {"e", 0x10000, 2, ""},
      // The same instruction in its memory, then past it.
      {"w", 0x8010, 2, ""},
      {"w", 0x8000, sim::kStatusStray,
       "write of 2 bytes at linear 18000 past the end of the program's memory (32768 bytes"},
      {"w", 0x10000, 2, ""},
      {"w", 0x7FF0, sim::kStatusStray, "write of 2 bytes at linear 18000 past the end"},
  };
  for (const Case& c : cases) {
    const sim::RunResult run = Guards(c.what, c.memory);
    const std::string what = std::string(c.what) + " with " + std::to_string(c.memory);
    EXPECT_EQ(run.status, c.status) << what << ": " << run.failure;
    EXPECT_EQ(run.failure.rfind(c.line, 0), 0u) << what << ": " << run.failure;
    if (*c.line == '\0') {
      EXPECT_EQ(run.failure, "") << what;
    }
  }
}

TEST(ComMemoryTest, DosDoesNotLoadAProgramItsMemoryCannotHold) {
  const size_t size = tarnwick_com::Program("GUARDS.COM").size();
  const uint32_t least = Paragraphs(0x100 + static_cast<uint32_t>(size));
  const sim::RunResult refused = Guards("p", least - 16);
  EXPECT_EQ(refused.status, sim::kStatusUsage);
  EXPECT_EQ(refused.failure.rfind("DOS would not load the program: its memory of ", 0), 0u)
      << refused.failure;
  EXPECT_EQ(refused.out, "");
  EXPECT_EQ(Guards("p", least).status, 0);
  // Nor one whose stack DOS would put inside its PSP.
  const sim::RunResult under = Guards("p", 0x2000, 0x1F02);
  EXPECT_EQ(under.status, sim::kStatusUsage);
  EXPECT_EQ(under.failure.rfind("DOS would not load the program: its stack, 7938 bytes below ", 0),
            0u)
      << under.failure;
}

// A checkpoint holds the segment as the program had it, PSP and stack
// made for its memory: it is taken up again with that memory, and refused
// with any other rather than run on guards that do not fit it.
TEST(ComMemoryTest, ACheckpointIsTakenUpAgainWithTheMemoryItWasKeptAt) {
  sim::Options options;
  options.tail = " p";
  sim::ComCpu cpu(tarnwick_com::Program("GUARDS.COM"), options);
  const sim::Machine kept = WithMemory(sim::Machine{}, 0x3010);
  std::string out;
  {
    sim::Session pc(kept, options);
    sim::RunCom(pc, cpu, [](uint8_t vector, const machine::Regs&) { return vector == 0x21; });
    ASSERT_EQ(pc.status(), 0) << pc.failure();
    out = pc.out();
  }
  ASSERT_FALSE(cpu.checkpoints().empty());
  const sim::ComCpu::Checkpoint& first = cpu.checkpoints().front();
  {
    sim::Session pc(kept, options);
    sim::RunCom(pc, cpu, first);
    EXPECT_EQ(pc.status(), 0) << pc.failure();
    EXPECT_EQ(pc.out(), out);
  }
  {
    sim::Session other(WithMemory(sim::Machine{}, 0x8000), options);
    EXPECT_THROW(sim::RunCom(other, cpu, first), std::logic_error);
  }
  sim::Session lower(WithStackBelowTop(kept, 0x101), options);
  EXPECT_THROW(sim::RunCom(lower, cpu, first), std::logic_error);
}

// Every size from the least DOS loads the program with to more than it
// needs, the sizes on either side of its limit among them, with SP at the
// block's top and 0x101 bytes below it: the whole report or the one line,
// the same limit either way, and never a write outside the memory (the
// harness would stop the run with its own status).
TEST(TarnwickMemoryTest, EnoughMemoryGivesTheReportAndLessTheLineAndStatus8) {
  const uint32_t limit = Limit();
  const uint32_t least = Paragraphs(0x100 + tarnwick_com::Program("TARNWICK.COM").size());
  ASSERT_LT(least, limit);
  const uint32_t sizes[] = {
      least,      least + 16, 9600,       11200, 12160,  12800,   limit - 32,
      limit - 16, limit,      limit + 16, 14400, 0xFFF0, 0x10000, sim::kProgramMemoryDefault};
  const sim::Machine sample = sim::SampleMachine();
  const sim::RunResult host = sim::RunProgram(report::ProgramMain, sample);
  ASSERT_EQ(host.status, 0);
  for (const sim::Processor cpu : tarnwick_com::CheckedProcessors()) {
    for (const bool hostile : {false, true}) {
      for (const uint16_t below_top : {sim::kComStackBelowTop, uint16_t{0x101}}) {
        for (const uint32_t memory : sizes) {
          sim::Options options;
          options.cpu = cpu;
          options.hostile = hostile;
          const std::string what = std::to_string(memory) + " bytes, SP " +
                                   std::to_string(below_top) + " below the top, on the " +
                                   sim::ProcessorName(cpu) + (hostile ? ", hostile" : "");
          const sim::RunResult run = tarnwick_com::RunTarnwick(
              WithStackBelowTop(WithMemory(sample, memory), below_top), options);
          if (memory >= limit) {
            tarnwick_com::ExpectSameRun(run, host, what);
            continue;
          }
          EXPECT_EQ(run.failure, "") << what;
          EXPECT_EQ(run.status, report::kExitNoMemory) << what;
          EXPECT_EQ(run.out, "") << what;
          EXPECT_EQ(run.err, kNoMemoryLine) << what;
          // The line and the end, nothing else: no vector taken over.
          ASSERT_EQ(run.calls.size(), 2u) << what;
          EXPECT_EQ(run.calls[0].in.ax >> 8, 0x40) << what;
          EXPECT_EQ(run.calls[0].in.bx, 2) << what;
          EXPECT_EQ(run.calls[1].in.ax, 0x4C00 + report::kExitNoMemory) << what;
        }
      }
    }
  }
}

// A DOS that puts SP at the segment's top whatever memory it gave (as
// DOSBox 0.74 does for a .COM): the program takes its stack down to the top
// of its memory and holds to the same limit. Such a DOS is played by a few
// instructions after the image, which the JMP that takes the place of its
// first three bytes reaches: they put those bytes back, set SP to FFFEh and
// jump to the entry.
std::vector<uint8_t> WithStackAtTheSegmentsTop(std::vector<uint8_t> image) {
  const uint16_t front = static_cast<uint16_t>(0x100 + image.size());
  for (uint16_t i = 0; i < 3; ++i) {
    for (const uint8_t byte :
         {uint8_t{0xC6}, uint8_t{0x06}, static_cast<uint8_t>(0x00 + i), uint8_t{0x01}, image[i]}) {
      image.push_back(byte);  // MOV BYTE [0100h + i], the byte
    }
  }
  for (const uint8_t byte : {0xBC, 0xFE, 0xFF}) image.push_back(byte);  // MOV SP, FFFEh
  const uint16_t back = static_cast<uint16_t>(0x100 - (0x100 + image.size() + 3));
  image.push_back(0xE9);  // JMP 0100h
  image.push_back(static_cast<uint8_t>(back));
  image.push_back(static_cast<uint8_t>(back >> 8));
  const uint16_t there = static_cast<uint16_t>(front - 0x103);
  image[0] = 0xE9;  // JMP to the front
  image[1] = static_cast<uint8_t>(there);
  image[2] = static_cast<uint8_t>(there >> 8);
  return image;
}

TEST(TarnwickMemoryTest, AStackDosPutPastTheEndOfTheMemoryMovesIntoIt) {
  const uint32_t limit = Limit();
  const std::vector<uint8_t> image =
      WithStackAtTheSegmentsTop(tarnwick_com::Program("TARNWICK.COM"));
  const sim::Machine sample = sim::SampleMachine();
  const sim::RunResult host = sim::RunProgram(report::ProgramMain, sample);
  sim::Options options;
  options.cpu = sim::Processor::k8086;
  for (const uint32_t memory : {limit - 16, limit, uint32_t{0x8000}}) {
    const std::string what = std::to_string(memory) + " bytes";
    const sim::RunResult run = sim::RunCom(image, WithMemory(sample, memory), options);
    if (memory >= limit) {
      tarnwick_com::ExpectSameRun(run, host, what);
    } else {
      EXPECT_EQ(run.failure, "") << what;
      EXPECT_EQ(run.status, report::kExitNoMemory) << what;
      EXPECT_EQ(run.err, kNoMemoryLine) << what;
      EXPECT_EQ(run.out, "") << what;
    }
  }
}

// The stack's own part of the need is a measured figure: every run over the
// machine files stays within it.
TEST(TarnwickMemoryTest, TheStackStaysWithinWhatStartUpReservesForIt) {
  const uint32_t budget = MapSymbol("__stack_depth");
  std::vector<std::string> files;
  for (const std::string& name : tarnwick_fixtures::Names()) {
    files.push_back(tarnwick_fixtures::MachineFile(name).string());
  }
  for (const auto& entry : std::filesystem::directory_iterator(
           std::filesystem::path(TARNWICK_SOURCE_DIR) / "tests" / "faults")) {
    files.push_back(entry.path().string());
  }
  uint32_t deepest = 0;
  for (const std::string& file : files) {
    for (const bool hostile : {false, true}) {
      sim::Options options;
      options.cpu = sim::Processor::k8086;
      options.hostile = hostile;
      options.count_instructions = true;
      sim::ComCpu& cpu = tarnwick_com::Cpu("TARNWICK.COM", options);
      sim::Session pc(sim::LoadMachineFile(file), options);
      sim::RunCom(pc, cpu);
      EXPECT_EQ(pc.failure(), "") << file;
      EXPECT_LE(cpu.counted().stack_bytes, budget) << file << (hostile ? ", hostile" : "");
      deepest = std::max(deepest, cpu.counted().stack_bytes);
    }
  }
  EXPECT_GT(deepest, budget / 2) << "the budget is far above the deepest run, " << deepest;
}

}  // namespace
