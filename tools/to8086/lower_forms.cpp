#include "tools/to8086/lowering.h"

namespace to8086::lowering {

void Lowering::SaveFlags() {
  Emit(x86::Op::Pushf);
  temporary_ += 2;
}

void Lowering::RestoreFlags() {
  Emit(x86::Op::Popf);
  temporary_ -= 2;
}

void Lowering::CarryToCf(bool borrow) {
  // borrow: CF is to hold "not carry", as the 8086 SBB expects.
  switch (state_.carry) {
    case Carry::InCf:
      if (borrow) Emit(x86::Op::Cmc);
      break;
    case Carry::NotCf:
      if (!borrow) Emit(x86::Op::Cmc);
      break;
    case Carry::NotZf:
      // carry = ZF clear
      Emit(borrow ? x86::Op::Clc : x86::Op::Stc);
      Emit(x86::Op::Jnz, kNextLocal);
      Emit(borrow ? x86::Op::Stc : x86::Op::Clc);
      Emit(x86::Op::Label, kLocal);
      break;
    case Carry::Unknown:
      Refuse("the carry flag is not known here");
  }
  state_.carry = borrow ? Carry::NotCf : Carry::InCf;
}

void Lowering::Move(Width width, Loc source, const Loc& destination) {
  if (width == Width::Word) {
    if (source.kind == Loc::Imm && source.numeric && source.value == 0 &&
        destination.kind == Loc::Reg && live_ == 0 && !IsStack(destination)) {
      EmitWord(x86::Op::Xor, destination.word, destination.word);
      state_.ForgetFlags();
      return;
    }
    if (source.word == destination.word) return;
    EmitWord(x86::Op::Mov, source.word, destination.word);
    return;
  }
  if (IsStack(destination) || IsStack(source)) Refuse("a byte of the stack pointer");
  if (source.kind == Loc::Imm && source.numeric && source.value == 0 &&
      destination.kind == Loc::Reg && live_ == 0) {
    // A byte of zero clears the whole register either way.
    EmitWord(x86::Op::Xor, destination.word, destination.word);
    state_.ForgetFlags();
    return;
  }
  if (destination.home >= 0 && !HighByteLive(destination)) {
    // A byte into a register whose high byte nothing reads: only the low
    // byte need be right.
    if (source.kind == Loc::Imm) {
      if (destination.byte.empty()) {
        EmitWord(x86::Op::Mov, source.word, destination.word);
      } else {
        EmitByte(x86::Op::Mov, source.byte, destination.byte);
      }
      return;
    }
    if (destination.byte.empty()) {
      // SI or DI: the word that holds the byte.
      if (source.kind == Loc::Mem) {
        EmitByte(x86::Op::Mov, source.byte, kAl);
        source = Ax();
      }
      if (source.word != destination.word) EmitWord(x86::Op::Mov, source.word, destination.word);
      return;
    }
    // SI or DI has no byte half: its whole word goes.
    if (source.kind == Loc::Reg && source.byte.empty()) {
      EmitWord(x86::Op::Mov, source.word, destination.word);
      return;
    }
    if (source.byte != destination.byte) EmitByte(x86::Op::Mov, source.byte, destination.byte);
    return;
  }
  if (destination.home >= 0) {
    // A byte into a register: the register becomes the byte, zero-extended.
    if (source.kind == Loc::Imm) {
      EmitWord(x86::Op::Mov, source.byte, destination.word);
      return;
    }
    if (destination.kind == Loc::Reg && !destination.byte.empty()) {
      if (source.kind == Loc::Reg && source.byte.empty()) {
        EmitWord(x86::Op::Mov, source.word, kAx);
        source = Ax();
      }
      if (source.byte != destination.byte) EmitByte(x86::Op::Mov, source.byte, destination.byte);
      EmitByte(x86::Op::Mov, kZero, destination.high);
      return;
    }
    if (!source.in_ax) {
      if (source.kind == Loc::Reg && source.byte.empty()) {
        EmitWord(x86::Op::Mov, source.word, kAx);
      } else {
        EmitByte(x86::Op::Mov, source.byte, kAl);
      }
    }
    EmitByte(x86::Op::Mov, kZero, kAh);
    EmitWord(x86::Op::Mov, kAx, destination.word);
    return;
  }
  if (source.kind == Loc::Reg && source.byte.empty()) {
    EmitWord(x86::Op::Mov, source.word, kAx);
    source = Ax();
  }
  EmitByte(x86::Op::Mov, source.byte, destination.byte);
}

void Lowering::Binary(x86::Op op, Width width, Loc source, const Loc& destination, bool writes) {
  if (width == Width::Word) {
    EmitWord(op, source.word, destination.word);
    return;
  }
  if (IsStack(destination) || IsStack(source)) Refuse("a byte of the stack pointer");
  if (source.kind == Loc::Reg && source.byte.empty()) {
    EmitWord(x86::Op::Mov, source.word, kAx);
    source = Ax();
  }
  if (destination.kind == Loc::Reg && destination.byte.empty()) {
    // SI or DI: the byte is worked on in AL. A source already in AX goes
    // to the stack, where BP reaches its low byte.
    bool pushed = false;
    if (source.in_ax) {
      EmitWord(x86::Op::Push, kAx);
      temporary_ += 2;
      EmitWord(x86::Op::Mov, kSp, kBp);
      state_.ForgetBp();
      source = MemoryLoc(x86::Memory("", Reg::Bp));
      pushed = true;
    }
    EmitWord(x86::Op::Mov, destination.word, kAx);
    EmitByte(op, source.byte, kAl);
    if (writes) {
      if (HighByteLive(destination)) EmitByte(x86::Op::Mov, kZero, kAh);
      EmitWord(x86::Op::Mov, kAx, destination.word);
    }
    if (pushed) {
      EmitWord(x86::Op::Pop, kBp);
      temporary_ -= 2;
    }
    return;
  }
  EmitByte(op, source.byte, destination.byte);
  if (writes && !destination.high.empty() && HighByteLive(destination)) {
    EmitByte(x86::Op::Mov, kZero, destination.high);
  }
}

void Lowering::Unary(x86::Op op, const char* what, Width width, const Loc& destination,
                     bool shift) {
  if (IsStack(destination)) Refuse(std::string(what) + " of the stack pointer");
  auto apply = [&](x86::Width size, const x86::Operand& target) {
    if (shift) {
      Emit(op, size, kOne, target);
    } else {
      Emit(op, size, target);
    }
  };
  if (width == Width::Word) {
    apply(x86::Width::Word, destination.word);
    return;
  }
  if (destination.kind == Loc::Reg && destination.byte.empty()) {
    EmitWord(x86::Op::Mov, destination.word, kAx);
    apply(x86::Width::Byte, kAl);
    if (HighByteLive(destination)) EmitByte(x86::Op::Mov, kZero, kAh);
    EmitWord(x86::Op::Mov, kAx, destination.word);
    return;
  }
  apply(x86::Width::Byte, destination.byte);
  if (!destination.high.empty() && HighByteLive(destination)) {
    EmitByte(x86::Op::Mov, kZero, destination.high);
  }
}

void Lowering::SetFlags(const Operation& row) {
  if (row.writes & kC) state_.carry = row.after.carry;
  if (row.writes & kZ) state_.zero = (row.after.exact & kZ) != 0;
  if (row.writes & kN) state_.negative = (row.after.exact & kN) != 0;
  if (row.writes & kV) state_.overflow = (row.after.exact & kV) != 0;
}

void Lowering::CarryIn(const Operation& row) {
  switch (row.x86.carry_in) {
    case CarryIn::Carry:
      CarryToCf(false);
      break;
    case CarryIn::Borrow:
      CarryToCf(true);
      break;
    case CarryIn::None:
      break;
  }
}

x86::Op Lowering::JumpOnCarry(bool set) {
  switch (state_.carry) {
    case Carry::InCf:
      return set ? x86::Op::Jc : x86::Op::Jnc;
    case Carry::NotCf:
      return set ? x86::Op::Jnc : x86::Op::Jc;
    case Carry::NotZf:
      return set ? x86::Op::Jnz : x86::Op::Jz;
    case Carry::Unknown:
      break;
  }
  Refuse("the C flag is not known here");
}

int Lowering::HomeIn(const x86::Operand& operand, bool word) const {
  for (int reg = 4; reg < 16; ++reg) {
    const RegisterHome& home = homes_.HomeOf(reg);
    if (home.kind == RegisterHome::Cpu && operand.kind == x86::Operand::Kind::Register) {
      if (operand.reg == home.reg) return reg;
      if (!word &&
          (operand.reg == x86::LowByte(home.reg) || operand.reg == x86::HighByte(home.reg)) &&
          operand.reg != Reg::None) {
        return reg;
      }
    }
    if (home.kind == RegisterHome::Memory && operand.kind == x86::Operand::Kind::Memory &&
        operand.reg == Reg::None && operand.text == home.memory && (!word || operand.number == 0)) {
      return reg;
    }
  }
  return -1;
}

void Lowering::FollowResultFlags(int flags_of, bool flags_clear) {
  for (const x86::Instruction& line : code_) {
    const x86::Operand& target = line.operands[1].empty() ? line.operands[0] : line.operands[1];
    const bool word = line.width == x86::Width::Word;
    switch (line.op) {
      case x86::Op::And:
      case x86::Op::Or:
      case x86::Op::Xor:
      case x86::Op::Add:
      case x86::Op::Adc:
      case x86::Op::Sub:
      case x86::Op::Sbb:
      case x86::Op::Inc:
      case x86::Op::Dec:
      case x86::Op::Sar:
      case x86::Op::Shr:
        // ZF and SF of the result, the whole of a register's home.
        flags_of = word ? HomeIn(target, true) : -1;
        flags_clear = line.op == x86::Op::And || line.op == x86::Op::Or || line.op == x86::Op::Xor;
        break;
      case x86::Op::Test:
        flags_of = word && line.operands[0] == line.operands[1] ? HomeIn(target, true) : -1;
        flags_clear = true;
        break;
      case x86::Op::Mov:
      case x86::Op::Lea:
      case x86::Op::Not:
      case x86::Op::Pop:
        // The flags stay; the register they were set from may not.
        if (flags_of >= 0 && HomeIn(target, false) == flags_of) flags_of = -1;
        break;
      case x86::Op::Xchg:
        if (flags_of >= 0 && (HomeIn(line.operands[0], false) == flags_of ||
                              HomeIn(line.operands[1], false) == flags_of)) {
          flags_of = -1;
        }
        break;
      case x86::Op::Push:
      case x86::Op::Pushf:
      case x86::Op::Cbw:
      case x86::Op::Nop:
      case x86::Op::Jmp:
      case x86::Op::Jz:
      case x86::Op::Jnz:
      case x86::Op::Jc:
      case x86::Op::Jnc:
      case x86::Op::Js:
      case x86::Op::Jns:
      case x86::Op::Jl:
      case x86::Op::Jge:
      case x86::Op::Ret:
        break;
      case x86::Op::Cmp:
      case x86::Op::Rcr:
      case x86::Op::Popf:
      case x86::Op::Clc:
      case x86::Op::Stc:
      case x86::Op::Cmc:
      case x86::Op::Call:
      case x86::Op::Label:
        flags_of = -1;
        break;
    }
    if (flags_of < 0) flags_clear = false;
  }
  state_.flags_of = flags_of;
  state_.flags_clear = flags_clear;
}

}  // namespace to8086::lowering
