#include <stdexcept>
#include <utility>

#include "tools/to8086/lower_instruction.h"
#include "tools/to8086/passes.h"

namespace to8086 {

namespace {

// Lowers the node from the state before it, keeping its code, and gives the
// state after it. What an instruction does to the machine state is known
// where its 8086 code is chosen, so the state comes from the lowering. A
// refusal waits for the final states (Lower reports it): until then the
// state after it is taken as unknown.
MachineState LowerFromBefore(CodeNode& node) {
  if (node.absorbed) {
    node.code.clear();
    node.refusal.clear();
    return node.before;
  }
  try {
    Lowered lowered = LowerInstruction(node.instruction, node.before, node.live_after, node.homes,
                                       node.high_live_after);
    node.code = std::move(lowered.code);
    node.refusal.clear();
    return lowered.after;
  } catch (const std::invalid_argument& e) {
    node.code.clear();
    node.refusal = e.what();
    return MachineState::Entry();
  }
}

}  // namespace

// Each pass over the nodes lowers every node reached from the state it has
// then; the pass that changes no state has lowered each from its final one,
// and that code is what the node keeps.
void FlagStates(std::vector<CodeNode>& nodes) {
  for (CodeNode& node : nodes) {
    if (node.entry) node.before = MachineState::Entry();
  }
  for (bool changed = true; changed;) {
    changed = false;
    for (CodeNode& node : nodes) {
      if (!node.before.reached) continue;
      const MachineState after = LowerFromBefore(node);
      for (size_t successor : node.successors) {
        CodeNode& next = nodes[successor];
        const MachineState met = next.entry ? MachineState::Entry() : Meet(next.before, after);
        if (met != next.before) {
          next.before = met;
          changed = true;
        }
      }
    }
  }
  for (CodeNode& node : nodes) {
    if (node.before.reached) continue;
    node.before = MachineState::Entry();
    LowerFromBefore(node);
  }
}

}  // namespace to8086
