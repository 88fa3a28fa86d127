#include "tools/to8086/flow.h"

#include <map>
#include <set>
#include <stdexcept>
#include <string>

#include "tools/to8086/lower.h"

namespace to8086 {

bool IsCodeSection(const SourceLine& line, bool current) {
  if (line.kind != SourceLine::Directive) return current;
  const std::string& name = line.name;
  if (name == ".text") return true;
  if (name == ".data" || name == ".bss") return false;
  if (name != ".section") return current;
  const std::string& args = line.arguments;
  const std::string section = args.substr(0, args.find(','));
  if (section.rfind(".text", 0) == 0 || section.rfind("\".text", 0) == 0) return true;
  const size_t quote = args.find('"', args.find(','));
  if (quote != std::string::npos && args.find(',') != std::string::npos) {
    const size_t end = args.find('"', quote + 1);
    return args.substr(quote + 1, end - quote - 1).find('x') != std::string::npos;
  }
  return false;
}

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

// The next code lines after line i as far as no label, directive or other
// kind of line comes between: what can be merged with it.
std::vector<size_t> FollowingCode(const std::vector<SourceLine>& lines, size_t i, size_t count) {
  std::vector<size_t> following;
  for (size_t j = i + 1; j < lines.size() && following.size() < count; ++j) {
    if (lines[j].kind == SourceLine::Blank) continue;
    if (lines[j].kind != SourceLine::Code) break;
    following.push_back(j);
  }
  return following;
}

bool IsRegister(const Operand& operand, int reg) {
  return operand.mode == Mode::Register && operand.reg == reg;
}

// clang reads one status bit as a number through the whole status register:
//   mov r2, rX / k times rra rX / and #1, rX   (bit k: C, Z or N)
//   mov #1, rY / bic r2, rY                    (not C)
// As "sbit #k, rX" and "notc rY" the 8086 code needs no status word at all.
// Turns instruction (on line i) into the merged form and returns the lines it
// also stands for; returns none when no idiom starts there.
std::vector<size_t> MergeStatusIdiom(const std::vector<SourceLine>& lines, size_t i,
                                     Instruction& instruction) {
  if (instruction.mnemonic != "mov" || instruction.width != Width::Word) return {};
  const Operand& src = instruction.operands[0];
  const Operand& dst = instruction.operands[1];
  if (dst.mode != Mode::Register || dst.reg < 4) return {};
  const int reg = dst.reg;
  const std::vector<size_t> next = FollowingCode(lines, i, 4);
  auto is = [&](size_t k, const char* mnemonic) {
    if (k >= next.size()) return false;
    const Instruction& ins = lines[next[k]].instruction;
    return ins.mnemonic == mnemonic && ins.width == Width::Word;
  };
  if (IsRegister(src, 2)) {
    size_t shifts = 0;
    while (shifts < 2 && is(shifts, "rra") &&
           IsRegister(lines[next[shifts]].instruction.operands[0], reg)) {
      ++shifts;
    }
    if (!is(shifts, "and")) return {};
    const auto& ops = lines[next[shifts]].instruction.operands;
    long one = 0;
    if (ops.size() != 2 || ops[0].mode != Mode::Immediate || !IntegerValue(ops[0].expr, one) ||
        one != 1 || !IsRegister(ops[1], reg)) {
      return {};
    }
    Operand bit;
    bit.mode = Mode::Immediate;
    bit.expr = std::to_string(shifts);
    instruction.mnemonic = "sbit";
    instruction.operands = {bit, dst};
    return std::vector<size_t>(next.begin(), next.begin() + static_cast<long>(shifts) + 1);
  }
  long one = 0;
  if (src.mode == Mode::Immediate && IntegerValue(src.expr, one) && one == 1 && is(0, "bic")) {
    const auto& ops = lines[next[0]].instruction.operands;
    if (ops.size() == 2 && IsRegister(ops[0], 2) && IsRegister(ops[1], reg)) {
      instruction.mnemonic = "notc";
      instruction.operands = {dst};
      return {next[0]};
    }
  }
  return {};
}

}  // namespace

std::vector<CodeNode> AnalyseFlow(const std::vector<SourceLine>& lines) {
  std::vector<CodeNode> nodes;
  std::map<std::string, size_t> label_node;  // code labels: the node they precede
  std::vector<std::string> pending;          // labels waiting for their node
  std::set<std::string> address_taken;
  std::set<size_t> entries;     // nodes that start a section or follow an entry label
  std::vector<int> section_of;  // per node: which run of code it belongs to
  int section = 0;
  bool code = false;
  bool section_start = true;

  std::set<size_t> consumed;  // lines a merged node stands for
  for (size_t i = 0; i < lines.size(); ++i) {
    if (consumed.count(i) != 0) continue;
    const SourceLine& line = lines[i];
    if (line.kind == SourceLine::Directive) {
      const bool was = code;
      code = IsCodeSection(line, code);
      if (line.name == ".section" || line.name == ".text" || line.name == ".data" ||
          line.name == ".bss" || was != code) {
        ++section;
        section_start = true;
      }
      for (const std::string& symbol : Symbols(line.arguments)) address_taken.insert(symbol);
      continue;
    }
    if (line.kind == SourceLine::Label) {
      if (code) pending.push_back(line.name);
      continue;
    }
    if (line.kind != SourceLine::Code) continue;
    if (!code) throw TranslateError(line.number, line.text, "an instruction outside code");
    CodeNode node;
    node.line = i;
    try {
      node.instruction = Normalize(line.instruction);
    } catch (const std::invalid_argument& e) {
      throw TranslateError(line.number, line.text, e.what());
    }
    const Transfer transfer = TransferOf(node.instruction);
    for (const Operand& operand : node.instruction.operands) {
      if (transfer == Transfer::Jump || transfer == Transfer::Branch) continue;
      for (const std::string& symbol : Symbols(operand.expr)) address_taken.insert(symbol);
    }
    // A status bit read as a number: see MergeStatusIdiom.
    std::vector<size_t> idiom = MergeStatusIdiom(lines, i, node.instruction);
    if (!idiom.empty()) {
      node.merged.assign(idiom.begin(), idiom.end());
      for (size_t merged_line : idiom) consumed.insert(merged_line);
    }
    // clrc followed at once by rrc is a logical shift right by one.
    if (node.instruction.mnemonic == "rrc" && pending.empty() && !nodes.empty() &&
        nodes.back().instruction.mnemonic == "clrc" && section_of.back() == section &&
        !section_start) {
      CodeNode& clrc = nodes.back();
      clrc.merged.push_back(clrc.line);
      clrc.line = i;
      clrc.instruction = node.instruction;
      clrc.instruction.mnemonic = "srl";
      continue;
    }
    const size_t index = nodes.size();
    for (const std::string& label : pending) {
      label_node[label] = index;
      if (label.rfind(".L", 0) != 0) entries.insert(index);
    }
    pending.clear();
    if (section_start) entries.insert(index);
    section_start = false;
    nodes.push_back(node);
    section_of.push_back(section);
  }
  for (const std::string& label : pending) label_node[label] = nodes.size();

  std::vector<size_t> taken_nodes;
  for (const auto& [label, index] : label_node) {
    if (address_taken.count(label) != 0 && index < nodes.size()) {
      entries.insert(index);
      taken_nodes.push_back(index);
    }
  }

  // Successors.
  for (size_t i = 0; i < nodes.size(); ++i) {
    CodeNode& node = nodes[i];
    const Transfer transfer = TransferOf(node.instruction);
    const bool falls = transfer == Transfer::Next || transfer == Transfer::Jump;
    if (falls && i + 1 < nodes.size() && section_of[i + 1] == section_of[i]) {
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

  // Flags live after each node, backwards to a fixed point.
  std::vector<unsigned> live_before(nodes.size(), 0);
  for (bool changed = true; changed;) {
    changed = false;
    for (size_t i = nodes.size(); i-- > 0;) {
      CodeNode& node = nodes[i];
      unsigned after = 0;
      for (size_t successor : node.successors) after |= live_before[successor];
      const unsigned before =
          FlagsRead(node.instruction) | (after & ~FlagsWritten(node.instruction));
      node.live_after = after;
      if (before != live_before[i]) {
        live_before[i] = before;
        changed = true;
      }
    }
  }

  // Machine states, forwards to a fixed point. Reasons to refuse an
  // instruction wait for the final states (translate.cpp lowers again).
  for (size_t entry : entries) nodes[entry].before = MachineState::Entry();
  for (bool changed = true; changed;) {
    changed = false;
    for (size_t i = 0; i < nodes.size(); ++i) {
      CodeNode& node = nodes[i];
      if (!node.before.reached) continue;
      MachineState after;
      try {
        after = Lower(node.instruction, node.before, node.live_after).after;
      } catch (const std::invalid_argument&) {
        after = MachineState::Entry();
      }
      for (size_t successor : node.successors) {
        const MachineState met = Meet(nodes[successor].before, after);
        const MachineState merged = entries.count(successor) ? MachineState::Entry() : met;
        if (merged != nodes[successor].before) {
          nodes[successor].before = merged;
          changed = true;
        }
      }
    }
  }
  // Code no path reaches is still translated, from nothing known.
  for (CodeNode& node : nodes) {
    if (!node.before.reached) node.before = MachineState::Entry();
  }
  return nodes;
}

}  // namespace to8086
