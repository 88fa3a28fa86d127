#include "tools/to8086/passes.h"

namespace to8086 {

namespace {

// An expression as a symbol (or nothing) and a number added to it:
// "kSuffix+3" is ("kSuffix", 3), "4" is ("", 4).
struct Offset {
  std::string base;
  long number = 0;
};

bool SplitOffset(const std::string& expr, Offset& offset) {
  offset = Offset();
  if (expr.empty()) return true;
  if (IntegerValue(expr, offset.number)) return true;
  const size_t plus = expr.rfind('+');
  if (plus != std::string::npos && IntegerValue(expr.substr(plus + 1), offset.number)) {
    offset.base = expr.substr(0, plus);
  } else {
    offset.base = expr;
  }
  for (char c : offset.base) {
    if (!IsSymbolChar(c)) return false;
  }
  return !offset.base.empty();
}

// A byte operand's address as a register (-1 for none) and an offset.
bool AddressOf(const Operand& operand, int& reg, Offset& offset) {
  switch (operand.mode) {
    case Mode::Absolute:
    case Mode::Symbolic:
      reg = -1;
      return SplitOffset(operand.expr, offset);
    case Mode::Indexed:
      reg = operand.reg;
      return SplitOffset(operand.expr, offset);
    case Mode::Indirect:
      reg = operand.reg;
      offset = Offset();
      return true;
    case Mode::Register:
    case Mode::Immediate:
    case Mode::IndirectIncrement:
      break;
  }
  return false;
}

// Whether high is the byte after low, neither addressed through a register
// in avoid.
bool NextByte(const Operand& low, const Operand& high, unsigned avoid) {
  int low_reg = -1, high_reg = -1;
  Offset low_offset, high_offset;
  if (!AddressOf(low, low_reg, low_offset) || !AddressOf(high, high_reg, high_offset)) return false;
  if (low_reg != high_reg || (low_reg >= 0 && ((avoid >> low_reg) & 1) != 0)) return false;
  if ((low.mode == Mode::Absolute) != (high.mode == Mode::Absolute)) return false;
  if ((low.mode == Mode::Symbolic) != (high.mode == Mode::Symbolic)) return false;
  return low_offset.base == high_offset.base && high_offset.number == low_offset.number + 1;
}

bool IsWorkRegister(const Operand& operand) {
  return operand.mode == Mode::Register && operand.reg >= 4;
}

bool IsByteRead(const Instruction& ins) {
  return ins.op == Op::Mov && ins.width == Width::Byte && IsWorkRegister(ins.operands[1]);
}

// Whether nodes k .. k + 3 follow each other with no label or directive
// between them.
bool Straight(const std::vector<SourceLine>& lines, const std::vector<CodeNode>& nodes, size_t k) {
  if (k + 3 >= nodes.size()) return false;
  for (size_t j = k + 1; j <= k + 3; ++j) {
    if (nodes[j].section != nodes[k].section || nodes[j].absorbed) return false;
    for (size_t line = nodes[j - 1].line + 1; line < nodes[j].line; ++line) {
      if (lines[line].kind == SourceLine::Label || lines[line].kind == SourceLine::Directive) {
        return false;
      }
    }
  }
  return true;
}

// The word read that nodes k .. k + 3 make, if they are the idiom: its
// source and the register it goes to.
bool WordRead(const std::vector<CodeNode>& nodes, size_t k, Operand& source, int& target) {
  const Instruction& a = nodes[k].instruction;
  const Instruction& b = nodes[k + 1].instruction;
  const Instruction& c = nodes[k + 2].instruction;
  const Instruction& d = nodes[k + 3].instruction;
  if (d.op != Op::Bis || d.width != Width::Word || !IsWorkRegister(d.operands[0]) ||
      !IsWorkRegister(d.operands[1])) {
    return false;
  }
  // high: the byte swapped up (mov.b S+1, rX / swpb rX), low: mov.b S, rY.
  const Instruction *high = nullptr, *low = nullptr, *swap = nullptr;
  if (IsByteRead(a) && b.op == Op::Swpb && IsByteRead(c)) {
    high = &a, swap = &b, low = &c;
  } else if (IsByteRead(a) && IsByteRead(b) && c.op == Op::Swpb) {
    low = &a, high = &b, swap = &c;
  } else {
    return false;
  }
  const int x = high->operands[1].reg, y = low->operands[1].reg;
  if (x == y || !IsWorkRegister(swap->operands[0]) || swap->operands[0].reg != x) return false;
  const int dx = d.operands[0].reg, dy = d.operands[1].reg;
  if (!((dx == x && dy == y) || (dx == y && dy == x))) return false;
  if (!NextByte(low->operands[0], high->operands[0], (1u << x) | (1u << y))) return false;
  // The word ends in bis's destination; the other register must be dead.
  const int other = dy == x ? y : x;
  if ((nodes[k + 3].registers_live_after >> other) & 1) return false;
  source = low->operands[0];
  target = dy;
  return true;
}

}  // namespace

void FuseWordReads(const std::vector<SourceLine>& lines, std::vector<CodeNode>& nodes) {
  for (size_t k = 0; k < nodes.size(); ++k) {
    if (nodes[k].absorbed || !Straight(lines, nodes, k)) continue;
    Operand source;
    int target = -1;
    if (!WordRead(nodes, k, source, target)) continue;
    CodeNode& node = nodes[k];
    Operand destination;
    destination.mode = Mode::Register;
    destination.reg = target;
    node.instruction.op = Op::Mov;
    node.instruction.width = Width::Word;
    node.instruction.operands = {source, destination};
    const CodeNode& last = nodes[k + 3];
    node.live_after = last.live_after;
    node.high_live_after = last.high_live_after;
    node.registers_live_after = last.registers_live_after;
    for (size_t j = k + 1; j <= k + 3; ++j) nodes[j].absorbed = true;
  }
}

}  // namespace to8086
