#include "tools/to8086/instruction_effects.h"
#include "tools/to8086/passes.h"

namespace to8086 {

void Liveness(std::vector<CodeNode>& nodes) {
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
}

}  // namespace to8086
