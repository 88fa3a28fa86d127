#include <algorithm>
#include <map>
#include <set>
#include <string>

#include "tools/to8086/instruction_effects.h"
#include "tools/to8086/passes.h"

namespace to8086 {

namespace {

std::set<std::string> Symbols(const std::string& text) {
  std::set<std::string> symbols;
  std::string current;
  for (char c : text + " ") {
    if (IsSymbolChar(c)) {
      current += c;
    } else {
      if (!current.empty()) symbols.insert(current);
      current.clear();
    }
  }
  return symbols;
}

// Labels as the instruction they precede: the node that starts at the
// first code line after them (nodes.size() past the last one).
std::map<std::string, size_t> LabelNodes(const std::vector<SourceLine>& lines,
                                         const std::vector<LineSection>& sections,
                                         const std::vector<CodeNode>& nodes) {
  std::map<std::string, size_t> label_node;
  size_t next = 0;
  auto first_line = [&](const CodeNode& node) {
    size_t first = node.line;
    for (size_t line : node.merged) first = std::min(first, line);
    return first;
  };
  for (size_t i = 0; i < lines.size(); ++i) {
    while (next < nodes.size() && first_line(nodes[next]) < i) ++next;
    if (lines[i].kind == SourceLine::Label && sections[i].code) label_node[lines[i].name] = next;
  }
  return label_node;
}

// Labels whose address a directive or an operand other than a jump's or
// branch's target names: code may arrive there from anywhere.
std::set<std::string> AddressTaken(const std::vector<SourceLine>& lines,
                                   const std::vector<CodeNode>& nodes) {
  std::set<std::string> taken;
  for (const SourceLine& line : lines) {
    if (line.kind != SourceLine::Directive) continue;
    for (const std::string& symbol : Symbols(line.arguments)) taken.insert(symbol);
  }
  for (const CodeNode& node : nodes) {
    const Transfer transfer = TransferOf(node.instruction);
    if (transfer == Transfer::Jump || transfer == Transfer::Branch) continue;
    for (const Operand& operand : node.instruction.operands) {
      for (const std::string& symbol : Symbols(operand.expr)) taken.insert(symbol);
    }
  }
  return taken;
}

}  // namespace

void ControlFlow(const std::vector<SourceLine>& lines, const std::vector<LineSection>& sections,
                 std::vector<CodeNode>& nodes) {
  const std::map<std::string, size_t> label_node = LabelNodes(lines, sections, nodes);
  const std::set<std::string> address_taken = AddressTaken(lines, nodes);

  for (size_t i = 0; i < nodes.size(); ++i) {
    if (i == 0 || nodes[i].section != nodes[i - 1].section) nodes[i].entry = true;
  }
  std::vector<size_t> taken_nodes;
  for (const auto& [label, index] : label_node) {
    if (index >= nodes.size()) continue;
    if (label.rfind(".L", 0) != 0) nodes[index].entry = true;
    if (address_taken.count(label) != 0) {
      nodes[index].entry = true;
      taken_nodes.push_back(index);
    }
  }

  for (size_t i = 0; i < nodes.size(); ++i) {
    CodeNode& node = nodes[i];
    const Transfer transfer = TransferOf(node.instruction);
    const bool falls = transfer == Transfer::Next || transfer == Transfer::Jump;
    if (falls && i + 1 < nodes.size() && nodes[i + 1].section == node.section) {
      node.successors.push_back(i + 1);
    }
    if (transfer == Transfer::Jump || transfer == Transfer::Branch) {
      const auto target = label_node.find(TargetOf(node.instruction));
      if (target != label_node.end() && target->second < nodes.size()) {
        node.successors.push_back(target->second);
      } else if (transfer == Transfer::Jump && target == label_node.end()) {
        const SourceLine& line = lines[node.line];
        throw TranslateError(line.number, line.text, "a conditional jump out of this file");
      }
    }
    if (transfer == Transfer::IndirectBranch) node.successors = taken_nodes;
  }
}

}  // namespace to8086
