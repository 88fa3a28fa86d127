#include "tools/to8086/lower_instruction.h"

#include <utility>

#include "tools/to8086/lowering.h"

namespace to8086 {

namespace lowering {

void Lowering::TwoOperand(const Instruction& ins) {
  const Op op = ins.op;
  const Operation& row = OperationOf(op);
  const Width width = ins.width;
  const Operand& src = ins.operands[0];
  const Operand& dst = ins.operands[1];
  if (src.mode == Mode::IndirectIncrement && dst.reg == src.reg) {
    Refuse("an autoincremented register used again in the destination");
  }
  const bool writes = row.shape != Shape::Compare;
  // BIC and BIS keep the flags; the 8086 AND and OR do not.
  const bool save = (op == Op::Bic || op == Op::Bis) && live_ != 0;
  if (save) SaveFlags();

  // The frame moves with the MSP430 stack pointer.
  const bool stack_destination = dst.mode == Mode::Register && IsStackPointer(dst.reg);
  long step = 0;
  const bool stack_step = stack_destination && src.mode == Mode::Immediate &&
                          IntegerValue(src.expr, step) && (op == Op::Add || op == Op::Sub);

  Loc source = Source(src, width);
  const long value = source.numeric ? source.value : -1;
  const bool one = source.kind == Loc::Imm && source.numeric && value == 1;
  const bool all_ones =
      source.kind == Loc::Imm && source.numeric && value == (width == Width::Byte ? 0xFF : 0xFFFF);
  const bool register_destination = dst.mode == Mode::Register;
  // Both in memory: the source goes to AX before the destination's address
  // is formed, which may need BP for itself.
  const bool memory_destination =
      !register_destination || homes_.HomeOf(dst.reg).kind == RegisterHome::Memory;
  if (source.kind == Loc::Mem && memory_destination) {
    Emit(x86::Op::Mov, Sized(width), width == Width::Word ? source.word : source.byte,
         width == Width::Word ? kAx : kAl);
    source = Ax();
  }
  Loc destination = Destination(dst);
  const bool in_place =
      destination.kind != Loc::Reg || !destination.byte.empty() || width == Width::Word;
  // INC and DEC leave CF alone: right when nothing reads the carry (adding
  // #-1 is DEC, subtracting it INC). NOT changes no flags: right when
  // nothing reads one.
  const bool by_one =
      (op == Op::Add || op == Op::Sub) && (one || all_ones) && (live_ & kC) == 0 && in_place;
  const bool up = (op == Op::Add) == one;
  const bool inverts = op == Op::Xor && all_ones && live_ == 0 && in_place;
  // tst of the register the 8086 flags were last set from: nothing to do
  // where CF and OF are clear too, as TEST leaves them, or nothing reads
  // C or V.
  const bool tests_known = op == Op::Cmp && source.kind == Loc::Imm && source.numeric &&
                           value == 0 && width == Width::Word && register_destination &&
                           state_.flags_of == dst.reg &&
                           (state_.flags_clear || (live_ & (kC | kV)) == 0);

  if (row.x86.pattern == Pattern::Binary) {
    if (by_one) {
      Unary(up ? x86::Op::Inc : x86::Op::Dec, up ? "inc" : "dec", width, destination);
    } else if (inverts) {
      Unary(x86::Op::Not, "not", width, destination);
    } else if (tests_known) {
      // ZF and SF already hold what TEST of the register would set them to.
    } else if (op == Op::Cmp && source.kind == Loc::Imm && source.numeric && value == 0 &&
               destination.kind == Loc::Reg &&
               (width == Width::Word || !destination.byte.empty())) {
      const x86::Operand& r = width == Width::Word ? destination.word : destination.byte;
      Emit(x86::Op::Test, Sized(width), r, r);
    } else {
      CarryIn(row);
      Binary(row.x86.op, width, source, destination, writes);
    }
  } else if (op == Op::Mov) {
    Move(width, source, destination);
  } else if (op == Op::Bic) {
    if (source.kind == Loc::Imm) {
      if (!source.numeric) Refuse("bic with an address");
      const long mask = ~value & (width == Width::Byte ? 0xFF : 0xFFFF);
      source.word = source.byte = x86::Immediate(mask);
    } else {
      if (!source.in_ax) {
        if (width == Width::Word || (source.kind == Loc::Reg && source.byte.empty())) {
          EmitWord(x86::Op::Mov, source.word, kAx);
        } else {
          EmitByte(x86::Op::Mov, source.byte, kAl);
        }
      }
      Emit(x86::Op::Not, Sized(width), width == Width::Word ? kAx : kAl);
      source = Ax();
    }
    Binary(row.x86.op, width, source, destination, true);
  } else {
    Refuse(std::string("unknown instruction ") + row.name);
  }

  for (const x86::Instruction& line : after_) code_.push_back(line);
  after_.clear();
  if (save) RestoreFlags();

  if (register_destination && writes) Forget(dst.reg);
  if (src.mode == Mode::IndirectIncrement) Forget(src.reg);
  if (stack_destination && writes) {
    if (stack_step && state_.bp == MachineState::Bp::Frame) {
      state_.bp_value += op == Op::Sub ? step : -step;
    } else {
      state_.ForgetBp();
    }
  }

  if (row.writes == 0) {
    // OR and AND have changed the 8086 flags unless they were saved.
    if (op != Op::Mov && !save) state_.ForgetFlags();
  } else if (inverts) {
    state_.ForgetFlags();
  } else {
    SetFlags(row);
    if (by_one) state_.carry = Carry::Unknown;
    if (tests_known && !state_.flags_clear) {
      state_.carry = Carry::Unknown;
      state_.overflow = false;
    }
  }
}

void Lowering::OneOperand(const Instruction& ins) {
  const Op op = ins.op;
  const Operation& row = OperationOf(op);
  const Operand& operand = ins.operands[0];
  if (op == Op::Push) {
    if (IsStackPointer(operand.reg)) {
      Refuse("pushing the stack pointer or what it addresses");
    }
    Loc source = Source(operand, Width::Word);
    if (source.kind == Loc::Imm) {
      EmitWord(x86::Op::Mov, source.word, kAx);
      source = Ax();
    }
    EmitWord(row.x86.op, source.word);
    for (const x86::Instruction& line : after_) code_.push_back(line);
    after_.clear();
    if (operand.mode == Mode::IndirectIncrement) Forget(operand.reg);
    if (state_.bp == MachineState::Bp::Frame) state_.bp_value += 2;
    return;
  }
  if (op == Op::Pop) {
    if (IsStackPointer(operand.reg)) {
      Refuse("popping into the stack pointer or what it addresses");
    }
    const Loc destination = Destination(operand);
    EmitWord(row.x86.op, destination.word);
    if (operand.mode == Mode::Register) Forget(operand.reg);
    if (state_.bp == MachineState::Bp::Frame) state_.bp_value -= 2;
    return;
  }
  // rra, rrc, swpb, sxt and srl: the operand is read and written.
  if (operand.mode == Mode::Immediate || operand.mode == Mode::IndirectIncrement) {
    Refuse(std::string(row.name) + " of this operand");
  }
  const Loc destination = Destination(operand);
  if (IsStack(destination)) Refuse(std::string(row.name) + " of the stack pointer");
  const bool mapped_without_byte = destination.kind == Loc::Reg && destination.byte.empty();
  if (row.x86.pattern == Pattern::Shift) {
    CarryIn(row);
    Unary(row.x86.op, row.name, ins.width, destination, true);
    SetFlags(row);
  } else if (op == Op::Swpb) {
    if (destination.kind == Loc::Reg && !mapped_without_byte) {
      EmitByte(row.x86.op, destination.byte, destination.high);
    } else {
      EmitWord(x86::Op::Mov, destination.word, kAx);
      EmitByte(row.x86.op, kAl, kAh);
      EmitWord(x86::Op::Mov, kAx, destination.word);
    }
  } else if (op == Op::Sxt) {
    if (mapped_without_byte) {
      EmitWord(x86::Op::Mov, destination.word, kAx);
    } else {
      EmitByte(x86::Op::Mov, destination.byte, kAl);
    }
    Emit(row.x86.op);
    EmitWord(x86::Op::Mov, kAx, destination.word);
    if (live_ != 0) {
      EmitWord(x86::Op::Test, kAx, kAx);
      SetFlags(row);
    } else {
      state_.ForgetFlags();
    }
  } else {
    Refuse(std::string("unknown instruction ") + row.name);
  }
  if (operand.mode == Mode::Register) Forget(operand.reg);
}

void Lowering::Branch(const Instruction& ins) {
  const Operation& row = OperationOf(ins.op);
  const Operand& operand = ins.operands[0];
  if (operand.mode == Mode::Immediate) {
    Emit(row.x86.op, x86::Label(operand.expr));
  } else {
    if (IsStackPointer(operand.reg) || operand.mode == Mode::IndirectIncrement) {
      Refuse(std::string(row.name) + " through the stack or an autoincrement");
    }
    const Loc target = Source(operand, Width::Word);
    if (target.kind == Loc::Imm) Refuse(std::string(row.name) + " to this operand");
    code_.push_back(x86::Instruction{row.x86.op, x86::Width::None, {target.word}, true});
  }
  if (ins.op == Op::Call) {
    // The callee leaves flags and BP undefined.
    state_.ForgetFlags();
    state_.ForgetBp();
  }
}

void Lowering::Jump(const Instruction& ins) {
  const Operation& row = OperationOf(ins.op);
  auto need = [&](unsigned flag, bool known, const char* name) {
    if ((row.reads & flag) && !known) {
      Refuse(std::string("the ") + name + " flag is not known here");
    }
  };
  need(kZ, state_.zero, "Z");
  need(kN, state_.negative, "N");
  need(kV, state_.overflow, "V");
  const x86::Op jump = row.reads & kC ? JumpOnCarry(row.x86.op == x86::Op::Jc) : row.x86.op;
  Emit(jump, x86::Label(ins.operands[0].expr));
}

void Lowering::StatusBit(const Instruction& ins) {
  const Loc destination = Destination(ins.operands.back());
  if (IsStack(destination)) Refuse("the stack pointer as a status bit");
  if (ins.op == Op::Notc) {
    // rY := not C; BIC keeps the flags, and so do MOV and the jump.
    EmitWord(x86::Op::Mov, kOne, destination.word);
    Emit(JumpOnCarry(false), kNextLocal);
    EmitWord(x86::Op::Mov, kZero, destination.word);
    Emit(x86::Op::Label, kLocal);
  } else {
    long bit = 0;
    IntegerValue(ins.operands[0].expr, bit);
    x86::Op skip;
    if (bit == 0) {
      skip = JumpOnCarry(false);
    } else if (bit == 1) {
      if (!state_.zero) Refuse("the Z flag is not known here");
      skip = x86::Op::Jnz;
    } else {
      if (!state_.negative) Refuse("the N flag is not known here");
      skip = x86::Op::Jns;
    }
    EmitWord(x86::Op::Mov, kZero, destination.word);
    Emit(skip, kNextLocal);
    EmitWord(x86::Op::Mov, kOne, destination.word);
    Emit(x86::Op::Label, kLocal);
    // AND #1 leaves Z = the bit was clear, C = it was set, N and V clear.
    if (live_ != 0) {
      EmitWord(x86::Op::Test, kOne, destination.word);
      SetFlags(OperationOf(Op::Sbit));
    } else {
      state_.ForgetFlags();
    }
  }
  Forget(ins.operands.back().reg);
}

void Lowering::StackAddress(const Instruction& ins) {
  const Operand& dst = ins.operands[1];
  const Loc destination = Destination(dst);
  long step = 0;
  IntegerValue(ins.operands[0].expr, step);
  step &= 0xFFFF;
  if (state_.bp == MachineState::Bp::Frame) {
    // BP is SP + d already: the address is one LEA from it.
    const x86::Operand address = Address(1, ins.operands[0].expr);
    if (destination.kind == Loc::Reg) {
      EmitWord(x86::Op::Lea, address, destination.word);
    } else {
      EmitWord(x86::Op::Lea, address, kAx);
      EmitWord(x86::Op::Mov, kAx, destination.word);
    }
  } else {
    EmitWord(x86::Op::Mov, kSp, destination.word);
    if (step == 1) {
      EmitWord(x86::Op::Inc, destination.word);
    } else if (step == 0xFFFF) {
      EmitWord(x86::Op::Dec, destination.word);
    } else {
      EmitWord(x86::Op::Add, x86::Immediate(step), destination.word);
    }
  }
  // The add's flags, which nothing reads, are not the 8086's.
  state_.ForgetFlags();
  Forget(dst.reg);
}

void Lowering::Run(const Instruction& ins) {
  const Operation& row = OperationOf(ins.op);
  const int flags_of = state_.flags_of;
  const bool flags_clear = state_.flags_clear;
  switch (row.x86.pattern) {
    case Pattern::Alone:
      Emit(row.x86.op);
      SetFlags(row);
      break;
    case Pattern::Jump:
      Jump(ins);
      break;
    case Pattern::Branch:
      Branch(ins);
      break;
    case Pattern::Binary:
    case Pattern::Shift:
    case Pattern::Own:
    case Pattern::None:
      // These share the making of their operands, by how many they have.
      if (ins.op == Op::Sbit || ins.op == Op::Notc) {
        StatusBit(ins);
      } else if (ins.op == Op::Addr) {
        StackAddress(ins);
      } else if (OperandCount(row.shape) == 2) {
        TwoOperand(ins);
      } else {
        OneOperand(ins);
      }
      break;
  }
  FollowResultFlags(flags_of, flags_clear);
  // A flag this instruction sets and a later one reads must be where the
  // state says. After a call, which sets none, the reader finds it unknown
  // and is refused.
  const unsigned needed = row.writes & live_;
  if ((needed & kC) && state_.carry == Carry::Unknown) Refuse("the C flag it sets is read later");
  if ((needed & kZ) && !state_.zero) Refuse("the Z flag it sets is read later");
  if ((needed & kN) && !state_.negative) Refuse("the N flag it sets is read later");
  if ((needed & kV) && !state_.overflow) Refuse("the V flag it sets is read later");
}

}  // namespace lowering

Lowered LowerInstruction(const Instruction& normalised, const MachineState& before,
                         unsigned live_after, const RegisterMap& homes, unsigned high_live_after) {
  lowering::Lowering lowering(before, live_after, homes, high_live_after);
  lowering.Run(normalised);
  return Lowered{std::move(lowering.code()), lowering.state()};
}

}  // namespace to8086
