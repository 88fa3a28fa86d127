// The MSP430 assembly that clang writes (--target=msp430 -S), read line by
// line into labels, directives and instructions. Only the forms clang emits
// are known; anything else is a TranslateError naming the line.
#pragma once

#include <stdexcept>
#include <string>
#include <vector>

#include "tools/to8086/operations.h"

namespace to8086 {

// A line that cannot be translated: its number, and the line and the reason
// as the message.
struct TranslateError : std::runtime_error {
  TranslateError(int line, const std::string& text, const std::string& reason);
  int line;
};

enum class Mode {
  Register,           // rN
  Indexed,            // x(rN)
  Indirect,           // @rN
  IndirectIncrement,  // @rN+
  Immediate,          // #x
  Absolute,           // &x
  Symbolic,           // x (PC-relative in the encoding: an address here)
};

struct Operand {
  Mode mode;
  int reg = -1;      // 0..15 for the register modes, -1 for #x, &x and x
  std::string expr;  // displacement, immediate or address, as written
};

enum class Width { Word, Byte };

struct Instruction {
  std::string mnemonic;  // as written, without .b or .w
  Op op = Op::Unknown;   // what the passes read: normalising and fusing change it
  Width width = Width::Word;
  std::vector<Operand> operands;
};

struct SourceLine {
  enum Kind { Blank, Label, Directive, Code };
  Kind kind = Blank;
  int number = 0;
  std::string text;       // the line as written, for messages
  std::string name;       // Label: the label; Directive: e.g. ".section"
  std::string arguments;  // Directive: the rest of the line
  Instruction instruction;
};

// Splits assembly text into lines ("label: instruction" becomes two).
std::vector<SourceLine> ParseSource(const std::string& text);

// An operand as written ("4(r12)", "@r13+", "#-1", "&sym+2", "r15").
Operand ParseOperand(const std::string& text);

// The register number of "r0".."r15" and the aliases pc, sp, sr, cg; -1 otherwise.
int RegisterNumber(const std::string& name);

// Whether c can be part of a symbol or label name.
bool IsSymbolChar(char c);

// Whether expr is a plain integer, and its value.
bool IntegerValue(const std::string& expr, long& value);

}  // namespace to8086
