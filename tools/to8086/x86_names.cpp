#include "tools/to8086/x86_names.h"

#include <iterator>

namespace to8086::x86 {

namespace {

template <typename Key>
struct Name {
  Key key;
  const char* name;
};

template <typename Key, size_t count>
constexpr bool InOrder(const Name<Key> (&table)[count], Key last) {
  for (size_t i = 0; i < count; ++i) {
    if (static_cast<size_t>(table[i].key) != i) return false;
  }
  return count == static_cast<size_t>(last) + 1;
}

constexpr Name<Reg> kRegisters[] = {
    {Reg::None, ""},  {Reg::Ax, "%ax"}, {Reg::Bx, "%bx"}, {Reg::Cx, "%cx"}, {Reg::Dx, "%dx"},
    {Reg::Si, "%si"}, {Reg::Di, "%di"}, {Reg::Bp, "%bp"}, {Reg::Sp, "%sp"}, {Reg::Al, "%al"},
    {Reg::Bl, "%bl"}, {Reg::Cl, "%cl"}, {Reg::Dl, "%dl"}, {Reg::Ah, "%ah"}, {Reg::Bh, "%bh"},
    {Reg::Ch, "%ch"}, {Reg::Dh, "%dh"},
};
static_assert(InOrder(kRegisters, Reg::Dh), "one name per Reg, in the order of Reg");

constexpr Name<Op> kMnemonics[] = {
    {Op::Mov, "mov"}, {Op::Add, "add"},     {Op::Adc, "adc"},   {Op::Sub, "sub"},
    {Op::Sbb, "sbb"}, {Op::Cmp, "cmp"},     {Op::Test, "test"}, {Op::And, "and"},
    {Op::Or, "or"},   {Op::Xor, "xor"},     {Op::Not, "not"},   {Op::Inc, "inc"},
    {Op::Dec, "dec"}, {Op::Push, "push"},   {Op::Pop, "pop"},   {Op::Sar, "sar"},
    {Op::Shr, "shr"}, {Op::Rcr, "rcr"},     {Op::Xchg, "xchg"}, {Op::Lea, "lea"},
    {Op::Cbw, "cbw"}, {Op::Pushf, "pushf"}, {Op::Popf, "popf"}, {Op::Clc, "clc"},
    {Op::Stc, "stc"}, {Op::Cmc, "cmc"},     {Op::Nop, "nop"},   {Op::Call, "call"},
    {Op::Jmp, "jmp"}, {Op::Ret, "ret"},     {Op::Jz, "jz"},     {Op::Jnz, "jnz"},
    {Op::Jc, "jc"},   {Op::Jnc, "jnc"},     {Op::Js, "js"},     {Op::Jns, "jns"},
    {Op::Jl, "jl"},   {Op::Jge, "jge"},     {Op::Label, ""},
};
static_assert(InOrder(kMnemonics, Op::Label), "one mnemonic per Op, in the order of Op");

}  // namespace

const char* NameOf(Reg reg) {
  return kRegisters[static_cast<size_t>(reg)].name;
}

const char* MnemonicOf(Op op) {
  return kMnemonics[static_cast<size_t>(op)].name;
}

}  // namespace to8086::x86
