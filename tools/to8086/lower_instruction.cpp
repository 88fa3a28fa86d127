#include "tools/to8086/lower_instruction.h"

#include <stdexcept>

#include "tools/to8086/register_map.h"

namespace to8086 {

namespace {

[[noreturn]] void Refuse(const std::string& reason) {
  throw std::invalid_argument(reason);
}

// An 8086 operand for a translated MSP430 operand.
struct Loc {
  enum Kind { Reg, Mem, Imm } kind = Reg;
  std::string word;  // for word access
  std::string byte;  // for byte access; empty when the register has no byte half
  std::string high;  // high byte of a register's home, cleared by byte writes
  int home = -1;     // the MSP430 register this is the home of
  bool in_ax = false;
  long value = 0;  // Imm: the value when numeric
  bool numeric = false;
};

Loc Ax() {
  Loc loc;
  loc.word = "%ax";
  loc.byte = "%al";
  loc.high = "%ah";
  loc.in_ax = true;
  return loc;
}

Loc MemoryAt(const std::string& address) {
  Loc loc;
  loc.kind = Loc::Mem;
  loc.word = loc.byte = address;
  return loc;
}

class Lowering {
 public:
  Lowering(const MachineState& before, unsigned live_after) : state_(before), live_(live_after) {
    state_.reached = true;
  }

  Lowered Run(const Instruction& ins);

 private:
  void Emit(const std::string& line) { code_.push_back(line); }
  void Emit(const std::string& op, const std::string& a) { Emit(op + "\t" + a); }
  void Emit(const std::string& op, const std::string& a, const std::string& b) {
    Emit(op + "\t" + a + ", " + b);
  }

  // The 8086 flags are about to change although the MSP430 instruction
  // keeps its own: save them around it when a later instruction reads one.
  void SaveFlags();
  void RestoreFlags();

  std::string Address(int reg, const std::string& displacement);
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
  void Binary(const std::string& op, Width width, Loc source, const Loc& destination, bool writes);
  // op of the destination in place; a shift goes by one.
  void Unary(const std::string& op, Width width, const Loc& destination, bool shift = false);
  // The flags the 8086 form of the operation leaves, as its row says.
  void SetFlags(const Operation& row);
  void TwoOperand(const Instruction& ins);
  void OneOperand(const Instruction& ins);
  void Jump(const Instruction& ins);
  void StatusBit(const Instruction& ins);
  // The jump that is taken when the MSP430 carry is set, or clear.
  std::string JumpOnCarry(bool set);

  MachineState state_;
  unsigned live_;
  std::vector<std::string> code_;
  std::vector<std::string> after_;  // after the body: autoincrements
  int temporary_ = 0;               // bytes this lowering has pushed for itself
};

void Lowering::SaveFlags() {
  Emit("pushf");
  temporary_ += 2;
}

void Lowering::RestoreFlags() {
  Emit("popf");
  temporary_ -= 2;
}

void Lowering::Forget(int reg) {
  if (state_.bp == MachineState::Bp::Copy && state_.bp_value == reg) state_.ForgetBp();
}

std::string Lowering::Address(int reg, const std::string& displacement) {
  if (reg == 1) {
    long offset = 0;
    if (!displacement.empty() && !IntegerValue(displacement, offset)) {
      Refuse("a stack offset that is not a number");
    }
    // The frame: BP = SP + d, with SP the MSP430 program's own.
    if (state_.bp != MachineState::Bp::Frame) {
      Emit("movw", "%sp", "%bp");
      state_.bp = MachineState::Bp::Frame;
      state_.bp_value = -temporary_;
    }
    return std::to_string(offset - state_.bp_value) + "(%bp)";
  }
  const RegisterHome& home = HomeOf(reg);
  if (home.kind == RegisterHome::Cpu && home.addresses) {
    return displacement + "(" + home.word + ")";
  }
  if (home.kind != RegisterHome::Cpu && home.kind != RegisterHome::Memory) {
    Refuse("r" + std::to_string(reg) + " as an address");
  }
  if (state_.bp != MachineState::Bp::Copy || state_.bp_value != reg) {
    Emit("movw", home.word, "%bp");
    state_.bp = MachineState::Bp::Copy;
    state_.bp_value = reg;
  }
  return displacement + "(%bp)";
}

Loc Lowering::RegisterLoc(int reg, bool source) {
  const RegisterHome& home = HomeOf(reg);
  Loc loc;
  loc.home = reg;
  switch (home.kind) {
    case RegisterHome::Cpu:
      loc.kind = Loc::Reg;
      loc.word = home.word;
      loc.byte = home.low;
      if (!home.low.empty()) loc.high = "%" + std::string(1, home.word[1]) + "h";
      return loc;
    case RegisterHome::Memory:
      loc.kind = Loc::Mem;
      loc.word = loc.byte = home.word;
      loc.high = home.word + "+1";
      return loc;
    case RegisterHome::StackPointer:
      loc.kind = Loc::Reg;
      loc.word = "%sp";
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
        loc.word = loc.byte = "$" + std::to_string(value);
      } else {
        if (width == Width::Byte) Refuse("a byte operation on an address");
        loc.word = loc.byte = "$" + operand.expr;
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
      const std::string step = width == Width::Byte ? "1" : "2";
      if (home.kind == RegisterHome::Cpu && home.addresses) {
        after_.push_back("leaw\t" + step + "(" + home.word + "), " + home.word);
        return MemoryAt("(" + home.word + ")");
      }
      if (home.kind != RegisterHome::Cpu && home.kind != RegisterHome::Memory) {
        Refuse("@r" + std::to_string(reg) + "+");
      }
      // The old value addresses through BP; the register steps on at once.
      Emit("movw", home.word, "%bp");
      if (home.kind == RegisterHome::Cpu) {
        Emit("leaw", step + "(%bp)", home.word);
      } else {
        Emit("leaw", step + "(%bp)", "%ax");
        Emit("movw", "%ax", home.word);
      }
      state_.ForgetBp();
      return MemoryAt("(%bp)");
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
      return MemoryAt(operand.expr);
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
  Emit("call", helper);
  state_.ForgetBp();
}

void Lowering::CarryToCf(bool borrow) {
  // borrow: CF is to hold "not carry", as the 8086 SBB expects.
  switch (state_.carry) {
    case Carry::InCf:
      if (borrow) Emit("cmc");
      break;
    case Carry::NotCf:
      if (!borrow) Emit("cmc");
      break;
    case Carry::NotZf:
      // carry = ZF clear
      Emit(borrow ? "clc" : "stc");
      Emit("jnz", "1f");
      Emit(borrow ? "stc" : "clc");
      Emit("1:");
      break;
    case Carry::Unknown:
      Refuse("the carry flag is not known here");
  }
  state_.carry = borrow ? Carry::NotCf : Carry::InCf;
}

void Lowering::Move(Width width, Loc source, const Loc& destination) {
  if (width == Width::Word) {
    if (source.kind == Loc::Imm && source.numeric && source.value == 0 &&
        destination.kind == Loc::Reg && live_ == 0 && destination.word != "%sp") {
      Emit("xorw", destination.word, destination.word);
      state_.ForgetFlags();
      return;
    }
    if (source.word == destination.word) return;
    Emit("movw", source.word, destination.word);
    return;
  }
  if (destination.word == "%sp" || source.word == "%sp") Refuse("a byte of the stack pointer");
  if (destination.home >= 0) {
    // A byte into a register: the register becomes the byte, zero-extended.
    if (source.kind == Loc::Imm) {
      Emit("movw", source.byte, destination.word);
      return;
    }
    if (destination.kind == Loc::Reg && !destination.byte.empty()) {
      if (source.kind == Loc::Reg && source.byte.empty()) {
        Emit("movw", source.word, "%ax");
        source = Ax();
      }
      if (source.byte != destination.byte) Emit("movb", source.byte, destination.byte);
      Emit("movb", "$0", destination.high);
      return;
    }
    if (!source.in_ax) {
      if (source.kind == Loc::Reg && source.byte.empty()) {
        Emit("movw", source.word, "%ax");
      } else {
        Emit("movb", source.byte, "%al");
      }
    }
    Emit("movb", "$0", "%ah");
    Emit("movw", "%ax", destination.word);
    return;
  }
  if (source.kind == Loc::Reg && source.byte.empty()) {
    Emit("movw", source.word, "%ax");
    source = Ax();
  }
  Emit("movb", source.byte, destination.byte);
}

void Lowering::Binary(const std::string& op, Width width, Loc source, const Loc& destination,
                      bool writes) {
  if (width == Width::Word) {
    Emit(op + "w", source.word, destination.word);
    return;
  }
  if (destination.word == "%sp" || source.word == "%sp") Refuse("a byte of the stack pointer");
  if (source.kind == Loc::Reg && source.byte.empty()) {
    Emit("movw", source.word, "%ax");
    source = Ax();
  }
  if (destination.kind == Loc::Reg && destination.byte.empty()) {
    // SI or DI: the byte is worked on in AL. A source already in AX goes
    // to the stack, where BP reaches its low byte.
    bool pushed = false;
    if (source.in_ax) {
      Emit("pushw", "%ax");
      temporary_ += 2;
      Emit("movw", "%sp", "%bp");
      state_.ForgetBp();
      source = MemoryAt("(%bp)");
      pushed = true;
    }
    Emit("movw", destination.word, "%ax");
    Emit(op + "b", source.byte, "%al");
    if (writes) {
      Emit("movb", "$0", "%ah");
      Emit("movw", "%ax", destination.word);
    }
    if (pushed) {
      Emit("popw", "%bp");
      temporary_ -= 2;
    }
    return;
  }
  Emit(op + "b", source.byte, destination.byte);
  if (writes && !destination.high.empty()) Emit("movb", "$0", destination.high);
}

void Lowering::Unary(const std::string& op, Width width, const Loc& destination, bool shift) {
  if (destination.word == "%sp") Refuse(op + " of the stack pointer");
  auto apply = [&](const std::string& suffix, const std::string& target) {
    if (shift) {
      Emit(op + suffix, "$1", target);
    } else {
      Emit(op + suffix, target);
    }
  };
  if (width == Width::Word) {
    apply("w", destination.word);
    return;
  }
  if (destination.kind == Loc::Reg && destination.byte.empty()) {
    Emit("movw", destination.word, "%ax");
    apply("b", "%al");
    Emit("movb", "$0", "%ah");
    Emit("movw", "%ax", destination.word);
    return;
  }
  apply("b", destination.byte);
  if (!destination.high.empty()) Emit("movb", "$0", destination.high);
}

void Lowering::SetFlags(const Operation& row) {
  if (row.writes & kC) state_.carry = row.after.carry;
  if (row.writes & kZ) state_.zero = (row.after.exact & kZ) != 0;
  if (row.writes & kN) state_.negative = (row.after.exact & kN) != 0;
  if (row.writes & kV) state_.overflow = (row.after.exact & kV) != 0;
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
  long step = 0;
  const bool stack_step = dst.mode == Mode::Register && dst.reg == 1 &&
                          src.mode == Mode::Immediate && IntegerValue(src.expr, step) &&
                          (op == Op::Add || op == Op::Sub);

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
    if (width == Width::Word) {
      Emit("movw", source.word, "%ax");
    } else {
      Emit("movb", source.byte, "%al");
    }
    source = Ax();
  }
  Loc destination = Destination(dst);
  const bool in_place =
      destination.kind != Loc::Reg || !destination.byte.empty() || width == Width::Word;
  // INC and DEC leave CF alone: right when nothing reads the carry. NOT
  // changes no flags: right when nothing reads one.
  const bool by_one = (op == Op::Add || op == Op::Sub) && one && (live_ & kC) == 0 && in_place;
  const bool inverts = op == Op::Xor && all_ones && live_ == 0 && in_place;

  switch (op) {
    case Op::Mov:
      Move(width, source, destination);
      break;
    case Op::Add:
    case Op::Sub:
    case Op::And:
    case Op::Xor:
    case Op::Bis:
      if (by_one) {
        Unary(op == Op::Add ? "inc" : "dec", width, destination);
      } else if (inverts) {
        Unary("not", width, destination);
      } else {
        Binary(row.x86, width, source, destination, true);
      }
      break;
    case Op::Addc:
    case Op::Subc:
      CarryToCf(op == Op::Subc);
      Binary(row.x86, width, source, destination, true);
      break;
    case Op::Cmp:
      if (source.kind == Loc::Imm && source.numeric && value == 0 && destination.kind == Loc::Reg &&
          (width == Width::Word || !destination.byte.empty())) {
        const std::string& r = width == Width::Word ? destination.word : destination.byte;
        Emit(width == Width::Word ? "testw" : "testb", r, r);
      } else {
        Binary(row.x86, width, source, destination, false);
      }
      break;
    case Op::Bit:
      Binary(row.x86, width, source, destination, false);
      break;
    case Op::Bic:
      if (source.kind == Loc::Imm) {
        if (!source.numeric) Refuse("bic with an address");
        const long mask = ~value & (width == Width::Byte ? 0xFF : 0xFFFF);
        source.word = source.byte = "$" + std::to_string(mask);
      } else {
        if (!source.in_ax) {
          if (width == Width::Word || (source.kind == Loc::Reg && source.byte.empty())) {
            Emit("movw", source.word, "%ax");
          } else {
            Emit("movb", source.byte, "%al");
          }
        }
        Emit(width == Width::Word ? "notw" : "notb", width == Width::Word ? "%ax" : "%al");
        source = Ax();
      }
      Binary(row.x86, width, source, destination, true);
      break;
    default:
      Refuse(std::string("unknown instruction ") + row.name);
  }

  for (const std::string& line : after_) Emit(line);
  after_.clear();
  if (save) RestoreFlags();

  if (register_destination && writes) Forget(dst.reg);
  if (src.mode == Mode::IndirectIncrement) Forget(src.reg);
  if (register_destination && dst.reg == 1 && writes) {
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
    if (operand.reg == 1) {
      Refuse("pushing the stack pointer or what it addresses");
    }
    Loc source = Source(operand, Width::Word);
    if (source.kind == Loc::Imm) {
      Emit("movw", source.word, "%ax");
      source = Ax();
    }
    Emit("pushw", source.word);
    for (const std::string& line : after_) Emit(line);
    after_.clear();
    if (operand.mode == Mode::IndirectIncrement) Forget(operand.reg);
    if (state_.bp == MachineState::Bp::Frame) state_.bp_value += 2;
    return;
  }
  if (op == Op::Pop) {
    if (operand.reg == 1) {
      Refuse("popping into the stack pointer or what it addresses");
    }
    const Loc destination = Destination(operand);
    Emit("popw", destination.word);
    if (operand.mode == Mode::Register) Forget(operand.reg);
    if (state_.bp == MachineState::Bp::Frame) state_.bp_value -= 2;
    return;
  }
  if (op == Op::Call || op == Op::Br) {
    if (operand.mode == Mode::Immediate) {
      Emit(row.x86, operand.expr);
    } else {
      if (operand.reg == 1 || operand.mode == Mode::IndirectIncrement) {
        Refuse(std::string(row.name) + " through the stack or an autoincrement");
      }
      const Loc target = Source(operand, Width::Word);
      if (target.kind == Loc::Imm) Refuse(std::string(row.name) + " to this operand");
      Emit(row.x86, "*" + target.word);
    }
    if (op == Op::Call) {
      // The callee leaves flags and BP undefined.
      state_.ForgetFlags();
      state_.ForgetBp();
    }
    return;
  }
  // rra, rrc, swpb, sxt and srl: the operand is read and written.
  if (operand.mode == Mode::Immediate || operand.mode == Mode::IndirectIncrement) {
    Refuse(std::string(row.name) + " of this operand");
  }
  const Loc destination = Destination(operand);
  if (destination.word == "%sp") Refuse(std::string(row.name) + " of the stack pointer");
  const bool mapped_without_byte = destination.kind == Loc::Reg && destination.byte.empty();
  switch (op) {
    case Op::Rra:
    case Op::Rrc:
    case Op::Srl:
      if (op == Op::Rrc) CarryToCf(false);
      Unary(row.x86, ins.width, destination, true);
      SetFlags(row);
      break;
    case Op::Swpb:
      if (destination.kind == Loc::Reg && !mapped_without_byte) {
        Emit("xchgb", destination.byte, destination.high);
      } else {
        Emit("movw", destination.word, "%ax");
        Emit("xchgb", "%al", "%ah");
        Emit("movw", "%ax", destination.word);
      }
      break;
    case Op::Sxt:
      if (mapped_without_byte) {
        Emit("movw", destination.word, "%ax");
      } else {
        Emit("movb", destination.byte, "%al");
      }
      Emit("cbw");
      Emit("movw", "%ax", destination.word);
      if (live_ != 0) {
        Emit("testw", "%ax", "%ax");
        SetFlags(row);
      } else {
        state_.ForgetFlags();
      }
      break;
    default:
      Refuse(std::string("unknown instruction ") + row.name);
  }
  if (operand.mode == Mode::Register) Forget(operand.reg);
}

void Lowering::Jump(const Instruction& ins) {
  const std::string& target = ins.operands[0].expr;
  auto need = [&](bool known, const char* flag) {
    if (!known) Refuse(std::string("the ") + flag + " flag is not known here");
  };
  const Condition condition = OperationOf(ins.op).condition;
  switch (condition) {
    case Condition::Zero:
    case Condition::NotZero:
      need(state_.zero, "Z");
      Emit(condition == Condition::Zero ? "jz" : "jnz", target);
      break;
    case Condition::Carry:
    case Condition::NoCarry:
      Emit(JumpOnCarry(condition == Condition::Carry), target);
      break;
    case Condition::Negative:
      need(state_.negative, "N");
      Emit("js", target);
      break;
    case Condition::GreaterEqual:
    case Condition::Less:
      need(state_.negative, "N");
      need(state_.overflow, "V");
      Emit(condition == Condition::Less ? "jl" : "jge", target);
      break;
    case Condition::Always:
    case Condition::None:
      Emit("jmp", target);
      break;
  }
}

std::string Lowering::JumpOnCarry(bool set) {
  switch (state_.carry) {
    case Carry::InCf:
      return set ? "jc" : "jnc";
    case Carry::NotCf:
      return set ? "jnc" : "jc";
    case Carry::NotZf:
      return set ? "jnz" : "jz";
    case Carry::Unknown:
      break;
  }
  Refuse("the C flag is not known here");
}

void Lowering::StatusBit(const Instruction& ins) {
  const Loc destination = Destination(ins.operands.back());
  if (destination.word == "%sp") Refuse("the stack pointer as a status bit");
  if (ins.op == Op::Notc) {
    // rY := not C; BIC keeps the flags, and so do MOV and the jump.
    Emit("movw", "$1", destination.word);
    Emit(JumpOnCarry(false), "1f");
    Emit("movw", "$0", destination.word);
    Emit("1:");
  } else {
    long bit = 0;
    IntegerValue(ins.operands[0].expr, bit);
    std::string skip;
    if (bit == 0) {
      skip = JumpOnCarry(false);
    } else if (bit == 1) {
      if (!state_.zero) Refuse("the Z flag is not known here");
      skip = "jnz";
    } else {
      if (!state_.negative) Refuse("the N flag is not known here");
      skip = "jns";
    }
    Emit("movw", "$0", destination.word);
    Emit(skip, "1f");
    Emit("movw", "$1", destination.word);
    Emit("1:");
    // AND #1 leaves Z = the bit was clear, C = it was set, N and V clear.
    if (live_ != 0) {
      Emit("testw", "$1", destination.word);
      SetFlags(OperationOf(Op::Sbit));
    } else {
      state_.ForgetFlags();
    }
  }
  Forget(ins.operands.back().reg);
}

Lowered Lowering::Run(const Instruction& ins) {
  const Operation& row = OperationOf(ins.op);
  switch (ins.op) {
    case Op::Ret:
    case Op::Nop:
      Emit(row.x86);
      break;
    case Op::Clrc:
    case Op::Setc:
      Emit(row.x86);
      SetFlags(row);
      break;
    case Op::Sbit:
    case Op::Notc:
      StatusBit(ins);
      break;
    default:
      if (row.condition != Condition::None) {
        Jump(ins);
      } else if (OperandCount(row.shape) == 2) {
        TwoOperand(ins);
      } else {
        OneOperand(ins);
      }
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
