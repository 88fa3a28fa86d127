// --cpu 8086 and --cpu 286: every instruction run is checked against that
// processor's set, and the first one outside it ends the run with its
// address and bytes; PUSHF shows FLAGS as that processor does, so that a
// program's own processor check sees the processor chosen.
#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>
#include <string>
#include <vector>

#include "com_support.h"
#include "machine/sim/instruction_set.h"

namespace {

using sim::Processor;

struct Form {
  const char* what;            // as the failure names it
  std::vector<uint8_t> bytes;  // one instruction, harmless where it runs
  bool on_286;                 // the 80286 has it
};

// MOV AX, 4C00h; INT 21h: the end of every program below.
const std::vector<uint8_t> kEnd = {0xB8, 0x00, 0x4C, 0xCD, 0x21};

const Form kForms[] = {
    {"operand-size prefix 66h", {0x66, 0x40}, false},            // INC EAX
    {"address-size prefix 67h", {0x67, 0x8A, 0x00}, false},      // MOV AL, [EAX]
    {"two-byte opcode 0Fh", {0x0F, 0xB6, 0xC0}, false},          // MOVZX AX, AL
    {"FS segment prefix 64h", {0x64, 0xA0, 0x00, 0x00}, false},  // MOV AL, FS:[0]
    {"GS segment prefix 65h", {0x65, 0xA0, 0x00, 0x00}, false},
    {"operand-size prefix 66h", {0xF3, 0x66, 0xAD}, false},  // REP LODSD: behind a prefix
    {"segment register FS or GS", {0x8E, 0xE0}, false},      // MOV FS, AX
    {"PUSH immediate", {0x68, 0x34, 0x12}, true},
    {"PUSH immediate", {0x6A, 0x05}, true},
    {"shift or rotate by an immediate count", {0xC1, 0xE0, 0x03}, true},  // SHL AX, 3
    {"shift or rotate by an immediate count", {0xC0, 0xE8, 0x01}, true},  // SHR AL, 1 too
    {"ENTER", {0xC8, 0x04, 0x00, 0x00}, true},
    {"LEAVE", {0xC9}, true},
    {"PUSHA", {0x60}, true},
    {"POPA", {0x61}, true},
    {"IMUL immediate", {0x6B, 0xC3, 0x03}, true},
    {"IMUL immediate", {0x69, 0xC3, 0x00, 0x01}, true},
    {"INS", {0x6C}, true},
    {"OUTS", {0x6F}, true},
    // AX = 0 within the bounds [0, 0] at PSP:0040h, which DOS leaves zero:
    // no exception.
    {"BOUND", {0x62, 0x06, 0x40, 0x00}, true},
};

std::string Shown(const std::vector<uint8_t>& bytes) {
  std::string shown;
  char hex[4];
  for (uint8_t b : bytes) {
    std::snprintf(hex, sizeof hex, shown.empty() ? "%02X" : " %02X", b);
    shown += hex;
  }
  return shown;
}

sim::RunResult RunBytes(const std::vector<uint8_t>& program, Processor cpu) {
  sim::Options options;
  options.cpu = cpu;
  sim::Session pc(sim::Machine{}, options);
  sim::RunCom(pc, program);
  return pc.Result();
}

TEST(CpuCheckTest, EachFormOutsideTheSetFailsWithItsAddressAndBytes) {
  for (const Form& form : kForms) {
    std::vector<uint8_t> program = form.bytes;
    program.insert(program.end(), kEnd.begin(), kEnd.end());
    for (Processor cpu : {Processor::k8086, Processor::k286}) {
      const std::string name = std::string(form.what) + " on the " + sim::ProcessorName(cpu);
      const sim::RunResult run = RunBytes(program, cpu);
      if (cpu == Processor::k286 && form.on_286) {
        EXPECT_EQ(run.status, 0) << name << ": " << run.failure;
        continue;
      }
      EXPECT_EQ(run.status, sim::kStatusForeignInstruction) << name;
      EXPECT_EQ(run.failure, std::string("instruction the ") + sim::ProcessorName(cpu) +
                                 " does not have at 1000:0100: " + Shown(form.bytes) + " (" +
                                 form.what + ")")
          << name;
    }
    EXPECT_EQ(RunBytes(program, Processor::k386).status, 0) << form.what << " on the 80386";
  }
}

// The first foreign instruction is found where it is, after 8086 code of
// every kind has run: moves, string instructions, shifts by 1 and by CL,
// multiply and divide, calls, jumps, loops, INT.
TEST(CpuCheckTest, EightyEightySixCodeRunsAndTheFirstForeignInstructionStopsIt) {
  // clang-format off
  const std::vector<uint8_t> program = {
      0xB9, 0x03, 0x00,  // 0100 MOV CX, 3
      0xD1, 0xE0,        // 0103 SHL AX, 1
      0xD3, 0xE8,        // 0105 SHR AX, CL
      0xF7, 0xE1,        // 0107 MUL CX
      0xF7, 0xF1,        // 0109 DIV CX
      0xE8, 0x00, 0x00,  // 010B CALL 010E
      0x5B,              // 010E POP BX
      0xFC,              // 010F CLD
      0xBE, 0x00, 0x01,  // 0110 MOV SI, 0100
      0xBF, 0x00, 0x02,  // 0113 MOV DI, 0200
      0xF3, 0xA4,        // 0116 REP MOVSB
      0xB9, 0x02, 0x00,  // 0118 MOV CX, 2
      0xE2, 0xFE,        // 011B LOOP 011B
      0x9C, 0x58,        // 011D PUSHF; POP AX
      0xB4, 0x30,        // 011F MOV AH, 30h
      0xCD, 0x21,        // 0121 INT 21h
      0x60,              // 0123 PUSHA
      0xB8, 0x00, 0x4C, 0xCD, 0x21};
  // clang-format on
  const sim::RunResult run = RunBytes(program, Processor::k8086);
  EXPECT_EQ(run.status, sim::kStatusForeignInstruction);
  EXPECT_EQ(run.failure, "instruction the 8086 does not have at 1000:0123: 60 (PUSHA)");
  ASSERT_EQ(run.calls.size(), 1u) << "the INT 21h before it was answered";
  EXPECT_EQ(run.calls[0].in.ax >> 8, 0x30);
}

// Plain 8086 programs run through on the 8086, their output unchanged.
TEST(CpuCheckTest, The8086ToolsRunOnThe8086) {
  sim::Machine critical = sim::SampleMachine();
  critical.letters[0].removable = sim::DosCritical(12);
  const struct {
    const char* program;
    const char* tail;
    sim::Machine machine;
  } cases[] = {{"PROBE.COM", "", sim::SampleMachine()},
               {"TAIL.COM", " hello", sim::Machine{}},
               {"HANDLERS.COM", " c3", critical}};
  for (const auto& c : cases) {
    sim::Options options;
    options.tail = c.tail;
    const sim::RunResult unchecked = tarnwick_com::RunBinary(c.program, c.machine, options);
    options.cpu = Processor::k8086;
    const sim::RunResult checked = tarnwick_com::RunBinary(c.program, c.machine, options);
    EXPECT_EQ(checked.failure, "") << c.program;
    EXPECT_EQ(checked.status, unchecked.status) << c.program;
    EXPECT_GT(checked.out.size(), 0u) << c.program;
    // PROBE.COM and HANDLERS.COM print FLAGS words (F2xx with interrupts
    // on), whose bits 12 to 15 are the 8086's own.
    std::string same_flags = checked.out;
    for (size_t at = same_flags.find("F2"); at != std::string::npos;
         at = same_flags.find("F2", at + 1)) {
      const bool word = (at == 0 || !isxdigit(static_cast<unsigned char>(same_flags[at - 1]))) &&
                        at + 4 <= same_flags.size() &&
                        isxdigit(static_cast<unsigned char>(same_flags[at + 2])) &&
                        isxdigit(static_cast<unsigned char>(same_flags[at + 3])) &&
                        (at + 4 == same_flags.size() ||
                         !isxdigit(static_cast<unsigned char>(same_flags[at + 4])));
      if (word) same_flags[at] = '0';
    }
    EXPECT_TRUE(same_flags == unchecked.out) << c.program;
  }
}

// FLAGS bits 12 to 15 read back as ones on the 8086 and as zeros on the
// 80286 in real mode; what tells them apart from a 386.
TEST(CpuCheckTest, PushfShowsTheChosenProcessorsFlags) {
  const struct {
    Processor cpu;
    const char* flags;
  } cases[] = {
      {Processor::k8086, "FL=F202"}, {Processor::k286, "FL=0202"}, {Processor::k386, "FL=0202"}};
  for (const auto& c : cases) {
    sim::Options options;
    options.cpu = c.cpu;
    options.tail = " p";
    const sim::RunResult run = tarnwick_com::RunBinary("GUARDS.COM", sim::Machine{}, options);
    EXPECT_EQ(run.failure, "") << sim::ProcessorName(c.cpu);
    EXPECT_NE(run.out.find(c.flags), std::string::npos)
        << sim::ProcessorName(c.cpu) << ": " << run.out.substr(0, run.out.find('\r'));
  }
}

TEST(InstructionSetTest, ForeignPartLooksPastTheOldPrefixes) {
  struct Case {
    std::vector<uint8_t> bytes;
    Processor cpu;
    const char* foreign;
  };
  const Case cases[] = {
      {{0x26, 0x8B, 0x07}, Processor::k8086, ""},  // MOV AX, ES:[BX]
      {{0x2E, 0xF3, 0xA4}, Processor::k8086, ""},  // CS: REP MOVSB
      {{0x2E, 0x66, 0xA5}, Processor::k286, "operand-size prefix 66h"},
      {{0xF0, 0x0F, 0xC1, 0x07}, Processor::k8086, "two-byte opcode 0Fh"},  // LOCK XADD
      {{0x8E, 0xD8}, Processor::k8086, ""},                                 // MOV DS, AX
      {{0x8C, 0xE8}, Processor::k286, "segment register FS or GS"},         // MOV AX, GS
      {{0xD0, 0xE0}, Processor::k8086, ""},                                 // SHL AL, 1
      {{0x63, 0xC0}, Processor::k286, "ARPL"},                              // protected mode only
      {{0x66, 0x40}, Processor::k386, ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(sim::ForeignPart(c.cpu, c.bytes.data(), c.bytes.size()), c.foreign)
        << Shown(c.bytes) << " on the " << sim::ProcessorName(c.cpu);
  }
}

}  // namespace
