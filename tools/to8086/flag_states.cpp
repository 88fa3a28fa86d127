#include <stdexcept>

#include "tools/to8086/lower_instruction.h"
#include "tools/to8086/passes.h"

namespace to8086 {

// What an instruction does to the machine state is known where its 8086
// code is chosen, so this pass lowers each instruction for the state after
// it and leaves the code to Lower. A refusal waits for the final states:
// until then the state after it is taken as unknown.
void FlagStates(std::vector<CodeNode>& nodes) {
  for (CodeNode& node : nodes) {
    if (node.entry) node.before = MachineState::Entry();
  }
  for (bool changed = true; changed;) {
    changed = false;
    for (CodeNode& node : nodes) {
      if (!node.before.reached) continue;
      MachineState after;
      try {
        after = LowerInstruction(node.instruction, node.before, node.live_after).after;
      } catch (const std::invalid_argument&) {
        after = MachineState::Entry();
      }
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
    if (!node.before.reached) node.before = MachineState::Entry();
  }
}

}  // namespace to8086
