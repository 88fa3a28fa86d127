// Which routine's callee-saved registers trade homes, and that a routine
// whose registers traded still keeps every callee-saved home for its caller.
#include <gtest/gtest.h>

#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "tests/to8086/snippet_runner.h"
#include "tools/to8086/passes.h"
#include "tools/to8086/register_map.h"

namespace to8086_test {
namespace {

// One routine as clang writes it: a section of its own, marked a function.
std::string Routine(const std::string& name, const std::string& body) {
  return "\t.section\t.text." + name + ",\"ax\",@progbits\n\t.globl\t" + name + "\n\t.type\t" +
         name + ",@function\n" + name + ":\n" + body;
}

// The homes the first instruction of source is lowered with.
to8086::RegisterMap HomesOf(const std::string& source) {
  const auto lines = to8086::ParseSource(source);
  const auto sections = to8086::Sections(lines);
  auto nodes = to8086::FuseIdioms(lines, to8086::Normalise(lines, sections));
  to8086::ControlFlow(lines, sections, nodes);
  to8086::AllocateRegisters(lines, sections, nodes);
  EXPECT_FALSE(nodes.empty());
  return nodes.empty() ? to8086::RegisterMap() : nodes.front().homes;
}

struct Case {
  const char* name;
  std::string source;
  std::map<int, std::string> homes;  // register number -> its home's word
};

void PrintTo(const Case& c, std::ostream* os) {
  *os << c.name;
}

const std::string kR8Busy =
    "push r8\nmov r12, r8\nadd r8, r8\nadd r8, r8\nmov r8, r12\npop r8\nret\n";

const std::vector<Case>& Cases() {
  static const std::vector<Case> cases = {
      {"the_registers_in_si_and_di_used_most_stay",
       Routine("f",
               "push r10\npush r9\nmov r12, r10\nmov r13, r9\nadd r10, r9\nadd r9, r10\n"
               "mov r12, r8\nmov r10, r12\npop r9\npop r10\nret\n"),
       {{9, "%di"}, {10, "%si"}, {8, "msp430_r8"}}},
      {"a_memory_register_used_most_trades_with_an_unused_one",
       Routine("f", kR8Busy),
       {{8, "%si"}, {10, "msp430_r8"}, {9, "%di"}}},
      {"two_memory_registers_take_both",
       Routine("f",
               "push r4\npush r5\nmov r12, r4\nmov r13, r5\nadd r4, r4\nadd r4, r5\n"
               "mov r5, r12\npop r5\npop r4\nret\n"),
       {{4, "%di"}, {5, "%si"}, {9, "msp430_r4"}, {10, "msp430_r5"}}},
      {"a_tie_keeps_the_map",
       Routine("f", "mov r12, r8\nmov r13, r9\nmov r14, r10\nadd r10, r10\nret\n"),
       {{8, "msp430_r8"}, {9, "%di"}, {10, "%si"}}},
      {"byte_operands_keep_a_register_in_memory",
       Routine("f",
               "mov.b @r12, r8\nmov.b r8, 1(r12)\nadd.b r8, r13\nmov.b r8, 2(r12)\n"
               "mov r13, r9\nmov r14, r10\nret\n"),
       {{8, "msp430_r8"}, {9, "%di"}, {10, "%si"}}},
      {"an_address_outweighs_word_operands",
       Routine("f",
               "mov r12, r8\nmov 2(r8), r13\nmov 4(r8), r14\nmov r13, r9\nadd r14, r9\n"
               "mov r9, r15\nmov r12, r10\nadd r10, r10\nadd r10, r10\nadd r10, r10\n"
               "add r10, r10\nret\n"),
       {{8, "%di"}, {9, "msp430_r8"}, {10, "%si"}}},
      {"a_loop_outweighs_straight_code",
       Routine("f",
               "mov r14, r8\n.LBB0_1:\nadd r8, r12\nsub #1, r13\njne .LBB0_1\n"
               "mov r12, r9\nmov r9, r13\nmov r9, r14\nmov r12, r10\nadd r10, r10\n"
               "add r10, r10\nadd r10, r10\nadd r10, r10\nret\n"),
       {{8, "%di"}, {9, "msp430_r8"}, {10, "%si"}}},
      // Code that is not one routine may take or leave values in any
      // register: the map stays as it is.
      {"code_not_marked_a_routine_keeps_the_map",
       "\t.text\n\t.globl\tf\nf:\n" + kR8Busy,
       {{8, "msp430_r8"}, {9, "%di"}, {10, "%si"}}},
      {"two_routines_in_one_section_keep_the_map",
       "\t.text\n\t.type\tf,@function\nf:\n" + kR8Busy + "\t.type\tg,@function\ng:\n" + kR8Busy,
       {{8, "msp430_r8"}, {9, "%di"}, {10, "%si"}}},
      {"data_sections_do_not_count_as_routines",
       "\t.section\t.rodata.t,\"a\",@progbits\n\t.type\tt,@object\nt:\n\t.short\t1\n" +
           Routine("f", kR8Busy),
       {{8, "%si"}, {10, "msp430_r8"}}},
      // The argument, result and scratch registers never trade, however
      // much they are used and however little the callee-saved ones are.
      {"scratch_registers_stay_where_they_are",
       Routine("f",
               "mov r12, r11\nmov 2(r11), r15\nadd r15, r11\nadd r11, r15\nmov 4(r15), r12\n"
               "add r11, r12\nret\n"),
       {{11, "msp430_r11"}, {15, "msp430_r15"}, {9, "%di"}, {10, "%si"}}},
  };
  return cases;
}

class Allocation : public testing::TestWithParam<Case> {};

TEST_P(Allocation, GivesTheHomes) {
  const to8086::RegisterMap homes = HomesOf(GetParam().source);
  for (const auto& [reg, word] : GetParam().homes) {
    EXPECT_EQ(homes.HomeOf(reg).word, word) << "r" << reg;
  }
  // Whatever trades, only callee-saved homes change hands.
  for (int reg = 0; reg < 16; ++reg) {
    if (!to8086::IsCalleeSaved(reg)) {
      EXPECT_EQ(&homes.HomeOf(reg), &to8086::HomeOf(reg)) << "r" << reg;
    } else {
      EXPECT_TRUE(to8086::IsCalleeSaved(homes.taken[reg])) << "r" << reg;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Table, Allocation, testing::ValuesIn(Cases()),
                         [](const testing::TestParamInfo<Case>& info) { return info.param.name; });

// A routine whose r8 and r4 take SI and DI from r9 and r10 computes what it
// did, and its caller finds every callee-saved home as it left it: r4..r10
// are read back from the homes of register_map.h.
TEST(AllocationRun, ARoutineWhoseRegistersTradedKeepsItsCallersHomes) {
  const std::string code =
      ".type snippet_0,@function\npush r8\npush r4\nmov r12, r8\nmov r13, r4\nadd r8, r8\n"
      "add r4, r8\nadd r8, r4\nmov r4, r12\nadd r8, r12\nmov.b r4, 0(r12)\npop r4\npop r8";
  const std::string translated = TranslateSnippet(code);
  // The trade happened: neither register is a word of memory any more.
  ASSERT_EQ(translated.find("msp430_r8"), std::string::npos) << translated;
  ASSERT_EQ(translated.find("msp430_r4"), std::string::npos) << translated;
  const std::map<int, uint16_t> in = {{4, 0x4444},  {5, 0x5555}, {6, 0x6666},
                                      {7, 0x7777},  {8, 0x8888}, {9, 0x9999},
                                      {10, 0xAAAA}, {12, 3},     {13, 5}};
  const std::vector<SnippetResult> results = RunSnippets({Snippet{code, in}});
  ASSERT_EQ(results.size(), 1u);
  ASSERT_EQ(results[0].fault, "") << translated;
  // r8 = 3 + 3 + 5 = 11, r4 = 5 + 11 = 16, r12 = 16 + 11 = 27.
  EXPECT_EQ(results[0].regs.at(12), 27) << translated;
  for (int reg = 4; reg <= 10; ++reg) {
    EXPECT_EQ(results[0].regs.at(reg), in.at(reg)) << "r" << reg << "\n" << translated;
  }
}

}  // namespace
}  // namespace to8086_test
