#include "tools/to8086/register_map.h"

#include <array>

namespace to8086 {

namespace {

RegisterHome Cpu(const char* word, const char* low, bool addresses) {
  return {RegisterHome::Cpu, word, low, addresses};
}

RegisterHome Memory(int number) {
  const std::string word = "msp430_r" + std::to_string(number);
  return {RegisterHome::Memory, word, word, false};
}

const std::array<RegisterHome, 16> kHomes = {
    RegisterHome{RegisterHome::None, "", "", false},             // r0 PC
    RegisterHome{RegisterHome::StackPointer, "%sp", "", false},  // r1 SP
    RegisterHome{RegisterHome::Status, "", "", false},           // r2 SR
    RegisterHome{RegisterHome::None, "", "", false},             // r3 CG
    Memory(4),
    Memory(5),
    Memory(6),
    Memory(7),
    Memory(8),
    Cpu("%di", "", true),  // r9
    Cpu("%si", "", true),  // r10
    Memory(11),
    Cpu("%bx", "%bl", true),   // r12
    Cpu("%cx", "%cl", false),  // r13
    Cpu("%dx", "%dl", false),  // r14
    Memory(15),
};

}  // namespace

const RegisterHome& HomeOf(int number) {
  return kHomes.at(static_cast<size_t>(number));
}

}  // namespace to8086
