// Emit is the one pass that writes text: it spells the lowering's 8086
// records in GNU as's AT&T syntax. Each case is one record and the line
// it becomes: the register names, the width suffix, each operand form,
// a call or jump through its operand, a local label.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "tools/to8086/passes.h"
#include "tools/to8086/x86.h"

namespace to8086_test {
namespace {

using to8086::x86::Instruction;
using to8086::x86::Op;
using to8086::x86::Reg;
using to8086::x86::Width;
namespace x86 = to8086::x86;

struct Spelled {
  const char* name;
  Instruction record;
  const char* line;
};

void PrintTo(const Spelled& spelled, std::ostream* os) {
  *os << spelled.name;
}

const Spelled kSpelled[] = {
    {"word_registers",
     {Op::Mov, Width::Word, {x86::Register(Reg::Sp), x86::Register(Reg::Bp)}},
     "\tmovw\t%sp, %bp"},
    {"high_byte",
     {Op::Mov, Width::Byte, {x86::Immediate(0), x86::Register(x86::HighByte(Reg::Dx))}},
     "\tmovb\t$0, %dh"},
    {"low_byte",
     {Op::Xchg, Width::Byte, {x86::Register(x86::LowByte(Reg::Cx)), x86::Register(Reg::Ch)}},
     "\txchgb\t%cl, %ch"},
    {"one_size", {Op::Cbw, Width::None, {}}, "\tcbw"},
    {"negative_number",
     {Op::Cmp, Width::Word, {x86::Immediate(-1), x86::Register(Reg::Si)}},
     "\tcmpw\t$-1, %si"},
    {"symbol_immediate",
     {Op::Mov, Width::Word, {x86::ImmediateSymbol("table+2"), x86::Register(Reg::Bx)}},
     "\tmovw\t$table+2, %bx"},
    {"frame",
     {Op::Mov, Width::Word, {x86::MemoryAt(-4, Reg::Bp), x86::Register(Reg::Cx)}},
     "\tmovw\t-4(%bp), %cx"},
    {"frame_at_zero", {Op::Push, Width::Word, {x86::MemoryAt(0, Reg::Bp)}}, "\tpushw\t0(%bp)"},
    {"written_displacement",
     {Op::Add, Width::Byte, {x86::Memory("sym+1", Reg::Si), x86::Register(Reg::Al)}},
     "\taddb\tsym+1(%si), %al"},
    {"base_alone",
     {Op::Test, Width::Byte, {x86::Immediate(1), x86::Memory("", Reg::Di)}},
     "\ttestb\t$1, (%di)"},
    {"address",
     {Op::Or, Width::Word, {x86::Register(Reg::Ax), x86::Memory("msp430_r15")}},
     "\torw\t%ax, msp430_r15"},
    {"past_an_address",
     {Op::Mov, Width::Byte, {x86::Immediate(0), x86::MemoryPast("msp430_r15", 1)}},
     "\tmovb\t$0, msp430_r15+1"},
    {"step",
     {Op::Lea, Width::Word, {x86::MemoryAt(2, Reg::Bx), x86::Register(Reg::Bx)}},
     "\tleaw\t2(%bx), %bx"},
    {"shift_by_one",
     {Op::Sar, Width::Byte, {x86::Immediate(1), x86::Register(Reg::Bl)}},
     "\tsarb\t$1, %bl"},
    {"call_to_label",
     {Op::Call, Width::None, {x86::Label("msp430_status")}},
     "\tcall\tmsp430_status"},
    {"call_through_register",
     {Op::Call, Width::None, {x86::Register(Reg::Bx)}, true},
     "\tcall\t*%bx"},
    {"jump_through_memory",
     {Op::Jmp, Width::None, {x86::MemoryAt(6, Reg::Bp)}, true},
     "\tjmp\t*6(%bp)"},
    {"jump_to_local_label", {Op::Jnz, Width::None, {x86::Label("1f")}}, "\tjnz\t1f"},
    {"local_label", {Op::Label, Width::None, {x86::Label("1")}}, "1:"},
};

class Spelling : public testing::TestWithParam<Spelled> {};

// The text of one record, after the lines every output starts with.
TEST_P(Spelling, IsWhatGnuAsReads) {
  const std::string start = to8086::Emit({}, {});
  const std::vector<to8086::SourceLine> lines(1);  // a blank line
  std::vector<to8086::LoweredLine> lowered(1);
  lowered[0].code = {GetParam().record};
  EXPECT_EQ(to8086::Emit(lines, lowered), start + GetParam().line + "\n");
}

INSTANTIATE_TEST_SUITE_P(Table, Spelling, testing::ValuesIn(kSpelled),
                         [](const testing::TestParamInfo<Spelled>& info) {
                           return info.param.name;
                         });

}  // namespace
}  // namespace to8086_test
