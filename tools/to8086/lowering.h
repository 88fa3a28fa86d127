// The lowering of one MSP430 instruction (LowerInstruction,
// lower_instruction.h), in three files: lower_operands.cpp, where an MSP430
// operand is in the 8086 machine; lower_forms.cpp, the 8086 forms the
// operations share (moves, binary and unary operations, the carry made
// ready and read, the flags saved); lower_instruction.cpp, each
// operation's code from its row. Only they include this.
#pragma once

#include <stdexcept>
#include <string>
#include <vector>

#include "tools/to8086/machine_state.h"
#include "tools/to8086/msp430_source.h"
#include "tools/to8086/operations.h"
#include "tools/to8086/register_map.h"
#include "tools/to8086/x86.h"

namespace to8086::lowering {

[[noreturn]] inline void Refuse(const std::string& reason) {
  throw std::invalid_argument(reason);
}

using x86::Reg;

// An 8086 operand for a translated MSP430 operand: where its word, its low
// byte and its home's high byte are.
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

inline const x86::Operand kAx = x86::Register(Reg::Ax), kAl = x86::Register(Reg::Al),
                          kAh = x86::Register(Reg::Ah), kBp = x86::Register(Reg::Bp),
                          kSp = x86::Register(Reg::Sp), kZero = x86::Immediate(0),
                          kOne = x86::Immediate(1), kNextLocal = x86::Label("1f"),
                          kLocal = x86::Label("1");

inline Loc Ax() {
  Loc loc;
  loc.word = kAx;
  loc.byte = kAl;
  loc.high = kAh;
  loc.in_ax = true;
  return loc;
}

inline Loc MemoryLoc(const x86::Operand& address) {
  Loc loc;
  loc.kind = Loc::Mem;
  loc.word = loc.byte = address;
  return loc;
}

// The width of the 8086 form of an MSP430 operation of this width.
inline x86::Width Sized(Width width) {
  return width == Width::Byte ? x86::Width::Byte : x86::Width::Word;
}

// The register or memory word that is a register's home.
inline x86::Operand WordOf(const RegisterHome& home) {
  return home.kind == RegisterHome::Memory ? x86::Memory(home.memory) : x86::Register(home.reg);
}

// Whether a location is the stack pointer's home.
inline bool IsStack(const Loc& loc) {
  return IsStackPointer(loc.home);
}

// One instruction's lowering: the records it makes and the machine state
// as they change it, from the state before the instruction.
class Lowering {
 public:
  Lowering(const MachineState& before, unsigned live_after, const RegisterMap& homes,
           unsigned high_live_after)
      : state_(before), live_(live_after), high_live_(high_live_after), homes_(homes) {
    state_.reached = true;
  }

  // Lowers ins; its records are then code(), the state after it state().
  void Run(const Instruction& ins);
  std::vector<x86::Instruction>& code() { return code_; }
  const MachineState& state() const { return state_; }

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
  void StackAddress(const Instruction& ins);
  // The jump that is taken when the MSP430 carry is set, or clear.
  x86::Op JumpOnCarry(bool set);
  // The MSP430 register whose home the operand is, or a byte of (-1 for
  // none); word: only the whole home counts.
  int HomeIn(const x86::Operand& operand, bool word) const;
  // state_.flags_of and flags_clear after the instruction's 8086 code,
  // from what they were before it.
  void FollowResultFlags(int flags_of, bool flags_clear);

  // Whether a byte written to the location must clear the high byte of its
  // home: it is not a register's, or a later instruction may read that
  // register whole.
  bool HighByteLive(const Loc& destination) const {
    return destination.home < 0 || ((high_live_ >> destination.home) & 1) != 0;
  }

  MachineState state_;
  unsigned live_;
  unsigned high_live_;
  const RegisterMap& homes_;
  std::vector<x86::Instruction> code_;
  std::vector<x86::Instruction> after_;  // after the body: autoincrements
  int temporary_ = 0;                    // bytes this lowering has pushed for itself
};

}  // namespace to8086::lowering
