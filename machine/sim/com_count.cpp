// The emulated processor's count of what a run ran, for make bench and
// tarnwick-sim --profile: instructions, and how deep the stack went.
#include <algorithm>

#include "machine/sim/com_cpu.h"
#include "machine/sim/pc_layout.h"

namespace sim {

// Unicorn translates a string instruction with REP as one iteration that
// jumps back to the instruction, so the hook sees it once for each
// iteration and once more when CX has run out: the instruction and its
// iterations, as DOSBox charges them. (One that stops at a difference, REPE
// or REPNE, leaves without coming back: one fewer.)
void ComCpu::OnCount(uc_engine*, uint64_t address, uint32_t, void* self) {
  ComCpu& cpu = *static_cast<ComCpu*>(self);
  ++cpu.counted_.instructions;
  const uint64_t offset = address - kProgramBase;
  if (address >= kProgramBase && offset < cpu.counted_.at_offset.size()) {
    ++cpu.counted_.at_offset[offset];
  }
  // SP 0 stands for the segment's top; SP above the top (as DOS may leave
  // it before the program moves it) is no depth.
  const uint16_t at = cpu.Reg16(UC_X86_REG_SP);
  const uint32_t sp = at == 0 ? kSegmentSize : at;
  const uint32_t top = std::min(cpu.memory_, kSegmentSize);
  if (sp <= top && top - sp > cpu.counted_.stack_bytes) cpu.counted_.stack_bytes = top - sp;
}

}  // namespace sim
