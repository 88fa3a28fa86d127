// The 8086 code the lowering makes, as records: each instruction is its
// operation, its width and its operands. Nothing here has a name; emit
// (emit.cpp) spells the records in GNU as's AT&T syntax.
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace to8086::x86 {

// The word registers, then the byte halves of AX, BX, CX and DX.
enum class Reg : uint8_t { None, Ax, Bx, Cx, Dx, Si, Di, Bp, Sp, Al, Bl, Cl, Dl, Ah, Bh, Ch, Dh };

// The low and the high byte of a word register; None for SI, DI, BP and SP.
Reg LowByte(Reg word);
Reg HighByte(Reg word);

enum class Op : uint8_t {
  Mov,
  Add,
  Adc,
  Sub,
  Sbb,
  Cmp,
  Test,
  And,
  Or,
  Xor,  // source, destination
  Not,
  Inc,
  Dec,
  Push,
  Pop,  // one operand
  Sar,
  Shr,
  Rcr,  // by an immediate count
  Xchg,
  Lea,
  Cbw,
  Pushf,
  Popf,
  Clc,
  Stc,
  Cmc,
  Nop,
  Call,
  Jmp,
  Ret,
  Jz,
  Jnz,
  Jc,
  Jnc,
  Js,
  Jns,
  Jl,
  Jge,
  Label,  // a local label (1:), its operand the label
};

// The operand size the mnemonic carries (movw, movb); None for an
// instruction of one size or none (cbw, pushf, call, the jumps).
enum class Width : uint8_t { None, Byte, Word };

struct Operand {
  enum class Kind : uint8_t { None, Register, Immediate, Memory, Label };
  Kind kind = Kind::None;
  Reg reg = Reg::None;  // Register; Memory: the base, None for an address alone
  // Immediate: the symbol or expression, as the MSP430 source wrote it;
  // Memory: the displacement, or the address when there is no base, as
  // written (may be empty); Label: the label (1f for a local one).
  std::string text;
  // Immediate: the value, when numeric; Memory: a displacement the
  // translator adds, after text (4, or msp430_r15 + 1).
  long number = 0;
  bool numeric = false;

  bool empty() const { return kind == Kind::None; }
};

bool operator==(const Operand& a, const Operand& b);
inline bool operator!=(const Operand& a, const Operand& b) {
  return !(a == b);
}

Operand Register(Reg reg);
Operand Immediate(long value);
Operand ImmediateSymbol(const std::string& expression);
// displacement(base), or the address alone, as written.
Operand Memory(const std::string& displacement, Reg base = Reg::None);
// A displacement of the translator's own from base.
Operand MemoryAt(long displacement, Reg base);
// The word or byte offset bytes past address.
Operand MemoryPast(const std::string& address, long offset);
Operand Label(const std::string& label);

struct Instruction {
  Op op = Op::Nop;
  Width width = Width::None;
  std::array<Operand, 2> operands;  // in AT&T order, the source first; empty ones unused
  bool through = false;             // a call or jmp through its operand (*operand)
};

}  // namespace to8086::x86
