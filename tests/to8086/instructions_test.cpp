// Each MSP430 instruction form and flag rule, translated and run: the values
// expected are the MSP430's (its family user's guide), worked out by hand.
// Flags are read back with "mov r2, r15", which the MSP430 sees as
// C = 1, Z = 2, N = 4, V = 0x100, or through the jumps that test them.
#include <gtest/gtest.h>

#include <map>
#include <ostream>
#include <vector>

#include "tests/to8086/snippet_runner.h"

namespace to8086_test {
namespace {

constexpr uint16_t C = 0x0001, Z = 0x0002, N = 0x0004, V = 0x0100;

struct Case {
  const char* name;
  const char* code;
  std::map<int, uint16_t> in;
  std::map<int, uint16_t> out;
};

// A case shows as its name in CTest's list and in failure messages.
void PrintTo(const Case& c, std::ostream* os) {
  *os << c.name;
}

// r15 := 1 when the jump is taken, else 0.
#define TAKEN(jump) jump " .Lt\nmov #0, r15\nret\n.Lt: mov #1, r15"

const Case kArithmetic[] = {
    {"add_carry_out", "add r13, r12\nmov r2, r15", {{12, 0xFFFF}, {13, 1}}, {{12, 0}, {15, C | Z}}},
    {"add_overflow",
     "add r13, r12\nmov r2, r15",
     {{12, 0x7FFF}, {13, 1}},
     {{12, 0x8000}, {15, N | V}}},
    {"sub_no_borrow_is_carry", "sub r13, r12\nmov r2, r15", {{12, 5}, {13, 3}}, {{12, 2}, {15, C}}},
    {"sub_borrow_clears_carry",
     "sub r13, r12\nmov r2, r15",
     {{12, 3}, {13, 5}},
     {{12, 0xFFFE}, {15, N}}},
    {"sub_equal", "sub r13, r12\nmov r2, r15", {{12, 7}, {13, 7}}, {{12, 0}, {15, Z | C}}},
    {"sub_overflow",
     "sub r13, r12\nmov r2, r15",
     {{12, 0x8000}, {13, 1}},
     {{12, 0x7FFF}, {15, V | C}}},
    {"cmp_keeps_destination", "cmp r13, r12\nmov r2, r15", {{12, 2}, {13, 3}}, {{12, 2}, {15, N}}},
    {"and_carry_is_not_zero",
     "and r13, r12\nmov r2, r15",
     {{12, 0x0F0F}, {13, 0x00FF}},
     {{12, 0x000F}, {15, C}}},
    {"and_to_zero", "and r13, r12\nmov r2, r15", {{12, 0xF000}, {13, 0x0F00}}, {{12, 0}, {15, Z}}},
    {"and_negative",
     "and r13, r12\nmov r2, r15",
     {{12, 0x8001}, {13, 0x8000}},
     {{12, 0x8000}, {15, N | C}}},
    {"bit_sets_flags_only", "bit #4, r12\nmov r2, r15", {{12, 4}}, {{12, 4}, {15, C}}},
    {"bit_clear", "bit #4, r12\nmov r2, r15", {{12, 3}}, {{12, 3}, {15, Z}}},
    {"xor_result_and_carry",
     "xor r13, r12\n" TAKEN("jc"),
     {{12, 0x00F0}, {13, 0x000F}},
     {{12, 0x00FF}, {15, 1}}},
    {"xor_to_zero_clears_carry",
     "xor r13, r12\n" TAKEN("jc"),
     {{12, 0x00FF}, {13, 0x00FF}},
     {{12, 0}, {15, 0}}},
    {"inv", "inv r12", {{12, 0x1234}}, {{12, 0xEDCB}}},
    {"inv_to_zero", "inv r12\n" TAKEN("jeq"), {{12, 0xFFFF}}, {{12, 0}, {15, 1}}},
    {"inv_carry_is_not_zero", "inv r12\n" TAKEN("jc"), {{12, 0x00FF}}, {{12, 0xFF00}, {15, 1}}},
    {"add_addc_chain",
     "add r14, r12\naddc r15, r13",
     {{12, 0xFFFF}, {13, 1}, {14, 1}, {15, 0}},
     {{12, 0}, {13, 2}}},
    {"sub_subc_chain_borrow",
     "sub r14, r12\nsubc r15, r13",
     {{12, 0}, {13, 2}, {14, 1}, {15, 0}},
     {{12, 0xFFFF}, {13, 1}}},
    {"sub_subc_chain",
     "sub r14, r12\nsubc r15, r13",
     {{12, 5}, {13, 2}, {14, 3}, {15, 1}},
     {{12, 2}, {13, 1}}},
    {"sub_borrow_into_addc",
     "sub #1, r12\naddc #0, r13",
     {{12, 0}, {13, 5}},
     {{12, 0xFFFF}, {13, 5}}},
    {"sub_no_borrow_into_addc",
     "sub #1, r12\naddc #0, r13",
     {{12, 1}, {13, 5}},
     {{12, 0}, {13, 6}}},
    {"and_nonzero_into_addc",
     "and r14, r12\naddc #0, r13",
     {{12, 0x0F}, {13, 5}, {14, 1}},
     {{12, 1}, {13, 6}}},
    {"and_zero_into_addc",
     "and r14, r12\naddc #0, r13",
     {{12, 0x0F}, {13, 5}, {14, 0x10}},
     {{12, 0}, {13, 5}}},
    {"add_carry_into_subc",
     "add r14, r12\nsubc #0, r13",
     {{12, 0xFFFF}, {13, 5}, {14, 1}},
     {{12, 0}, {13, 5}}},
    {"add_no_carry_into_subc",
     "add r14, r12\nsubc #0, r13",
     {{12, 1}, {13, 5}, {14, 1}},
     {{12, 2}, {13, 4}}},
    {"addc_result_flags",
     "setc\naddc r13, r12\nmov r2, r15",
     {{12, 0xFFFE}, {13, 1}},
     {{12, 0}, {15, C | Z}}},
    {"subc_result_flags",
     "clrc\nsubc r13, r12\nmov r2, r15",
     {{12, 5}, {13, 4}},
     {{12, 0}, {15, C | Z}}},
    {"inc_carry", "inc r12\nmov r2, r15", {{12, 0xFFFF}}, {{12, 0}, {15, C | Z}}},
    {"inc_overflow", "inc r12\nmov r2, r15", {{12, 0x7FFF}}, {{12, 0x8000}, {15, N | V}}},
    {"inc_without_flags", "inc r12", {{12, 41}}, {{12, 42}}},
    {"dec_borrow", "dec r12\nmov r2, r15", {{12, 0}}, {{12, 0xFFFF}, {15, N}}},
    {"dec_to_zero", "dec r12\nmov r2, r15", {{12, 1}}, {{12, 0}, {15, Z | C}}},
    {"incd_decd", "incd r12\ndecd r13", {{12, 5}, {13, 5}}, {{12, 7}, {13, 3}}},
    // Adding #-1 where nothing reads the carry is a DEC, subtracting it an
    // INC: Z, N and V as the MSP430 sets them.
    {"add_minus_one_overflow",
     "add #-1, r12\n" TAKEN("jl"),
     {{12, 0x8000}},
     {{12, 0x7FFF}, {15, 1}}},
    {"add_minus_one_to_zero", "add #-1, r15\n" TAKEN("jeq"), {{15, 1}}, {{15, 1}}},
    {"sub_minus_one_overflow",
     "sub #-1, r10\n" TAKEN("jge"),
     {{10, 0x7FFF}},
     {{10, 0x8000}, {15, 1}}},
    {"add_b_minus_one", "add.b #-1, r12\n" TAKEN("jn"), {{12, 0x1200}}, {{12, 0x00FF}, {15, 1}}},
    {"tst_zero", "tst r12\nmov r2, r15", {{12, 0}}, {{15, Z | C}}},
    {"tst_negative", "tst r12\nmov r2, r15", {{12, 0x8000}}, {{15, N | C}}},
    {"tst_positive", "tst r12\nmov r2, r15", {{12, 5}}, {{15, C}}},
    {"tst_memory_register", "tst r15\nmov r2, r14", {{15, 0x8000}}, {{14, N | C}}},
    {"rla_rlc", "rla r12\nrlc r13", {{12, 0x8001}, {13, 0}}, {{12, 2}, {13, 1}}},
    {"clr", "clr r12\nclr r15", {{12, 5}, {15, 6}}, {{12, 0}, {15, 0}}},
    {"adc_sbc", "setc\nadc r12\nclrc\nsbc r13", {{12, 5}, {13, 5}}, {{12, 6}, {13, 4}}},
};

const Case kShifts[] = {
    {"rra", "rra r12\nmov r2, r15", {{12, 0x8003}}, {{12, 0xC001}, {15, N | C}}},
    {"rrc_carry_in", "setc\nrrc r12", {{12, 2}}, {{12, 0x8001}}},
    {"rrc_after_sub", "cmp #5, r13\nrrc r12", {{12, 2}, {13, 7}}, {{12, 0x8001}}},
    {"rrc_after_sub_borrow", "cmp #9, r13\nrrc r12", {{12, 2}, {13, 7}}, {{12, 0x0001}}},
    {"clrc_rrc_is_logical", "clrc\nrrc r12\n" TAKEN("jc"), {{12, 0x8003}}, {{12, 0x4001}, {15, 1}}},
    {"clrc_apart_from_rrc", "clrc\nmov #0, r14\nrrc r12", {{12, 0x8000}}, {{12, 0x4000}}},
    {"shift_pair_32_bits",
     "rra r13\nrrc r12",
     {{12, 0x0000}, {13, 0x8001}},
     {{12, 0x8000}, {13, 0xC000}}},
    {"rra_byte", "rra.b r12", {{12, 0x1281}}, {{12, 0x00C0}}},
    {"rra_si", "rra r10", {{10, 0x0006}}, {{10, 0x0003}}},
    {"rra_memory_register", "rra r15", {{15, 0xFFFE}}, {{15, 0xFFFF}}},
    {"swpb",
     "swpb r12\nswpb r10\nswpb r15",
     {{12, 0x1234}, {10, 0xABCD}, {15, 0x00FF}},
     {{12, 0x3412}, {10, 0xCDAB}, {15, 0xFF00}}},
    {"sxt", "sxt r12\nsxt r13", {{12, 0x0080}, {13, 0x7F7F}}, {{12, 0xFF80}, {13, 0x007F}}},
    {"sxt_si_and_memory",
     "sxt r10\nsxt r8",
     {{10, 0x12FF}, {8, 0x3401}},
     {{10, 0xFFFF}, {8, 0x0001}}},
    {"sxt_flags", "sxt r12\nmov r2, r15", {{12, 0x0080}}, {{12, 0xFF80}, {15, N | C}}},
    {"sxt_zero", "sxt r12\nmov r2, r15", {{12, 0x1200}}, {{12, 0}, {15, Z}}},
};

const Case kJumps[] = {
    {"jeq_taken", "cmp r13, r12\n" TAKEN("jeq"), {{12, 4}, {13, 4}}, {{15, 1}}},
    {"jeq_not_taken", "cmp r13, r12\n" TAKEN("jeq"), {{12, 4}, {13, 5}}, {{15, 0}}},
    {"jne_taken", "cmp r13, r12\n" TAKEN("jne"), {{12, 4}, {13, 5}}, {{15, 1}}},
    {"jhs_unsigned", "cmp r13, r12\n" TAKEN("jhs"), {{12, 0xFFFF}, {13, 1}}, {{15, 1}}},
    {"jhs_equal", "cmp r13, r12\n" TAKEN("jhs"), {{12, 3}, {13, 3}}, {{15, 1}}},
    {"jlo_unsigned", "cmp r13, r12\n" TAKEN("jlo"), {{12, 1}, {13, 0xFFFF}}, {{15, 1}}},
    {"jlo_not_taken", "cmp r13, r12\n" TAKEN("jlo"), {{12, 0xFFFF}, {13, 1}}, {{15, 0}}},
    {"jl_signed", "cmp r13, r12\n" TAKEN("jl"), {{12, 0xFFFF}, {13, 1}}, {{15, 1}}},
    {"jl_with_overflow", "cmp r13, r12\n" TAKEN("jl"), {{12, 0x8000}, {13, 1}}, {{15, 1}}},
    {"jge_signed", "cmp r13, r12\n" TAKEN("jge"), {{12, 1}, {13, 0xFFFF}}, {{15, 1}}},
    {"jge_not_taken", "cmp r13, r12\n" TAKEN("jge"), {{12, 0xFFFF}, {13, 1}}, {{15, 0}}},
    {"jn", "sub r13, r12\n" TAKEN("jn"), {{12, 1}, {13, 2}}, {{15, 1}}},
    {"jc_after_add", "add r13, r12\n" TAKEN("jc"), {{12, 0x8000}, {13, 0x8000}}, {{15, 1}}},
    {"jnc_after_add", "add r13, r12\n" TAKEN("jnc"), {{12, 0x8000}, {13, 0x7FFF}}, {{15, 1}}},
    {"jc_after_bit", "bit #2, r12\n" TAKEN("jc"), {{12, 6}}, {{15, 1}}},
    {"jnc_after_bit", "bit #2, r12\n" TAKEN("jnc"), {{12, 5}}, {{15, 1}}},
    {"jge_after_and", "and #0x8000, r12\n" TAKEN("jge"), {{12, 0x8000}}, {{15, 0}}},
    {"carry_meets_at_a_label",
     "cmp r13, r12\njeq .Lm\ncmp r14, r12\n.Lm:\n" TAKEN("jhs"),
     {{12, 5}, {13, 5}, {14, 9}},
     {{15, 1}}},
    {"carry_meets_at_a_label_borrow",
     "cmp r13, r12\njeq .Lm\ncmp r14, r12\n.Lm:\n" TAKEN("jhs"),
     {{12, 3}, {13, 4}, {14, 9}},
     {{15, 0}}},
    {"flags_kept_over_bis_bic",
     "cmp r13, r12\nbis #0x100, r14\nbic #1, r14\n" TAKEN("jeq"),
     {{12, 2}, {13, 2}, {14, 3}},
     {{14, 0x102}, {15, 1}}},
    {"status_kept_over_bis",
     "cmp #5, r12\nbis r13, r14\nmov r2, r15",
     {{12, 4}, {13, 0x10}, {14, 1}},
     {{14, 0x11}, {15, N}}},
    {"flags_kept_over_byte_clr",
     "cmp r13, r12\nclr.b r14\nclr.b r10\n" TAKEN("jeq"),
     {{12, 6}, {13, 6}, {14, 0x1234}, {10, 0x5678}},
     {{14, 0}, {10, 0}, {15, 1}}},
    {"flags_kept_over_mov_and_clr",
     "cmp r13, r12\nmov #7, r14\nclr r12\n" TAKEN("jeq"),
     {{12, 6}, {13, 6}},
     {{12, 0}, {14, 7}, {15, 1}}},
    {"status_bit_zero", "tst r12\nmov r2, r13\nrra r13\nand #1, r13", {{12, 0}}, {{13, 1}}},
    {"status_bit_zero_clear", "tst r12\nmov r2, r13\nrra r13\nand #1, r13", {{12, 5}}, {{13, 0}}},
    {"status_bit_carry", "cmp r14, r12\nmov r2, r13\nand #1, r13", {{12, 5}, {14, 3}}, {{13, 1}}},
    {"status_bit_carry_after_and",
     "and r14, r12\nmov r2, r13\nand #1, r13",
     {{12, 6}, {14, 3}},
     {{13, 1}}},
    {"status_bit_negative",
     "tst r12\nmov r2, r15\nrra r15\nrra r15\nand #1, r15",
     {{12, 0x8000}},
     {{15, 1}}},
    {"status_bit_then_flags",
     "tst r12\nmov r2, r13\nrra r13\nand #1, r13\n" TAKEN("jeq"),
     {{12, 4}},
     {{13, 0}, {15, 1}}},
    {"status_bit_broken_idiom",
     "tst r12\nmov r2, r13\nrra r13\nmov #7, r14\nand #1, r13",
     {{12, 0}},
     {{13, 1}, {14, 7}}},
    {"not_carry", "cmp r14, r12\nmov #1, r13\nbic r2, r13", {{12, 3}, {14, 5}}, {{13, 1}}},
    {"not_carry_set", "cmp r14, r12\nmov #1, r13\nbic r2, r13", {{12, 5}, {14, 3}}, {{13, 0}}},
    {"not_carry_keeps_flags",
     "cmp r14, r12\nmov #1, r13\nbic r2, r13\n" TAKEN("jeq"),
     {{12, 5}, {14, 5}},
     {{13, 0}, {15, 1}}},
    {"loop",
     "clr r12\n.Ll:\nadd r13, r12\ndec r14\njne .Ll",
     {{13, 3}, {14, 5}},
     {{12, 15}, {14, 0}}},
};

const Case kBytes[] = {
    {"mov_b_clears_high_byte", "mov.b r13, r12", {{12, 0x1234}, {13, 0xABCD}}, {{12, 0x00CD}}},
    {"mov_b_into_si", "mov.b r13, r10", {{10, 0xFFFF}, {13, 0xAB12}}, {{10, 0x0012}}},
    {"mov_b_from_si", "mov.b r10, r12", {{10, 0x12FE}, {12, 0xFFFF}}, {{12, 0x00FE}}},
    {"mov_b_si_to_di", "mov.b r10, r9", {{10, 0x3456}, {9, 0xFFFF}}, {{9, 0x0056}}},
    {"mov_b_into_memory_register", "mov.b r12, r15", {{12, 0x0142}, {15, 0xFFFF}}, {{15, 0x0042}}},
    {"mov_b_itself",
     "mov.b r12, r12\nmov.b r15, r15",
     {{12, 0x9876}, {15, 0x5432}},
     {{12, 0x0076}, {15, 0x0032}}},
    {"mov_b_immediate",
     "mov.b #-1, r12\nmov.b #0x80, r10",
     {{12, 0x1234}, {10, 0x1234}},
     {{12, 0x00FF}, {10, 0x0080}}},
    {"add_b_carry_at_bit_8",
     "add.b r13, r12\nmov r2, r15",
     {{12, 0x12FF}, {13, 1}},
     {{12, 0}, {15, C | Z}}},
    {"add_b_overflow",
     "add.b r13, r12\nmov r2, r15",
     {{12, 0x007F}, {13, 0x0101}},
     {{12, 0x0080}, {15, N | V}}},
    {"sub_b", "sub.b r13, r12\nmov r2, r15", {{12, 0x0110}, {13, 0x0220}}, {{12, 0x00F0}, {15, N}}},
    {"cmp_b_unsigned", "cmp.b r13, r12\n" TAKEN("jlo"), {{12, 0x0001}, {13, 0x0080}}, {{15, 1}}},
    {"cmp_b_signed", "cmp.b r13, r12\n" TAKEN("jl"), {{12, 0x0001}, {13, 0x0080}}, {{15, 0}}},
    {"cmp_b_ignores_high_bytes",
     "cmp.b r13, r12\n" TAKEN("jlo"),
     {{12, 0xFF01}, {13, 0x0002}},
     {{15, 1}}},
    {"cmp_b_zero", "cmp.b #0, r12\n" TAKEN("jeq"), {{12, 0x1200}}, {{15, 1}}},
    {"tst_b_si", "tst.b r10\n" TAKEN("jeq"), {{10, 0x1200}}, {{15, 1}}},
    {"add_b_between_si_and_di",
     "add.b r9, r10\n" TAKEN("jc"),
     {{10, 0x33FF}, {9, 0x4401}},
     {{10, 0}, {9, 0x4401}, {15, 1}}},
    {"cmp_b_between_si_and_di",
     "cmp.b r9, r10\n" TAKEN("jlo"),
     {{10, 0x0001}, {9, 0x0002}},
     {{15, 1}}},
    {"add_b_into_si", "add.b #0x10, r10", {{10, 0x12F8}}, {{10, 0x0008}}},
    {"and_b_memory_register", "and.b r12, r15", {{12, 0x00F0}, {15, 0xFF3C}}, {{15, 0x0030}}},
    {"inc_b", "inc.b r12\ninc.b r10", {{12, 0x12FF}, {10, 0x0041}}, {{12, 0}, {10, 0x0042}}},
    {"bic_b_register", "bic.b r13, r12", {{12, 0x12FF}, {13, 0x000F}}, {{12, 0x00F0}}},
    {"bic_word_register", "bic r13, r12", {{12, 0xFFFF}, {13, 0x0F0F}}, {{12, 0xF0F0}}},
    {"bis_b_into_di", "bis.b r12, r9", {{12, 0x0101}, {9, 0x8080}}, {{9, 0x0081}}},
    {"xor_b", "xor.b #0xFF, r12", {{12, 0x120F}}, {{12, 0x00F0}}},
    {"inv_b", "inv.b r12\ninv.b r10", {{12, 0x120F}, {10, 0x0001}}, {{12, 0x00F0}, {10, 0x00FE}}},
};

// A byte written to a register whose high byte nothing reads keeps its
// low byte alone; each kind of whole read after it, on every path, must
// still find the high byte cleared. The registers start with a high byte
// the byte write must clear where it is read, and are cleared at the end
// where the case shows a value only through another register.
const Case kHighBytes[] = {
    {"byte_read_only_then_cleared",
     "mov.b r13, r12\nmov.b r12, r14\nclr r12",
     {{12, 0xAB00}, {13, 0x1234}, {14, 0xFFFF}},
     {{14, 0x0034}, {12, 0}}},
    {"byte_ops_read_only_then_cleared",
     "add.b #1, r12\nmov.b r12, r14\nadd.b r13, r10\nmov.b r10, r9\ninc.b r15\nmov.b r15, r8\n"
     "clr r12\nclr r10\nclr r15",
     {{12, 0xAB41}, {13, 0x0102}, {10, 0xCD10}, {15, 0xEF7F}, {14, 0xFFFF}, {9, 0xFFFF}},
     {{14, 0x0042}, {9, 0x0012}, {8, 0x0080}}},
    {"byte_moves_between_homes_read_only",
     "mov.b r10, r12\nmov.b r12, r14\nmov.b r13, r9\nmov.b r9, r11\nmov.b r11, r8\n"
     "mov.b r10, r15\nmov.b r15, 0(r1)\nmov.b #0x5A, r7\nmov.b r7, r4\nclr r12\nclr r9\n"
     "clr r11\nclr r15\nclr r7",
     {{10, 0x1299},
      {12, 0xAB00},
      {13, 0x3477},
      {9, 0xCD00},
      {11, 0xEF00},
      {15, 0x5500},
      {7, 0x6600}},
     {{14, 0x0099}, {8, 0x0077}, {4, 0x005A}, {10, 0x1299}}},
    {"sxt_reads_the_byte_alone",
     "mov.b r13, r12\nsxt r12\nmov.b r13, r10\nsxt r10",
     {{12, 0xAB00}, {13, 0x12F0}, {10, 0xCD00}},
     {{12, 0xFFF0}, {10, 0xFFF0}}},
    {"word_source_reads_the_high_byte",
     "mov.b r13, r12\nadd r12, r14\nclr r12",
     {{12, 0xAB00}, {13, 0x1234}, {14, 0x0100}},
     {{14, 0x0134}}},
    {"address_reads_the_high_byte",
     "mov #0x1234, &scratch+2\nmov.b r13, r12\nmov scratch(r12), r14\nclr r12",
     {{12, 0xAB00}, {13, 0xFF02}},
     {{14, 0x1234}}},
    {"push_reads_the_high_byte",
     "mov.b r13, r15\npush r15\npop r14\nclr r15",
     {{15, 0xAB00}, {13, 0x1234}},
     {{14, 0x0034}}},
    {"swpb_reads_the_high_byte",
     "mov.b r13, r10\nswpb r10\nmov r10, r14\nclr r10",
     {{10, 0xAB00}, {13, 0x1234}},
     {{14, 0x3400}}},
    {"word_compare_reads_the_high_byte",
     "mov.b r13, r12\ncmp #0x34, r12\nmov #0, r12\n" TAKEN("jeq"),
     {{12, 0xAB00}, {13, 0x1234}},
     {{15, 1}}},
    {"a_later_path_reads_the_high_byte",
     "mov.b r13, r12\ntst r14\njeq .Lz\nclr r12\n.Lz:\nmov r12, r14\nclr r12",
     {{12, 0xAB00}, {13, 0x1234}, {14, 0}},
     {{14, 0x0034}}},
    {"a_loop_reads_the_high_byte",
     "mov.b r13, r12\nmov #3, r15\n.Ll:\nadd r12, r14\nmov.b r12, r12\ndec r15\njne .Ll\nclr r12",
     {{12, 0xAB00}, {13, 0x1201}, {14, 0}},
     {{14, 3}}},
    {"a_callee_reads_its_argument_whole",
     "mov.b r13, r12\ncall #argument_reader\nclr r12\nret\nargument_reader:\nmov r12, r14",
     {{12, 0xAB00}, {13, 0x1234}},
     {{14, 0x0034}}},
    {"a_local_label_called_reads_every_register",
     "mov.b r13, r10\ncall #.Lf\nclr r10\nret\n.Lf:\nmov r10, r14",
     {{10, 0xAB00}, {13, 0x1234}},
     {{14, 0x0034}}},
    {"callee_saved_read_after_a_call",
     "mov.b r13, r10\ncall #.Lf\nmov r10, r14\nclr r10\nret\n.Lf:\nmov #7, r12",
     {{10, 0xAB00}, {13, 0x1234}},
     {{14, 0x0034}, {12, 7}}},
};

// tst of a register right after the 8086 flags were set from it needs no
// TEST where CF and OF are what TEST would leave, or nothing reads them;
// a write to the register between, or another path, brings the TEST back.
const Case kKnownFlags[] = {
    {"tst_after_and_sets_its_carry",
     "and r13, r12\ntst r12\nmov r2, r15",
     {{12, 0x0F00}, {13, 0x00F0}},
     {{12, 0}, {15, Z | C}}},
    {"tst_after_and_negative",
     "and r13, r12\ntst r12\nmov r2, r15",
     {{12, 0x8F00}, {13, 0x8000}},
     {{12, 0x8000}, {15, N | C}}},
    {"tst_after_add_clears_overflow",
     "add r13, r12\ntst r12\nmov r2, r15",
     {{12, 0x7FFF}, {13, 1}},
     {{12, 0x8000}, {15, N | C}}},
    {"tst_after_add_sets_carry",
     "add r13, r12\ntst r12\n" TAKEN("jc"),
     {{12, 0x0001}, {13, 1}},
     {{12, 2}, {15, 1}}},
    {"tst_after_add_sign_only",
     "add r13, r12\ntst r12\n" TAKEN("jn"),
     {{12, 0x7FFF}, {13, 1}},
     {{15, 1}}},
    {"tst_of_a_memory_register",
     "and r13, r15\ntst r15\nmov r2, r14",
     {{15, 0x00F0}, {13, 0x0F0F}},
     {{15, 0}, {14, Z | C}}},
    {"tst_after_a_move_into_the_register",
     "and r13, r12\nmov r14, r12\ntst r12\n" TAKEN("jeq"),
     {{12, 0x0F00}, {13, 0x00F0}, {14, 5}},
     {{15, 0}}},
    {"tst_after_a_swap_of_the_register",
     "and r13, r12\nswpb r12\ntst r12\n" TAKEN("jn"),
     {{12, 0x00FF}, {13, 0x0080}},
     {{12, 0x8000}, {15, 1}}},
    {"tst_after_a_byte_move_into_the_register",
     "and r13, r12\nmov.b r14, r12\ntst r12\n" TAKEN("jeq"),
     {{12, 0x0F00}, {13, 0x0F00}, {14, 0x1200}},
     {{15, 1}}},
    {"tst_of_another_register",
     "and r13, r12\ntst r14\n" TAKEN("jeq"),
     {{12, 0x0F00}, {13, 0x00F0}, {14, 7}},
     {{15, 0}}},
    {"tst_where_paths_meet",
     "and r13, r12\njeq .Lx\nmov r14, r12\n.Lx:\ntst r12\n" TAKEN("jeq"),
     {{12, 0x0F00}, {13, 0x0100}, {14, 0}},
     {{12, 0}, {15, 1}}},
};

const Case kMemory[] = {
    {"absolute", "mov r12, &scratch\nmov &scratch, r13", {{12, 0x4321}}, {{13, 0x4321}}},
    {"indexed_each_home",
     "mov #scratch, r12\nmov #scratch, r13\nmov #scratch, r10\nmov #scratch, r15\n"
     "mov #0x1111, 0(r12)\nmov #0x2222, 2(r13)\nmov #0x3333, 4(r10)\nmov #0x4444, 6(r15)\n"
     "mov 6(r12), r14\nmov 4(r13), r9\nmov 2(r15), r8\nmov 0(r10), r11\nmov r11, r4",
     {},
     {{14, 0x4444}, {9, 0x3333}, {8, 0x2222}, {4, 0x1111}}},
    {"symbolic_indexed",
     "mov #0x5A5A, &scratch+4\nmov #4, r12\nmov scratch(r12), r13",
     {},
     {{13, 0x5A5A}}},
    {"indirect",
     "mov #scratch, r13\nmov r12, &scratch\nmov @r13, r14\nmov #scratch, r15\nmov @r15, r10",
     {{12, 0x7654}},
     {{14, 0x7654}, {10, 0x7654}}},
    {"memory_to_memory",
     "mov #scratch, r10\nmov #0x55AA, 0(r10)\nmov 0(r10), 2(r10)\nmov 2(r10), r12",
     {},
     {{12, 0x55AA}}},
    {"memory_to_memory_both_through_bp",
     "mov #scratch, r13\nmov #scratch+2, r15\nmov #0x4321, 0(r13)\nmov 0(r13), 0(r15)\n"
     "mov.b 1(r13), 2(r15)\nmov &scratch+2, r12\nmov &scratch+4, r14",
     {},
     {{12, 0x4321}, {14, 0x0043}}},
    {"memory_to_memory_byte",
     "mov #scratch, r13\nmov #0x1234, 0(r13)\nmov.b 1(r13), 2(r13)\nmov 2(r13), r12",
     {},
     {{12, 0x0012}}},
    {"byte_from_memory_zero_extends",
     "mov #scratch, r13\nmov #0xFF80, 0(r13)\nmov.b @r13, r12\nmov.b 1(r13), r10",
     {{12, 0xFFFF}, {10, 0xFFFF}},
     {{12, 0x0080}, {10, 0x00FF}}},
    {"autoincrement_word",
     "mov #scratch, r13\nmov #0x1234, 0(r13)\nmov #0x5678, 2(r13)\nmov @r13+, r12\nmov @r13+, "
     "r14\nsub #scratch, r13",
     {},
     {{12, 0x1234}, {14, 0x5678}, {13, 4}}},
    {"autoincrement_each_home",
     "mov #scratch, r12\nmov #0x0102, 0(r12)\nmov #0x0304, 2(r12)\nmov r12, r15\nmov r12, r10\n"
     "mov.b @r12+, r14\nmov.b @r15+, r13\nmov @r10+, r9\nsub #scratch, r12\nsub #scratch, r15\n"
     "sub #scratch, r10",
     {},
     {{14, 0x0002}, {13, 0x0002}, {9, 0x0102}, {12, 1}, {15, 1}, {10, 2}}},
    {"autoincrement_byte_subtract",
     "mov #scratch, r12\nmov.b #5, 0(r12)\nmov #7, r14\nsub.b @r12+, r14\nmov r12, r13\nsub "
     "#scratch, r13",
     {},
     {{14, 2}, {13, 1}}},
    {"bp_copy_follows_its_register",
     "mov #scratch, r13\nmov #0x1111, 0(r13)\nmov #0x2222, 2(r13)\nmov 0(r13), r12\nadd #2, "
     "r13\nmov 0(r13), r14",
     {},
     {{12, 0x1111}, {14, 0x2222}}},
    {"bis_bic_on_memory",
     "mov #scratch, r12\nmov #0x00F0, 0(r12)\nbis.b #0x0F, 0(r12)\nbic #0x0030, 0(r12)\nmov @r12, "
     "r13",
     {},
     {{13, 0x00CF}}},
    {"add_memory_registers", "add r15, r8\nmov r8, r12", {{15, 3}, {8, 4}}, {{12, 7}}},
};

// A word clang reads as two bytes (an odd address is no trouble to the
// 8086) is one word read where nothing reads the register that carried the
// high byte; each case reads the word 0x1234 at scratch+3.
#define ODD_WORD "mov #0x3400, &scratch+2\nmov #0x0012, &scratch+4\n"
const Case kWordReads[] = {
    {"word_from_bytes_high_first",
     ODD_WORD "mov.b &scratch+4, r12\nswpb r12\nmov.b &scratch+3, r13\nbis r12, r13\nclr r12",
     {},
     {{13, 0x1234}}},
    {"word_from_bytes_low_first_indexed",
     ODD_WORD
     "mov #scratch+2, r14\nmov.b 1(r14), r13\nmov.b 2(r14), r10\nswpb r10\nbis r10, r13\nclr "
     "r10",
     {},
     {{13, 0x1234}}},
    {"word_from_bytes_indirect_into_memory_registers",
     ODD_WORD
     "mov #scratch+3, r14\nmov.b 1(r14), r15\nswpb r15\nmov.b @r14, r11\nbis r15, r11\nmov r11, "
     "r12\nclr r15",
     {},
     {{12, 0x1234}}},
    {"word_from_bytes_into_the_high_register",
     ODD_WORD "mov.b &scratch+4, r12\nswpb r12\nmov.b &scratch+3, r13\nbis r13, r12\nclr r13",
     {},
     {{12, 0x1234}}},
    {"high_byte_register_read_after",
     ODD_WORD "mov.b &scratch+4, r12\nswpb r12\nmov.b &scratch+3, r13\nbis r12, r13",
     {},
     {{13, 0x1234}, {12, 0x1200}}},
    {"bytes_not_next_to_each_other",
     ODD_WORD "mov.b &scratch+5, r12\nswpb r12\nmov.b &scratch+3, r13\nbis r12, r13\nclr r12",
     {},
     {{13, 0x0034}}},
    {"a_jump_into_the_bytes",
     ODD_WORD "mov #0x5500, r12\ntst r14\njne .Lm\nmov.b &scratch+4, r12\nswpb r12\n.Lm:\nmov.b "
              "&scratch+3, r13\nbis r12, r13\nclr r12",
     {{14, 1}},
     {{13, 0x5534}}},
};
#undef ODD_WORD

const Case kStackAndCalls[] = {
    {"frame_and_pushes",
     "sub #4, r1\nmov r12, 0(r1)\nmov r13, 2(r1)\npush r14\nmov 2(r1), r15\nmov 4(r1), r10\npop "
     "r9\n"
     "mov 2(r1), r11\nmov r11, r4\nadd #4, r1",
     {{12, 0xAAAA}, {13, 0xBBBB}, {14, 0xCCCC}},
     {{15, 0xAAAA}, {10, 0xBBBB}, {9, 0xCCCC}, {4, 0xBBBB}}},
    {"frame_after_each_push",
     "push r12\nmov 0(r1), r14\npush r13\nmov 2(r1), r15\nmov 0(r1), r10\nadd #4, r1",
     {{12, 0x1234}, {13, 0x5678}},
     {{14, 0x1234}, {15, 0x1234}, {10, 0x5678}}},
    {"frame_with_flags_saved",
     "push r13\ncmp r12, r13\nbis 0(r1), r14\npop r13\n" TAKEN("jeq"),
     {{12, 0x0030}, {13, 0x0030}, {14, 0x0001}},
     {{14, 0x0031}, {15, 1}}},
    // mov r1, rX / add #k, rX is one LEA where BP is the frame already.
    {"stack_address_from_the_frame",
     "push #0x1234\npush #0x5678\nmov 2(r1), r14\nmov r1, r12\nadd #2, r12\nmov @r12, r13\n"
     "mov r1, r15\nadd #2, r15\nmov @r15, r10\nmov r1, r11\nsub #-2, r11\nmov @r11, r9\nadd "
     "#4, r1",
     {},
     {{14, 0x1234}, {13, 0x1234}, {10, 0x1234}, {9, 0x1234}}},
    {"stack_address_without_the_frame",
     "push #0x1234\npush #0x5678\ncall #.Lf\nmov r1, r12\nadd #2, r12\nmov @r12, r13\nmov r1, "
     "r15\nadd #1, r15\nmov.b @r15, r14\nadd #4, r1\nret\n.Lf:\nmov #0, r12",
     {},
     {{13, 0x1234}, {14, 0x56}}},
    {"stack_address_with_its_flags_read",
     "push #0x1234\nmov 0(r1), r14\nmov r1, r12\nadd #2, r12\njeq .Lz\nmov #0, r15\n.Lz:\nadd "
     "#2, r1",
     {{15, 5}},
     {{14, 0x1234}, {15, 0}}},
    {"stack_address_split_by_a_label",
     "push #0x1234\npush #0x5678\nmov 0(r1), r14\nmov r1, r12\ntst r13\njne .Ls\nmov r1, "
     "r12\n.Ls:\nadd #2, r12\nmov @r12, r11\nadd #4, r1\nmov r11, r13",
     {{13, 1}},
     {{13, 0x1234}}},
    {"stack_address_in_a_register",
     "push r12\nmov r1, r13\nmov @r13, r14\npop r15",
     {{12, 0x9A9A}},
     {{14, 0x9A9A}, {15, 0x9A9A}}},
    {"push_immediate",
     "push #0x1234\npop r12\npush #0\npop r15",
     {{15, 5}},
     {{12, 0x1234}, {15, 0}}},
    {"push_and_pop_memory_registers",
     "push r4\npush r15\npop r4\npop r15",
     {{4, 1}, {15, 2}},
     {{4, 2}, {15, 1}}},
    {"call_local", "call #.Lf\nadd #1, r12\nret\n.Lf:\nmov #5, r12", {}, {{12, 6}}},
    // call #f / ret is a jump to f, which returns to the caller; a ret
    // that another path reaches through a label stays for it.
    {"call_then_ret", "add #1, r12\ncall #.Lf\nret\n.Lf:\nadd #2, r12", {{12, 4}}, {{12, 7}}},
    {"call_then_ret_behind_a_label",
     "tst r13\njne .Lr\ncall #.Lf\n.Lr:\nret\n.Lf:\nmov #5, r12",
     {{12, 1}, {13, 1}},
     {{12, 1}}},
    {"call_then_ret_behind_a_label_called",
     "tst r13\njne .Lr\ncall #.Lf\n.Lr:\nret\n.Lf:\nmov #5, r12",
     {{12, 1}, {13, 0}},
     {{12, 5}}},
    {"call_then_more_then_ret", "call #.Lf\nadd #1, r12\nret\n.Lf:\nmov #5, r12", {}, {{12, 6}}},
    {"call_through_register",
     "mov #.Lf, r13\ncall r13\nadd #1, r12\nret\n.Lf:\nmov #7, r12",
     {},
     {{12, 8}}},
    {"call_through_memory_register",
     "mov #.Lf, r15\ncall r15\nret\n.Lf:\nmov #9, r12",
     {},
     {{12, 9}}},
    {"jump_table",
     "add r12, r12\nmov .Ltab(r12), r12\nbr r12\n.La:\nmov #10, r15\nret\n.Lb:\nmov #20, r15\nret\n"
     ".section .rodata,\"a\",@progbits\n.Ltab:\n.short .La\n.short .Lb\n.text",
     {{12, 1}},
     {{15, 20}}},
    {"branch_to_label", "br #.Lx\nmov #1, r12\n.Lx:\nmov #2, r13", {{12, 0}}, {{12, 0}, {13, 2}}},
    {"multiply_helper", "call #__mspabi_mpyi", {{12, 300}, {13, 7}}, {{12, 2100}}},
    {"multiply_32_helper",
     "call #__mspabi_mpyl",
     {{12, 0x0002}, {13, 0x0001}, {14, 0x0003}, {15, 0}},
     {{12, 0x0006}, {13, 0x0003}}},
};

std::vector<Case> AllCases() {
  std::vector<Case> cases;
  cases.insert(cases.end(), std::begin(kArithmetic), std::end(kArithmetic));
  cases.insert(cases.end(), std::begin(kShifts), std::end(kShifts));
  cases.insert(cases.end(), std::begin(kJumps), std::end(kJumps));
  cases.insert(cases.end(), std::begin(kBytes), std::end(kBytes));
  cases.insert(cases.end(), std::begin(kHighBytes), std::end(kHighBytes));
  cases.insert(cases.end(), std::begin(kKnownFlags), std::end(kKnownFlags));
  cases.insert(cases.end(), std::begin(kMemory), std::end(kMemory));
  cases.insert(cases.end(), std::begin(kWordReads), std::end(kWordReads));
  cases.insert(cases.end(), std::begin(kStackAndCalls), std::end(kStackAndCalls));
  return cases;
}

class Instructions : public testing::TestWithParam<Case> {
 protected:
  static void SetUpTestSuite() {
    std::vector<Snippet> snippets;
    for (const Case& c : AllCases()) snippets.push_back(Snippet{c.code, c.in});
    results_ = new std::vector<SnippetResult>(RunSnippets(snippets));
  }
  static void TearDownTestSuite() {
    delete results_;
    results_ = nullptr;
  }
  static std::vector<SnippetResult>* results_;
};

std::vector<SnippetResult>* Instructions::results_ = nullptr;

TEST_P(Instructions, GiveTheMsp430Results) {
  const std::vector<Case> cases = AllCases();
  size_t index = 0;
  while (std::string(cases[index].name) != GetParam().name) ++index;
  const SnippetResult& result = results_->at(index);
  ASSERT_EQ(result.fault, "") << TranslateSnippet(GetParam().code);
  for (const auto& [reg, value] : GetParam().out) {
    EXPECT_EQ(result.regs.at(reg), value) << "r" << reg << " after:\n"
                                          << GetParam().code << "\n8086 code:\n"
                                          << TranslateSnippet(GetParam().code);
  }
}

INSTANTIATE_TEST_SUITE_P(Table, Instructions, testing::ValuesIn(AllCases()),
                         [](const testing::TestParamInfo<Case>& info) { return info.param.name; });

}  // namespace
}  // namespace to8086_test
