// The instruction count of make bench: every instruction the emulated
// processor runs counts once, and a string instruction with REP once more
// for each iteration, as DOSBox charges them; the stack's depth is its
// greatest distance below the top of the program's memory, DOS's zero word
// on top of it included.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "machine/sim/com_cpu.h"
#include "machine/sim/com_run.h"
#include "machine/sim/session.h"

namespace {

// MOV CX, count; MOV DI, 0200h; REP STOSB; then pushes pushes of AX, and
// MOV AX, 4C00h; INT 21h.
std::vector<uint8_t> Program(uint8_t count, int pushes) {
  std::vector<uint8_t> program = {0xB9, count, 0x00, 0xBF, 0x00, 0x02, 0xF3, 0xAA};
  for (int i = 0; i < pushes; ++i) program.push_back(0x50);
  for (uint8_t byte : {0xB8, 0x00, 0x4C, 0xCD, 0x21}) program.push_back(byte);
  return program;
}

TEST(InstructionCountTest, EachInstructionOnceAndEachRepIterationOnce) {
  struct Case {
    uint8_t count;
    int pushes;
    uint64_t instructions;
    uint32_t stack_bytes;
  } cases[] = {
      {5, 0, 2 + 1 + 5 + 2, 2},
      {1, 0, 2 + 1 + 1 + 2, 2},
      {0, 0, 2 + 1 + 2, 2},  // REP with CX = 0: the instruction alone
      {200, 3, 2 + 1 + 200 + 3 + 2, 2 + 6},
  };
  for (const Case& c : cases) {
    sim::Options options;
    options.cpu = sim::Processor::k8086;
    options.count_instructions = true;
    sim::ComCpu cpu(Program(c.count, c.pushes), options);
    sim::Session pc(sim::Machine{}, options);
    sim::RunCom(pc, cpu);
    EXPECT_EQ(pc.status(), 0) << pc.failure();
    EXPECT_EQ(cpu.counted().instructions, c.instructions) << "CX " << int{c.count};
    EXPECT_EQ(cpu.counted().stack_bytes, c.stack_bytes) << c.pushes << " pushes";
  }
}

TEST(InstructionCountTest, NothingIsCountedUnlessAsked) {
  sim::Options options;
  sim::ComCpu cpu(Program(5, 1), options);
  sim::Session pc(sim::Machine{}, options);
  sim::RunCom(pc, cpu);
  EXPECT_EQ(pc.status(), 0) << pc.failure();
  EXPECT_EQ(cpu.counted().instructions, 0u);
}

}  // namespace
