#include <stdexcept>

#include "tools/to8086/passes.h"

namespace to8086 {

namespace {

[[noreturn]] void Refuse(const std::string& reason) {
  throw std::invalid_argument(reason);
}

Operand Immediate(long value) {
  Operand operand;
  operand.mode = Mode::Immediate;
  operand.expr = std::to_string(value);
  return operand;
}

Instruction Normalised(const Instruction& written) {
  if (written.op == Op::Unknown) Refuse("unknown instruction " + written.mnemonic);
  const Operation& row = OperationOf(written.op);
  const size_t count = OperandCount(row.shape);
  if (written.operands.size() != count) {
    Refuse(std::string(row.name) + " takes " + std::to_string(count) + " operand" +
           (count == 1 ? "" : "s"));
  }
  if (!row.byte_form && written.width == Width::Byte) {
    Refuse(std::string(row.name) + " has no byte form");
  }
  if (row.form != Form::Rewritten) return written;
  Instruction core = written;
  core.op = row.rewrite.as;
  const Operand& destination = written.operands[0];
  core.operands = {row.rewrite.doubled ? destination : Immediate(row.rewrite.constant),
                   destination};
  return core;
}

}  // namespace

std::vector<CodeNode> Normalise(const std::vector<SourceLine>& lines,
                                const std::vector<LineSection>& sections) {
  std::vector<CodeNode> nodes;
  for (size_t i = 0; i < lines.size(); ++i) {
    const SourceLine& line = lines[i];
    if (line.kind != SourceLine::Code) continue;
    if (!sections[i].code)
      throw TranslateError(line.number, line.text, "an instruction outside code");
    CodeNode node;
    node.line = i;
    node.section = sections[i].number;
    try {
      node.instruction = Normalised(line.instruction);
    } catch (const std::invalid_argument& e) {
      throw TranslateError(line.number, line.text, e.what());
    }
    nodes.push_back(node);
  }
  return nodes;
}

}  // namespace to8086
