#include "tools/to8086/passes.h"

namespace to8086 {

namespace {

bool IsRegister(const Operand& operand, int reg) {
  return operand.mode == Mode::Register && operand.reg == reg;
}

}  // namespace

void FuseStackAddresses(const std::vector<SourceLine>& lines, std::vector<CodeNode>& nodes) {
  for (size_t k = 0; k + 1 < nodes.size(); ++k) {
    CodeNode& node = nodes[k];
    CodeNode& next = nodes[k + 1];
    if (node.absorbed || next.absorbed || next.section != node.section) continue;
    const Instruction& mov = node.instruction;
    const Instruction& add = next.instruction;
    if (mov.op != Op::Mov || mov.width != Width::Word || !IsRegister(mov.operands[0], 1)) continue;
    const Operand& destination = mov.operands[1];
    if (destination.mode != Mode::Register || destination.reg < 4) continue;
    if ((add.op != Op::Add && add.op != Op::Sub) || add.width != Width::Word ||
        add.operands[0].mode != Mode::Immediate || !IsRegister(add.operands[1], destination.reg)) {
      continue;
    }
    long step = 0;
    if (!IntegerValue(add.operands[0].expr, step) || next.live_after != 0) continue;
    bool label = false;
    for (size_t line = node.line + 1; line < next.line; ++line) {
      label = label || lines[line].kind == SourceLine::Label ||
              lines[line].kind == SourceLine::Directive;
    }
    if (label) continue;
    Operand address;
    address.mode = Mode::Indexed;
    address.reg = 1;
    address.expr = std::to_string(add.op == Op::Add ? step : -step);
    node.instruction.op = Op::Addr;
    node.instruction.operands = {address, destination};
    node.live_after = next.live_after;
    node.high_live_after = next.high_live_after;
    node.registers_live_after = next.registers_live_after;
    next.absorbed = true;
  }
}

}  // namespace to8086
