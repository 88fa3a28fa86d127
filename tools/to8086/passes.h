// The translator's passes over one assembly file, in the order Translate
// (translate.cpp) runs them. After parsing (msp430_source.h) each works on
// the file's lines and its code nodes, one per instruction the 8086 code is
// made for; only the last writes text.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "tools/to8086/machine_state.h"
#include "tools/to8086/msp430_source.h"
#include "tools/to8086/register_map.h"
#include "tools/to8086/x86.h"

namespace to8086 {

// The section a line is in: its number (the count of section directives
// before it, its own included) and whether the section holds code.
struct LineSection {
  int number = 0;
  bool code = false;
};

struct CodeNode {
  // Normalise, FuseIdioms
  size_t line;                 // index of its SourceLine
  int section;                 // number of its section
  Instruction instruction;     // normalised, then fused
  std::vector<size_t> merged;  // further lines it stands for (fused idioms)
  // ControlFlow: which nodes can follow it, and whether nothing is known on
  // arrival (a section's start, a label that is not local (.L...) or whose
  // address is taken).
  std::vector<size_t> successors;
  bool entry = false;
  // Liveness: the flags read on some path after it, the registers (bit n
  // for rn) whose high byte may be read after it before the register is
  // written whole, and those that may be read at all before they are
  // written.
  unsigned live_after = 0;
  unsigned high_live_after = 0xFFFF;
  unsigned registers_live_after = 0xFFFF;
  // FuseWordReads: an earlier node does what it did; it makes no code.
  bool absorbed = false;
  // AllocateRegisters: where its routine keeps the registers.
  RegisterMap homes;
  // AllocateRegisters: the homes of each routine's registers. In a code
  // section that holds one routine clang compiled (one .type NAME,@function),
  // the callee-saved registers it uses most, by the weight of its
  // instructions' operands, get the 8086 registers among their homes;
  // elsewhere every register keeps the home register_map.h gives it.
  void AllocateRegisters(const std::vector<SourceLine>& lines,
                         const std::vector<LineSection>& sections, std::vector<CodeNode>& nodes);

  // FlagStates: the machine state it starts from, and its 8086 code as
  // lowered from that state, or why it cannot be lowered (refusal, then
  // code is empty).
  MachineState before;
  std::vector<x86::Instruction> code;
  std::string refusal;
};

// Sections: one per line.
std::vector<LineSection> Sections(const std::vector<SourceLine>& lines);

// Normalise: a node per instruction, written with the core operation that
// stands for clang's emulated mnemonics (clr, inc, tst, inv, ...; ret, br,
// pop, nop, clrc and setc stay). Refuses an instruction outside code, and
// a mnemonic, operand count or byte form it does not know.
std::vector<CodeNode> Normalise(const std::vector<SourceLine>& lines,
                                const std::vector<LineSection>& sections);

// FuseIdioms: runs of instructions that the 8086 does better as one, as the
// fused operations sbit, notc and srl (operations.h).
std::vector<CodeNode> FuseIdioms(const std::vector<SourceLine>& lines, std::vector<CodeNode> nodes);

// ControlFlow: successors and entries. Refuses a conditional jump out of
// the file.
void ControlFlow(const std::vector<SourceLine>& lines, const std::vector<LineSection>& sections,
                 std::vector<CodeNode>& nodes);

// Liveness: the flags each node's successors may still read, and the
// registers whose high byte they may, backwards to a fixed point.
void Liveness(std::vector<CodeNode>& nodes);

// FuseWordReads: a word that clang reads as two bytes (the MSP430 reads no
// word at an odd address),
//   mov.b S+1, rX / swpb rX / mov.b S, rY / bis rX, rY
// or with the low byte read first, as the one word read mov S, rY, which
// the 8086 makes at any address, where nothing reads rX after it (bis rY,
// rX the same into rX, where nothing reads rY after it).
void FuseWordReads(const std::vector<SourceLine>& lines, std::vector<CodeNode>& nodes);

// FuseStackAddresses: mov r1, rX / add #k, rX, an address in the frame, as
// the fused addr k(r1), rX where nothing reads the flags the add sets.
void FuseStackAddresses(const std::vector<SourceLine>& lines, std::vector<CodeNode>& nodes);

// AllocateRegisters: the homes of each routine's registers. In a code
// section that holds one routine clang compiled (one .type NAME,@function),
// the callee-saved registers it uses most, by the weight of its
// instructions' operands, get the 8086 registers among their homes;
// elsewhere every register keeps the home register_map.h gives it.
void AllocateRegisters(const std::vector<SourceLine>& lines,
                       const std::vector<LineSection>& sections, std::vector<CodeNode>& nodes);

// FlagStates: the machine state before each node, forwards to a fixed point
// and met at labels, and each node's 8086 code from it. Code no path reaches
// starts from nothing known.
void FlagStates(std::vector<CodeNode>& nodes);

// What a source line becomes in the 8086 assembly, besides its label or
// comment: the directive as written, or the 8086 instructions of its node
// (none for a label, a blank line, a dropped directive or a line a node
// merged).
struct LoweredLine {
  bool directive = false;
  std::vector<x86::Instruction> code;
};

// Lower: what each source line becomes, the code of its node as FlagStates
// left it. Refuses a directive it does not know and an instruction that
// cannot be lowered exactly.
std::vector<LoweredLine> Lower(const std::vector<SourceLine>& lines,
                               const std::vector<LineSection>& sections,
                               const std::vector<CodeNode>& nodes);

// Emit: the 8086 assembly text, each instruction after its MSP430 line as a
// comment. The only pass that writes text.
std::string Emit(const std::vector<SourceLine>& lines, const std::vector<LoweredLine>& lowered);

}  // namespace to8086
