#include <set>

#include "tools/to8086/passes.h"

namespace to8086 {

namespace {

bool IsRegister(const Operand& operand, int reg) {
  return operand.mode == Mode::Register && operand.reg == reg;
}

bool IsOne(const Operand& operand) {
  long value = 0;
  return operand.mode == Mode::Immediate && IntegerValue(operand.expr, value) && value == 1;
}

// Whether only lines of kinds other than these come between lines a and b.
bool NoneBetween(const std::vector<SourceLine>& lines, size_t a, size_t b,
                 std::initializer_list<SourceLine::Kind> kinds) {
  for (size_t i = a + 1; i < b; ++i) {
    for (SourceLine::Kind kind : kinds) {
      if (lines[i].kind == kind) return false;
    }
  }
  return true;
}

// The nodes after node k as far as nothing but blank lines comes between:
// what can fuse with it.
std::vector<size_t> FollowingNodes(const std::vector<SourceLine>& lines,
                                   const std::vector<CodeNode>& nodes, size_t k, size_t count) {
  std::vector<size_t> following;
  for (size_t j = k + 1; j < nodes.size() && following.size() < count; ++j) {
    if (!NoneBetween(lines, nodes[j - 1].line, nodes[j].line,
                     {SourceLine::Label, SourceLine::Directive})) {
      break;
    }
    following.push_back(j);
  }
  return following;
}

// clang reads one status bit as a number through the whole status register:
//   mov r2, rX / k times rra rX / and #1, rX   (bit k: C, Z or N)
//   mov #1, rY / bic r2, rY                    (not C)
// As "sbit #k, rX" and "notc rY" the 8086 code needs no status word at all.
// Turns node k into the fused form and returns the nodes it also stands
// for; returns none when no idiom starts there.
std::vector<size_t> FuseStatusBit(const std::vector<SourceLine>& lines,
                                  const std::vector<CodeNode>& nodes, size_t k,
                                  Instruction& instruction) {
  if (instruction.op != Op::Mov || instruction.width != Width::Word) return {};
  const Operand& src = instruction.operands[0];
  const Operand& dst = instruction.operands[1];
  if (dst.mode != Mode::Register || dst.reg < 4) return {};
  const int reg = dst.reg;
  const std::vector<size_t> next = FollowingNodes(lines, nodes, k, 4);
  auto is = [&](size_t n, Op op) {
    if (n >= next.size()) return false;
    const Instruction& ins = nodes[next[n]].instruction;
    return ins.op == op && ins.width == Width::Word;
  };
  auto operands = [&](size_t n) -> const std::vector<Operand>& {
    return nodes[next[n]].instruction.operands;
  };
  if (IsRegister(src, 2)) {
    size_t shifts = 0;
    while (shifts < 2 && is(shifts, Op::Rra) && IsRegister(operands(shifts)[0], reg)) ++shifts;
    if (!is(shifts, Op::And) || !IsOne(operands(shifts)[0]) ||
        !IsRegister(operands(shifts)[1], reg)) {
      return {};
    }
    Operand bit;
    bit.mode = Mode::Immediate;
    bit.expr = std::to_string(shifts);
    instruction.op = Op::Sbit;
    instruction.operands = {bit, dst};
    return std::vector<size_t>(next.begin(), next.begin() + static_cast<long>(shifts) + 1);
  }
  if (IsOne(src) && is(0, Op::Bic) && IsRegister(operands(0)[0], 2) &&
      IsRegister(operands(0)[1], reg)) {
    instruction.op = Op::Notc;
    instruction.operands = {dst};
    return {next[0]};
  }
  return {};
}

}  // namespace

std::vector<CodeNode> FuseIdioms(const std::vector<SourceLine>& lines,
                                 std::vector<CodeNode> nodes) {
  std::vector<CodeNode> fused;
  std::set<size_t> consumed;  // nodes a fused node stands for
  for (size_t k = 0; k < nodes.size(); ++k) {
    if (consumed.count(k) != 0) continue;
    CodeNode& node = nodes[k];
    for (size_t n : FuseStatusBit(lines, nodes, k, node.instruction)) {
      node.merged.push_back(nodes[n].line);
      consumed.insert(n);
    }
    // A call followed at once by ret is a jump: the callee returns to this
    // routine's caller (br #label, clang's own tail call). A ret that a
    // label puts on other paths too stays for them.
    if (node.instruction.op == Op::Call && node.instruction.operands.size() == 1 &&
        node.instruction.operands[0].mode == Mode::Immediate && k + 1 < nodes.size() &&
        nodes[k + 1].section == node.section && nodes[k + 1].instruction.op == Op::Ret &&
        NoneBetween(lines, node.line, nodes[k + 1].line, {SourceLine::Directive})) {
      node.instruction.op = Op::Br;
      if (NoneBetween(lines, node.line, nodes[k + 1].line, {SourceLine::Label})) {
        node.merged.push_back(nodes[k + 1].line);
        consumed.insert(k + 1);
      }
    }
    // clrc followed at once by rrc is a logical shift right by one.
    if (node.instruction.op == Op::Rrc && !fused.empty() &&
        fused.back().instruction.op == Op::Clrc && fused.back().section == node.section &&
        NoneBetween(lines, fused.back().line, node.line, {SourceLine::Label})) {
      CodeNode& clrc = fused.back();
      clrc.merged.push_back(clrc.line);
      clrc.line = node.line;
      clrc.instruction = node.instruction;
      clrc.instruction.op = Op::Srl;
      continue;
    }
    fused.push_back(node);
  }
  return fused;
}

}  // namespace to8086
