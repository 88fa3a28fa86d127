// The lines an idiom fuses into one 8086 sequence are read like any other:
// a malformed one is refused with its line, not fused past (the reader of
// "mov r2, rX / rra rX / and #1, rX" once took rra's missing operand from
// beyond its list). The fused operations have no mnemonic in the source.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "tools/to8086/msp430_source.h"
#include "tools/to8086/translate.h"

namespace to8086_test {
namespace {

struct IdiomRefusal {
  const char* name;
  const char* code;
  int line;  // of the file below, which starts "\t.text\nf:\n"
  const char* reason;
};

void PrintTo(const IdiomRefusal& refusal, std::ostream* os) {
  *os << refusal.name;
}

const IdiomRefusal kIdiomRefusals[] = {
    {"status_bit_shift_without_operand", "cmp r13, r12\nmov r2, r12\nrra\nand #1, r12", 5,
     "rra takes 1 operand"},
    {"status_bit_shift_with_two_operands", "cmp r13, r12\nmov r2, r12\nrra r12, r13\nand #1, r12",
     5, "rra takes 1 operand"},
    {"not_carry_without_destination", "cmp r13, r12\nmov #1, r12\nbic r2", 5,
     "bic takes 2 operands"},
    {"logical_shift_without_operand", "clrc\nrrc", 4, "rrc takes 1 operand"},
    {"status_bit_written", "sbit #0, r12", 3, "unknown instruction sbit"},
    {"not_carry_written", "notc r12", 3, "unknown instruction notc"},
    {"logical_shift_written", "srl r12", 3, "unknown instruction srl"},
    {"stack_address_written", "addr 2(r1), r12", 3, "unknown instruction addr"},
};

class IdiomRefusals : public testing::TestWithParam<IdiomRefusal> {};

TEST_P(IdiomRefusals, NameTheLineAndTheReason) {
  const std::string source = std::string("\t.text\nf:\n") + GetParam().code + "\n\tret\n";
  try {
    to8086::Translate(source);
    FAIL() << "translated";
  } catch (const to8086::TranslateError& e) {
    EXPECT_NE(std::string(e.what()).find(GetParam().reason), std::string::npos) << e.what();
    EXPECT_EQ(e.line, GetParam().line);
  }
}

INSTANTIATE_TEST_SUITE_P(Table, IdiomRefusals, testing::ValuesIn(kIdiomRefusals),
                         [](const testing::TestParamInfo<IdiomRefusal>& info) {
                           return info.param.name;
                         });

}  // namespace
}  // namespace to8086_test
