#include "tools/to8086/instruction_effects.h"
#include "tools/to8086/passes.h"

namespace to8086 {

namespace {

// Whether control may go on from the node to code outside the nodes'
// view: a return, a branch through a register or to a label not in the
// file, or a fall past the end of its section. Whatever is there may read
// any register whole.
bool Leaves(const std::vector<CodeNode>& nodes, size_t i) {
  const CodeNode& node = nodes[i];
  switch (TransferOf(node.instruction)) {
    case Transfer::Return:
    case Transfer::IndirectBranch:
      return true;
    case Transfer::Branch:
      return node.successors.empty();
    case Transfer::Next:
    case Transfer::Jump:
      return i + 1 == nodes.size() || nodes[i + 1].section != node.section;
  }
  return true;
}

}  // namespace

void Liveness(std::vector<CodeNode>& nodes) {
  std::vector<unsigned> live_before(nodes.size(), 0);
  std::vector<unsigned> high_before(nodes.size(), 0);
  std::vector<unsigned> registers_before(nodes.size(), 0);
  for (bool changed = true; changed;) {
    changed = false;
    for (size_t i = nodes.size(); i-- > 0;) {
      CodeNode& node = nodes[i];
      unsigned after = 0;
      const bool leaves = Leaves(nodes, i);
      unsigned high_after = leaves ? kAllRegisters : 0;
      unsigned registers_after = leaves ? kAllRegisters : 0;
      for (size_t successor : node.successors) {
        after |= live_before[successor];
        high_after |= high_before[successor];
        registers_after |= registers_before[successor];
      }
      const unsigned before =
          FlagsRead(node.instruction) | (after & ~FlagsWritten(node.instruction));
      const unsigned high =
          HighBytesRead(node.instruction) | (high_after & ~HighBytesWritten(node.instruction));
      const unsigned registers =
          RegistersRead(node.instruction) | (registers_after & ~RegistersWritten(node.instruction));
      node.live_after = after;
      node.high_live_after = high_after;
      node.registers_live_after = registers_after;
      if (before != live_before[i] || high != high_before[i] || registers != registers_before[i]) {
        live_before[i] = before;
        high_before[i] = high;
        registers_before[i] = registers;
        changed = true;
      }
    }
  }
}

}  // namespace to8086
