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
  return a.kind == b.kind && a.reg == b.reg && a.text == b.text && a.number == b.number &&
         a.numeric == b.numeric;
}

Operand Register(Reg reg) {
  Operand operand;
  operand.kind = Operand::Kind::Register;
  operand.reg = reg;
  return operand;
}

Operand Immediate(long value) {
  Operand operand;
  operand.kind = Operand::Kind::Immediate;
  operand.number = value;
  operand.numeric = true;
  return operand;
}

Operand ImmediateSymbol(const std::string& expression) {
  Operand operand;
  operand.kind = Operand::Kind::Immediate;
  operand.text = expression;
  return operand;
}

Operand Memory(const std::string& displacement, Reg base) {
  Operand operand;
  operand.kind = Operand::Kind::Memory;
  operand.reg = base;
  operand.text = displacement;
  return operand;
}

Operand MemoryAt(long displacement, Reg base) {
  Operand operand = Memory("", base);
  operand.number = displacement;
  operand.numeric = true;
  return operand;
}

Operand MemoryPast(const std::string& address, long offset) {
  Operand operand = Memory(address);
  operand.number = offset;
  operand.numeric = true;
  return operand;
}

Operand Label(const std::string& label) {
  Operand operand;
  operand.kind = Operand::Kind::Label;
  operand.text = label;
  return operand;
}

}  // namespace to8086::x86
