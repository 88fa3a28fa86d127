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

}  // namespace to8086::lowering
