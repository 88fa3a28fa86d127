#include "tools/to8086/lower_instruction.h"

#include <stdexcept>

#include "tools/to8086/register_map.h"

namespace to8086 {

namespace {

[[noreturn]] void Refuse(const std::string& reason) {
  throw std::invalid_argument(reason);
}

using x86::Reg;

// An 8086 operand for a translated MSP430 operand.
struct Loc {
  enum Kind { Reg, Mem, Imm } kind = Reg;
  x86::Operand word;  // for word access
  x86::Operand byte;  // for byte access; empty when the register has no byte half
  x86::Operand high;  // high byte of a register's home, cleared by byte writes
  int home = -1;      // the MSP430 register this is the home of
  bool in_ax = false;
  long value = 0;  // Imm: the value when numeric
  bool numeric = false;
};

const x86::Operand kAx = x86::Register(Reg::Ax), kAl = x86::Register(Reg::Al),
                   kAh = x86::Register(Reg::Ah), kBp = x86::Register(Reg::Bp),
                   kSp = x86::Register(Reg::Sp), kZero = x86::Immediate(0),
                   kOne = x86::Immediate(1), kNextLocal = x86::Label("1f"),
                   kLocal = x86::Label("1");

Loc Ax() {
  Loc loc;
  loc.word = kAx;
  loc.byte = kAl;
  loc.high = kAh;
  loc.in_ax = true;
  return loc;
}

Loc MemoryAt(const x86::Operand& address) {
  Loc loc;
  loc.kind = Loc::Mem;
  loc.word = loc.byte = address;
  return loc;
}

// The width of the 8086 form of an MSP430 operation of this width.
x86::Width Sized(Width width) {
  return width == Width::Byte ? x86::Width::Byte : x86::Width::Word;
}

// The register or memory word that is a register's home.
x86::Operand WordOf(const RegisterHome& home) {
  return home.kind == RegisterHome::Memory ? x86::Memory(home.memory) : x86::Register(home.reg);
}

// Whether a location is the stack pointer's home.
bool IsStack(const Loc& loc) {
  return IsStackPointer(loc.home);
}

class Lowering {
 public:
  Lowering(const MachineState& before, unsigned live_after) : state_(before), live_(live_after) {
    state_.reached = true;
  }

  Lowered Run(const Instruction& ins);

 private:
  void Emit(x86::Op op, x86::Width width = x86::Width::None, const x86::Operand& a = {},
            const x86::Operand& b = {}) {
    code_.push_back(x86::Instruction{op, width, {a, b}});
  }
  void Emit(x86::Op op, const x86::Operand& a) { Emit(op, x86::Width::None, a); }
  void EmitWord(x86::Op op, const x86::Operand& a, const x86::Operand& b = {}) {
    Emit(op, x86::Width::Word, a, b);
  }
  void EmitByte(x86::Op op, const x86::Operand& a, const x86::Operand& b = {}) {
    Emit(op, x86::Width::Byte, a, b);
  }

  // The 8086 flags are about to change although the MSP430 instruction
  // keeps its own: save them around it when a later instruction reads one.
  void SaveFlags();
  void RestoreFlags();

  x86::Operand Address(int reg, const std::string& displacement);
  Loc RegisterLoc(int reg, bool source);
  Loc Source(const Operand& operand, Width width);
  Loc Destination(const Operand& operand);
  // The memory word of &x, x, x(rN) or @rN, read or written alike.
  Loc InMemory(const Operand& operand);
  void StatusToAx();
  void CarryToCf(bool borrow);
  void Forget(int reg);  // reg was written: BP is no longer its copy

  // Source and destination are never both in memory: TwoOperand has put
  // such a source in AX first.
  void Move(Width width, Loc source, const Loc& destination);
  void Binary(x86::Op op, Width width, Loc source, const Loc& destination, bool writes);
  // op of the destination in place; a shift goes by one. what names it in a
  // refusal.
  void Unary(x86::Op op, const char* what, Width width, const Loc& destination, bool shift = false);
  // The flags the 8086 form of the operation leaves, as its row says.
  void SetFlags(const Operation& row);
  // CF made to hold what the row's instruction takes in.
  void CarryIn(const Operation& row);
  void TwoOperand(const Instruction& ins);
  void OneOperand(const Instruction& ins);
  void Branch(const Instruction& ins);
  void Jump(const Instruction& ins);
  void StatusBit(const Instruction& ins);
  // The jump that is taken when the MSP430 carry is set, or clear.
  x86::Op JumpOnCarry(bool set);

  MachineState state_;
  unsigned live_;
  std::vector<x86::Instruction> code_;
  std::vector<x86::Instruction> after_;  // after the body: autoincrements
  int temporary_ = 0;                    // bytes this lowering has pushed for itself
};

void Lowering::SaveFlags() {
  Emit(x86::Op::Pushf);
  temporary_ += 2;
}

void Lowering::RestoreFlags() {
  Emit(x86::Op::Popf);
  temporary_ -= 2;
}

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
  const RegisterHome& home = HomeOf(reg);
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
  const RegisterHome& home = HomeOf(reg);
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
      const RegisterHome& home = HomeOf(reg);
      const long step = width == Width::Byte ? 1 : 2;
      if (home.kind == RegisterHome::Cpu && home.addresses) {
        const x86::Operand word = x86::Register(home.reg);
        after_.push_back({x86::Op::Lea, x86::Width::Word, {x86::MemoryAt(step, home.reg), word}});
        return MemoryAt(x86::Memory("", home.reg));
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
      return MemoryAt(x86::Memory("", Reg::Bp));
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
      return MemoryAt(x86::Memory(operand.expr));
    case Mode::Indexed:
      return MemoryAt(Address(operand.reg, operand.expr));
    case Mode::Indirect:
      return MemoryAt(Address(operand.reg, ""));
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
      source = MemoryAt(x86::Memory("", Reg::Bp));
      pushed = true;
    }
    EmitWord(x86::Op::Mov, destination.word, kAx);
    EmitByte(op, source.byte, kAl);
    if (writes) {
      EmitByte(x86::Op::Mov, kZero, kAh);
      EmitWord(x86::Op::Mov, kAx, destination.word);
    }
    if (pushed) {
      EmitWord(x86::Op::Pop, kBp);
      temporary_ -= 2;
    }
    return;
  }
  EmitByte(op, source.byte, destination.byte);
  if (writes && !destination.high.empty()) EmitByte(x86::Op::Mov, kZero, destination.high);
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
    EmitByte(x86::Op::Mov, kZero, kAh);
    EmitWord(x86::Op::Mov, kAx, destination.word);
    return;
  }
  apply(x86::Width::Byte, destination.byte);
  if (!destination.high.empty()) EmitByte(x86::Op::Mov, kZero, destination.high);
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
      !register_destination || HomeOf(dst.reg).kind == RegisterHome::Memory;
  if (source.kind == Loc::Mem && memory_destination) {
    Emit(x86::Op::Mov, Sized(width), width == Width::Word ? source.word : source.byte,
         width == Width::Word ? kAx : kAl);
    source = Ax();
  }
  Loc destination = Destination(dst);
  const bool in_place =
      destination.kind != Loc::Reg || !destination.byte.empty() || width == Width::Word;
  // INC and DEC leave CF alone: right when nothing reads the carry. NOT
  // changes no flags: right when nothing reads one.
  const bool by_one = (op == Op::Add || op == Op::Sub) && one && (live_ & kC) == 0 && in_place;
  const bool inverts = op == Op::Xor && all_ones && live_ == 0 && in_place;

  if (row.x86.pattern == Pattern::Binary) {
    if (by_one) {
      Unary(op == Op::Add ? x86::Op::Inc : x86::Op::Dec, op == Op::Add ? "inc" : "dec", width,
            destination);
    } else if (inverts) {
      Unary(x86::Op::Not, "not", width, destination);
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

Lowered Lowering::Run(const Instruction& ins) {
  const Operation& row = OperationOf(ins.op);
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
      if (ins.op == Op::Sbit || ins.op == Op::Notc) {
        StatusBit(ins);
      } else if (OperandCount(row.shape) == 2) {
        TwoOperand(ins);
      } else {
        OneOperand(ins);
      }
      break;
  }
  // A flag this instruction sets and a later one reads must be where the
  // state says. After a call, which sets none, the reader finds it unknown
  // and is refused.
  const unsigned needed = row.writes & live_;
  if ((needed & kC) && state_.carry == Carry::Unknown) Refuse("the C flag it sets is read later");
  if ((needed & kZ) && !state_.zero) Refuse("the Z flag it sets is read later");
  if ((needed & kN) && !state_.negative) Refuse("the N flag it sets is read later");
  if ((needed & kV) && !state_.overflow) Refuse("the V flag it sets is read later");
  return Lowered{code_, state_};
}

}  // namespace

Lowered LowerInstruction(const Instruction& normalised, const MachineState& before,
                         unsigned live_after) {
  return Lowering(before, live_after).Run(normalised);
}

}  // namespace to8086
