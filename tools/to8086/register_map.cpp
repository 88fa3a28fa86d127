#include "tools/to8086/register_map.h"

#include <array>
#include <utility>

#include "tools/to8086/x86_names.h"

namespace to8086 {

namespace {

using x86::Reg;

RegisterHome Cpu(Reg word, Reg low, bool addresses) {
  return {RegisterHome::Cpu, word, low, "", addresses, x86::NameOf(word), x86::NameOf(low)};
}

RegisterHome Memory(int number) {
  const std::string word = "msp430_r" + std::to_string(number);
  return {RegisterHome::Memory, Reg::None, Reg::None, word, false, word, word};
}

RegisterHome Unmapped(RegisterHome::Kind kind) {
  return {kind, Reg::None, Reg::None, "", false, "", ""};
}

const std::array<RegisterHome, 16> kHomes = {
    Unmapped(RegisterHome::None),  // r0 PC
    RegisterHome{RegisterHome::StackPointer, Reg::Sp, Reg::None, "", false, x86::NameOf(Reg::Sp),
                 ""},                // r1 SP
    Unmapped(RegisterHome::Status),  // r2 SR
    Unmapped(RegisterHome::None),    // r3 CG
    Memory(4),
    Memory(5),
    Memory(6),
    Memory(7),
    Memory(8),
    Cpu(Reg::Di, Reg::None, true),  // r9
    Cpu(Reg::Si, Reg::None, true),  // r10
    Memory(11),
    Cpu(Reg::Bx, Reg::Bl, true),   // r12
    Cpu(Reg::Cx, Reg::Cl, false),  // r13
    Cpu(Reg::Dx, Reg::Dl, false),  // r14
    Memory(15),
};

}  // namespace

const RegisterHome& HomeOf(int number) {
  return kHomes.at(static_cast<size_t>(number));
}

const RegisterHome& RegisterMap::HomeOf(int number) const {
  return to8086::HomeOf(taken.at(static_cast<size_t>(number)));
}

void RegisterMap::Trade(int a, int b) {
  std::swap(taken.at(static_cast<size_t>(a)), taken.at(static_cast<size_t>(b)));
}

bool IsCalleeSaved(int number) {
  return number >= 4 && number <= 10;
}

bool IsStackPointer(int number) {
  return number >= 0 && number < static_cast<int>(kHomes.size()) &&
         HomeOf(number).kind == RegisterHome::StackPointer;
}

}  // namespace to8086
