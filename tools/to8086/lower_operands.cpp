#include "tools/to8086/lowering.h"

namespace to8086::lowering {

void Lowering::Forget(int reg) {
  if (state_.bp == MachineState::Bp::Copy && state_.bp_value == reg) state_.ForgetBp();
}

x86::Operand Lowering::Address(int reg, const std::string& displacement) {
  if (IsStackPointer(reg)) {
    long offset = 0;
    if (!displacement.empty() && !IntegerValue(displacement, offset)) {
      Refuse("a stack offset that is not a number");
    }
    // The frame: BP = SP + d, with SP the MSP430 program's own.
    if (state_.bp != MachineState::Bp::Frame) {
      EmitWord(x86::Op::Mov, kSp, kBp);
      state_.bp = MachineState::Bp::Frame;
      state_.bp_value = -temporary_;
    }
    return x86::MemoryAt(offset - state_.bp_value, Reg::Bp);
  }
  const RegisterHome& home = homes_.HomeOf(reg);
  if (home.kind == RegisterHome::Cpu && home.addresses) return x86::Memory(displacement, home.reg);
  if (home.kind != RegisterHome::Cpu && home.kind != RegisterHome::Memory) {
    Refuse("r" + std::to_string(reg) + " as an address");
  }
  if (state_.bp != MachineState::Bp::Copy || state_.bp_value != reg) {
    EmitWord(x86::Op::Mov, WordOf(home), kBp);
    state_.bp = MachineState::Bp::Copy;
    state_.bp_value = reg;
  }
  return x86::Memory(displacement, Reg::Bp);
}

Loc Lowering::RegisterLoc(int reg, bool source) {
  const RegisterHome& home = homes_.HomeOf(reg);
  Loc loc;
  loc.home = reg;
  switch (home.kind) {
    case RegisterHome::Cpu:
      loc.kind = Loc::Reg;
      loc.word = x86::Register(home.reg);
      if (home.byte != Reg::None) {
        loc.byte = x86::Register(home.byte);
        loc.high = x86::Register(x86::HighByte(home.reg));
      }
      return loc;
    case RegisterHome::Memory:
      loc.kind = Loc::Mem;
      loc.word = loc.byte = x86::Memory(home.memory);
      loc.high = x86::MemoryPast(home.memory, 1);
      return loc;
    case RegisterHome::StackPointer:
      loc.kind = Loc::Reg;
      loc.word = x86::Register(home.reg);
      return loc;
    case RegisterHome::Status:
      if (!source) Refuse("writing the status register");
      StatusToAx();
      return Ax();
    case RegisterHome::None:
      break;
  }
  Refuse("r" + std::to_string(reg) + " as an operand");
}

Loc Lowering::Source(const Operand& operand, Width width) {
  switch (operand.mode) {
    case Mode::Register:
      return RegisterLoc(operand.reg, true);
    case Mode::Immediate: {
      Loc loc;
      loc.kind = Loc::Imm;
      long value = 0;
      if (IntegerValue(operand.expr, value)) {
        value &= width == Width::Byte ? 0xFF : 0xFFFF;
        loc.numeric = true;
        loc.value = value;
        loc.word = loc.byte = x86::Immediate(value);
      } else {
        if (width == Width::Byte) Refuse("a byte operation on an address");
        loc.word = loc.byte = x86::ImmediateSymbol(operand.expr);
      }
      return loc;
    }
    case Mode::Absolute:
    case Mode::Symbolic:
    case Mode::Indexed:
    case Mode::Indirect:
      return InMemory(operand);
    case Mode::IndirectIncrement: {
      const int reg = operand.reg;
      const RegisterHome& home = homes_.HomeOf(reg);
      const long step = width == Width::Byte ? 1 : 2;
      if (home.kind == RegisterHome::Cpu && home.addresses) {
        const x86::Operand word = x86::Register(home.reg);
        after_.push_back({x86::Op::Lea, x86::Width::Word, {x86::MemoryAt(step, home.reg), word}});
        return MemoryLoc(x86::Memory("", home.reg));
      }
      if (home.kind != RegisterHome::Cpu && home.kind != RegisterHome::Memory) {
        Refuse("@r" + std::to_string(reg) + "+");
      }
      // The old value addresses through BP; the register steps on at once.
      EmitWord(x86::Op::Mov, WordOf(home), kBp);
      if (home.kind == RegisterHome::Cpu) {
        EmitWord(x86::Op::Lea, x86::MemoryAt(step, Reg::Bp), WordOf(home));
      } else {
        EmitWord(x86::Op::Lea, x86::MemoryAt(step, Reg::Bp), kAx);
        EmitWord(x86::Op::Mov, kAx, WordOf(home));
      }
      state_.ForgetBp();
      return MemoryLoc(x86::Memory("", Reg::Bp));
    }
  }
  Refuse("unknown operand");
}

Loc Lowering::Destination(const Operand& operand) {
  if (operand.mode == Mode::Register) return RegisterLoc(operand.reg, false);
  return InMemory(operand);
}

Loc Lowering::InMemory(const Operand& operand) {
  switch (operand.mode) {
    case Mode::Absolute:
    case Mode::Symbolic:
      return MemoryLoc(x86::Memory(operand.expr));
    case Mode::Indexed:
      return MemoryLoc(Address(operand.reg, operand.expr));
    case Mode::Indirect:
      return MemoryLoc(Address(operand.reg, ""));
    case Mode::Register:
    case Mode::Immediate:
    case Mode::IndirectIncrement:
      break;
  }
  Refuse("this destination operand");
}

void Lowering::StatusToAx() {
  if (!state_.zero || !state_.negative || !state_.overflow) {
    Refuse("the status register is read where the 8086 flags do not hold all of its flags");
  }
  // Each helper builds C | Z << 1 | N << 2 | V << 8 in AX from the flags,
  // keeping the flags and every other register but BP
  // (machine/dos/status.s).
  const char* helper = nullptr;
  switch (state_.carry) {
    case Carry::InCf:
      helper = "msp430_status";
      break;
    case Carry::NotCf:
      helper = "msp430_status_borrow";
      break;
    case Carry::NotZf:
      helper = "msp430_status_nonzero";
      break;
    case Carry::Unknown:
      Refuse("the status register is read where the carry is not known");
  }
  Emit(x86::Op::Call, x86::Label(helper));
  state_.ForgetBp();
}

}  // namespace to8086::lowering
