#include "tools/to8086/passes.h"
#include "tools/to8086/x86_names.h"

namespace to8086 {

namespace {

// The width suffix of a mnemonic.
const char* Suffix(x86::Width width) {
  switch (width) {
    case x86::Width::Byte:
      return "b";
    case x86::Width::Word:
      return "w";
    case x86::Width::None:
      break;
  }
  return "";
}

std::string Text(const x86::Operand& operand) {
  switch (operand.kind) {
    case x86::Operand::Kind::Register:
      return x86::NameOf(operand.reg);
    case x86::Operand::Kind::Immediate:
      return "$" + (operand.numeric ? std::to_string(operand.number) : operand.text);
    case x86::Operand::Kind::Memory: {
      std::string address = operand.text;
      if (operand.numeric) {
        address += (address.empty() ? "" : "+") + std::to_string(operand.number);
      }
      if (operand.reg == x86::Reg::None) return address;
      return address + "(" + x86::NameOf(operand.reg) + ")";
    }
    case x86::Operand::Kind::Label:
      return operand.text;
    case x86::Operand::Kind::None:
      break;
  }
  return "";
}

// The line of an instruction: indented, but a local label (1:) is not.
std::string Line(const x86::Instruction& instruction) {
  if (instruction.op == x86::Op::Label) return Text(instruction.operands[0]) + ":";
  std::string line =
      std::string("\t") + x86::MnemonicOf(instruction.op) + Suffix(instruction.width);
  const char* separator = "\t";
  for (const x86::Operand& operand : instruction.operands) {
    if (operand.empty()) continue;
    line += separator;
    if (instruction.through) line += "*";
    line += Text(operand);
    separator = ", ";
  }
  return line;
}

}  // namespace

std::string Emit(const std::vector<SourceLine>& lines, const std::vector<LoweredLine>& lowered) {
  std::string out =
      "# 8086 code translated from clang's MSP430 output by to8086\n"
      "\t.code16\n"
      "\t.arch\ti8086\n";
  for (size_t i = 0; i < lines.size(); ++i) {
    const SourceLine& line = lines[i];
    if (line.kind == SourceLine::Label) out += line.name + ":\n";
    if (line.kind == SourceLine::Code) out += "\t# " + line.text + "\n";
    if (lowered[i].directive) {
      out += "\t" + line.name + (line.arguments.empty() ? "" : "\t" + line.arguments) + "\n";
    }
    for (const x86::Instruction& instruction : lowered[i].code) out += Line(instruction) + "\n";
  }
  return out;
}

}  // namespace to8086
