// What the translator cannot do exactly it refuses, naming the line: an
// instruction or directive it does not know, and any flag, register or
// operand whose 8086 form would not behave as on the MSP430.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <ostream>
#include <string>

#include "tools/to8086/msp430_source.h"
#include "tools/to8086/translate.h"

namespace to8086_test {
namespace {

struct Refusal {
  const char* name;
  const char* code;  // the refused line is the last one
  const char* reason;
};

void PrintTo(const Refusal& refusal, std::ostream* os) {
  *os << refusal.name;
}

const Refusal kRefusals[] = {
    {"unknown_instruction", "dadd r13, r12", "unknown instruction dadd"},
    {"unknown_directive", ".weird 3", "unknown directive .weird"},
    {"unknown_size", "mov.a r12, r13", "unknown operand size .a"},
    {"unknown_operand", "mov (r12, r13", "unknown operand"},
    {"wrong_operand_count", "add r12", "add takes 2 operands"},
    {"writing_the_status_register", "mov r12, r2", "writing the status register"},
    {"the_constant_generator", "mov r3, r12", "r3 as an operand"},
    {"immediate_destination", "mov r12, #5", "this destination operand"},
    {"xor_overflow_is_not_kept", "xor r13, r12\njge .Lx\n.Lx:\nret",
     "the V flag it sets is read later"},
    {"inv_overflow_is_not_kept", "inv r12\nmov r2, r13", "the V flag it sets is read later"},
    {"rrc_zero_is_not_kept", "setc\nrrc r12\njeq .Lx\n.Lx:\nret",
     "the Z flag it sets is read later"},
    {"logical_shift_overflow", "clrc\nrrc r12\njl .Lx\n.Lx:\nret",
     "the V flag it sets is read later"},
    {"carry_at_function_entry", "addc r13, r12", "the carry flag is not known here"},
    {"carry_after_a_call", "call #f\njc .Lx\n.Lx:\nret", "the C flag is not known here"},
    {"zero_after_a_call", "call #f\njeq .Lx\n.Lx:\nret", "the Z flag is not known here"},
    {"carry_of_two_kinds_at_a_label",
     "cmp r13, r12\njeq .Lm\nbit r14, r12\n.Lm:\njc .Lx\n.Lx:\nret",
     "the C flag is not known here"},
    {"status_after_a_call", "call #f\nmov r2, r12", "status register"},
    {"autoincrement_into_itself", "mov @r12+, r12", "an autoincremented register used again"},
    {"autoincrement_of_the_stack", "mov @r1+, r12", "@r1+"},
    {"byte_of_the_stack_pointer", "add.b r12, r1", "a byte of the stack pointer"},
    {"call_through_the_stack", "call 2(r1)", "through the stack"},
    {"push_the_stack", "push 2(r1)", "pushing the stack pointer"},
    {"symbolic_stack_offset", "mov x(r1), r12", "a stack offset that is not a number"},
    {"conditional_jump_out", "jeq elsewhere", "a conditional jump out of this file"},
    {"byte_immediate_address", "mov.b #sym, r12", "a byte operation on an address"},
    {"swpb_byte", "swpb.b r12", "swpb has no byte form"},
    {"instruction_outside_code", ".data\nmov r12, r13", "an instruction outside code"},
};

class Refusals : public testing::TestWithParam<Refusal> {};

TEST_P(Refusals, NameTheLineAndTheReason) {
  const std::string source = std::string("\t.text\nf:\n") + GetParam().code + "\n";
  int lines = 2;
  for (const char* c = GetParam().code; *c != '\0'; ++c) lines += *c == '\n';
  // The refused line is the last of the case unless the case jumps on.
  try {
    to8086::Translate(source);
    FAIL() << "translated";
  } catch (const to8086::TranslateError& e) {
    EXPECT_NE(std::string(e.what()).find(GetParam().reason), std::string::npos) << e.what();
    EXPECT_GE(e.line, 3);
    EXPECT_LE(e.line, lines + 1);
  }
}

INSTANTIATE_TEST_SUITE_P(Table, Refusals, testing::ValuesIn(kRefusals),
                         [](const testing::TestParamInfo<Refusal>& info) {
                           return info.param.name;
                         });

TEST(Refusals, NameTheLineWhereTheyHappen) {
  try {
    to8086::Translate("\t.text\nf:\n\tmov r12, r13 ; fine\n\tdadd r13, r12\n\tret\n");
    FAIL() << "translated";
  } catch (const to8086::TranslateError& e) {
    EXPECT_EQ(e.line, 4);
    EXPECT_NE(std::string(e.what()).find("\"dadd r13, r12\""), std::string::npos) << e.what();
  }
}

// The command fails the build: status 1, the file and line on standard
// error, and no output file that a later step could pick up.
TEST(Refusals, FailTheCommandWithoutOutput) {
  const std::string dir = testing::TempDir();
  const std::string in = dir + "/refused.s", out = dir + "/refused.8086.s",
                    log = dir + "/refused.log";
  std::ofstream(in) << "\t.text\nf:\n\tmov r12, r13\n\tdadd r13, r12\n";
  std::remove(out.c_str());
  const int status =
      std::system((std::string(TO8086_PATH) + " " + in + " " + out + " 2> " + log).c_str());
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 1);
  std::ifstream message(log);
  std::string text((std::istreambuf_iterator<char>(message)), {});
  EXPECT_NE(text.find(in + ":4: "), std::string::npos) << text;
  EXPECT_FALSE(std::ifstream(out).good());
}

// Comments, labels sharing a line and the operand forms clang writes.
TEST(Source, ReadsWhatClangWrites) {
  const auto lines = to8086::ParseSource(
      "_Z1fv: mov.b\t.L.str+2(r12), r13 ; a comment\n"
      "\t.asciz\t\"a;b\"\n"
      "\tmov\t@r14+, 0(r1)\n"
      "\tcall\t#__mspabi_mpyi\n"
      "\tmov\t&_ZN1x1yE+4, r15\n");
  ASSERT_EQ(lines.size(), 7u);  // and the empty line after the last newline
  EXPECT_EQ(lines[0].kind, to8086::SourceLine::Label);
  EXPECT_EQ(lines[0].name, "_Z1fv");
  const to8086::Instruction& mov = lines[1].instruction;
  EXPECT_EQ(mov.mnemonic, "mov");
  EXPECT_EQ(mov.width, to8086::Width::Byte);
  ASSERT_EQ(mov.operands.size(), 2u);
  EXPECT_EQ(mov.operands[0].mode, to8086::Mode::Indexed);
  EXPECT_EQ(mov.operands[0].reg, 12);
  EXPECT_EQ(mov.operands[0].expr, ".L.str+2");
  EXPECT_EQ(mov.operands[1].mode, to8086::Mode::Register);
  EXPECT_EQ(lines[2].arguments, "\"a;b\"");
  EXPECT_EQ(lines[3].instruction.operands[0].mode, to8086::Mode::IndirectIncrement);
  EXPECT_EQ(lines[3].instruction.operands[1].mode, to8086::Mode::Indexed);
  EXPECT_EQ(lines[3].instruction.operands[1].reg, 1);
  EXPECT_EQ(lines[4].instruction.operands[0].mode, to8086::Mode::Immediate);
  EXPECT_EQ(lines[4].instruction.operands[0].expr, "__mspabi_mpyi");
  EXPECT_EQ(lines[5].instruction.operands[0].mode, to8086::Mode::Absolute);
  EXPECT_EQ(lines[5].instruction.operands[0].expr, "_ZN1x1yE+4");
}

}  // namespace
}  // namespace to8086_test
