// The emulated processor's checkpoints: the machine as the program found it
// at one of its calls, kept during a run and taken up again in another, and
// the program's segment put back between runs.
#include <stdexcept>
#include <string>

#include "machine/sim/com_cpu.h"
#include "machine/sim/pc_layout.h"

namespace sim {

// Puts the program's segment back to bytes, writing only what differs and
// dropping what Unicorn translated from the bytes it overwrites (it does
// not notice writes from outside the processor).
void ComCpu::PutSegment(const std::vector<uint8_t>& bytes) {
  const uint64_t base = kProgramBase;
  std::vector<uint8_t> now(kSegmentSize);
  Check(uc_mem_read(uc_, base, now.data(), now.size()), "read the program");
  constexpr size_t kGap = 32;  // differences this close are put back in one go
  size_t at = 0;
  while (at < kSegmentSize) {
    if (now[at] == bytes[at]) {
      ++at;
      continue;
    }
    size_t end = at + 1;
    for (size_t same = 0; end < kSegmentSize && same < kGap; ++end) {
      same = now[end] == bytes[end] ? same + 1 : 0;
    }
    Check(uc_mem_write(uc_, base + at, &bytes[at], end - at), "restore the program");
    Check(uc_ctl_remove_cache(uc_, base + at, base + end), "forget translated code");
    at = end;
  }
}

void ComCpu::Resume(Bus& bus, const Checkpoint& at) {
  if (bus.machine().program_memory != at.memory) {
    throw std::logic_error("a checkpoint kept with " + std::to_string(at.memory) +
                           " bytes of program memory taken up again with " +
                           std::to_string(bus.machine().program_memory));
  }
  if (bus.machine().habits.com_stack_below_top != at.stack_below_top) {
    throw std::logic_error("a checkpoint kept with the stack " +
                           std::to_string(at.stack_below_top) +
                           " bytes below the top taken up again with it " +
                           std::to_string(bus.machine().habits.com_stack_below_top));
  }
  bus_ = &bus;
  keep_ = nullptr;
  GiveMemory(at.memory, at.stack_below_top);
  PutSegment(at.segment);
  Check(uc_context_restore(uc_, at.registers.get()), "restore the registers");
  blocks_ = at.blocks;
  fix_pushed_flags_ = at.fix_pushed_flags;
  nesting_ = 0;
  Interrupt(at.vector);
  if (!bus.ended()) RunFromCsIp();
}

// The program at a call, before the session answers it.
void ComCpu::KeepCheckpoint(uint8_t vector, const machine::Regs& regs) {
  if (!keep_(vector, regs)) return;
  Checkpoint at;
  at.call = bus_->call_count();
  at.vector = vector;
  at.regs = regs;
  at.pc = bus_->Save();
  at.segment.resize(kSegmentSize);
  Check(uc_mem_read(uc_, kProgramBase, at.segment.data(), kSegmentSize), "keep the program");
  uc_context* registers = nullptr;
  Check(uc_context_alloc(uc_, &registers), "keep the registers");
  at.registers.reset(registers, uc_context_free);
  Check(uc_context_save(uc_, registers), "keep the registers");
  at.blocks = blocks_;
  at.fix_pushed_flags = fix_pushed_flags_;
  at.memory = memory_;
  at.stack_below_top = stack_below_top_;
  checkpoints_.push_back(std::move(at));
}

}  // namespace sim
