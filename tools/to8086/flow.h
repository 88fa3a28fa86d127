// Control flow of one assembly file: which instruction can follow which,
// the flags each point may still read (backwards), and the machine state
// each instruction starts from (forwards, met at labels). Labels that are
// not local (.L...) or whose address is taken are entries: nothing is known
// there.
#pragma once

#include <cstddef>
#include <vector>

#include "tools/to8086/machine_state.h"
#include "tools/to8086/msp430_source.h"

namespace to8086 {

struct CodeNode {
  size_t line;                 // index of its SourceLine
  Instruction instruction;     // normalized
  std::vector<size_t> merged;  // further lines it stands for (clrc before rrc)
  std::vector<size_t> successors;
  unsigned live_after = 0;  // flags read on some path after it
  MachineState before;
};

// Throws TranslateError for an instruction it does not know.
std::vector<CodeNode> AnalyseFlow(const std::vector<SourceLine>& lines);

// Whether a section directive switches to code.
bool IsCodeSection(const SourceLine& directive, bool current);

}  // namespace to8086
