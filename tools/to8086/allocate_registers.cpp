#include <algorithm>
#include <map>
#include <vector>

#include "tools/to8086/passes.h"

namespace to8086 {

namespace {

// Whether an operand is in memory wherever its routine keeps the
// callee-saved registers: the register modes of the registers that are
// always in memory, and every memory operand.
bool InMemory(const Operand& operand) {
  if (operand.mode == Mode::Register) {
    return !IsCalleeSaved(operand.reg) && HomeOf(operand.reg).kind == RegisterHome::Memory;
  }
  return operand.mode != Mode::Immediate;
}

// An 8086 instruction saved weighs as much as this many bytes saved: a
// report's time goes by the instructions run, and bytes decide between
// homes that run alike.
constexpr int kInstruction = 6;

// How much an operand of ins gains from its register living in an 8086
// register rather than a word of memory. A word operand saves the two bytes
// of a memory operand, and an instruction where the other operand is in
// memory too (the trip through AX); an address saves loading BP with it
// (four bytes). A byte operand loses an instruction: SI and DI have no byte
// half, so their bytes go through AL, where a word of memory has its own.
int Weight(const Instruction& ins, size_t index) {
  const Operand& operand = ins.operands[index];
  const bool other_in_memory = ins.operands.size() == 2 && InMemory(ins.operands[1 - index]);
  switch (operand.mode) {
    case Mode::Register:
      if (ins.width == Width::Byte) return -kInstruction;
      return other_in_memory ? kInstruction + 2 : 2;
    case Mode::Indexed:
    case Mode::Indirect:
    case Mode::IndirectIncrement:
      return kInstruction + 4;
    case Mode::Immediate:
    case Mode::Absolute:
    case Mode::Symbolic:
      break;
  }
  return 0;
}

// How many times more an instruction inside a loop counts than one outside,
// for each loop around it (at most two).
constexpr int kLoopFactor = 8;

// The homes for one routine, from its callee-saved registers' weights: the
// heaviest take the callee-saved homes that are 8086 registers; a register
// there already stays unless one in memory weighs more.
RegisterMap Allocate(const std::map<int, int>& weight) {
  std::vector<int> registers;
  for (int number = 0; number < 16; ++number) {
    if (IsCalleeSaved(number)) registers.push_back(number);
  }
  auto in_cpu = [](int number) { return HomeOf(number).kind == RegisterHome::Cpu; };
  auto weight_of = [&](int number) {
    const auto found = weight.find(number);
    return found == weight.end() ? 0 : found->second;
  };
  std::stable_sort(registers.begin(), registers.end(), [&](int a, int b) {
    if (weight_of(a) != weight_of(b)) return weight_of(a) > weight_of(b);
    return in_cpu(a) && !in_cpu(b);
  });
  const size_t seats =
      static_cast<size_t>(std::count_if(registers.begin(), registers.end(), in_cpu));
  std::vector<int> coming, going;
  for (size_t i = 0; i < registers.size(); ++i) {
    const bool wins = i < seats;
    if (wins && !in_cpu(registers[i])) coming.push_back(registers[i]);
    if (!wins && in_cpu(registers[i])) going.push_back(registers[i]);
  }
  RegisterMap homes;
  for (size_t i = 0; i < coming.size(); ++i) homes.Trade(coming[i], going[i]);
  return homes;
}

}  // namespace

void AllocateRegisters(const std::vector<SourceLine>& lines,
                       const std::vector<LineSection>& sections, std::vector<CodeNode>& nodes) {
  // Only a routine clang compiled follows the calling convention throughout;
  // code of any other shape may take or leave values in any register.
  std::map<int, int> routines;
  for (size_t i = 0; i < lines.size(); ++i) {
    const SourceLine& line = lines[i];
    if (line.kind == SourceLine::Directive && line.name == ".type" &&
        line.arguments.find("@function") != std::string::npos && sections[i].code) {
      ++routines[sections[i].number];
    }
  }
  // A loop is the nodes from a jump's target back to the jump.
  std::vector<int> loops(nodes.size(), 0);
  for (size_t i = 0; i < nodes.size(); ++i) {
    for (size_t successor : nodes[i].successors) {
      if (successor > i || nodes[successor].section != nodes[i].section) continue;
      for (size_t j = successor; j <= i; ++j) ++loops[j];
    }
  }
  std::map<int, std::map<int, int>> weights;
  for (size_t i = 0; i < nodes.size(); ++i) {
    const CodeNode& node = nodes[i];
    if (node.absorbed) continue;
    const int factor = loops[i] == 0 ? 1 : loops[i] == 1 ? kLoopFactor : kLoopFactor * kLoopFactor;
    std::map<int, int>& weight = weights[node.section];
    for (size_t k = 0; k < node.instruction.operands.size(); ++k) {
      const int reg = node.instruction.operands[k].reg;
      if (IsCalleeSaved(reg)) weight[reg] += factor * Weight(node.instruction, k);
    }
  }
  std::map<int, RegisterMap> homes;
  for (const auto& [section, weight] : weights) {
    const auto found = routines.find(section);
    if (found != routines.end() && found->second == 1) homes[section] = Allocate(weight);
  }
  for (CodeNode& node : nodes) {
    const auto found = homes.find(node.section);
    node.homes = found == homes.end() ? RegisterMap() : found->second;
  }
}

}  // namespace to8086
