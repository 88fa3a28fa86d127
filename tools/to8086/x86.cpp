#include "tools/to8086/x86.h"

namespace to8086::x86 {

Reg LowByte(Reg word) {
  switch (word) {
    case Reg::Ax:
      return Reg::Al;
    case Reg::Bx:
      return Reg::Bl;
    case Reg::Cx:
      return Reg::Cl;
    case Reg::Dx:
      return Reg::Dl;
    default:
      return Reg::None;
  }
}

Reg HighByte(Reg word) {
  switch (word) {
    case Reg::Ax:
      return Reg::Ah;
    case Reg::Bx:
      return Reg::Bh;
    case Reg::Cx:
      return Reg::Ch;
    case Reg::Dx:
      return Reg::Dh;
    default:
      return Reg::None;
  }
}

bool operator==(const Operand& a, const Operand& b) {
  return a.kind == b.kind && a.reg == b.reg && a.text == b.text;
}

Operand Register(Reg reg) {
  return {Operand::Kind::Register, reg, ""};
}

Operand Immediate(const std::string& value) {
  return {Operand::Kind::Immediate, Reg::None, value};
}

Operand Memory(const std::string& displacement, Reg base) {
  return {Operand::Kind::Memory, base, displacement};
}

Operand Label(const std::string& label) {
  return {Operand::Kind::Label, Reg::None, label};
}

}  // namespace to8086::x86
