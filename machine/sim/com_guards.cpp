// The emulated processor's guards of the program's memory: a write or an
// instruction past the end of the memory DOS gave, inside its segment.
#include <algorithm>
#include <string>

#include "machine/sim/com_cpu.h"
#include "machine/sim/harness_status.h"
#include "machine/sim/hex.h"
#include "machine/sim/pc_layout.h"

namespace sim {

namespace {

// A write that ends past the program's memory may start this far before its
// end (a doubleword of the 80386).
constexpr uint32_t kWidestWrite = 4;

}  // namespace

// The memory DOS gave the program, bytes from its PSP on. Past its end the
// segment is outside the program, as all memory outside the segment is:
// guards stop a write or an instruction there. (Guards, not Unicorn's page
// protection: the memory ends on any paragraph, and each change of
// protection has Unicorn copy and zero megabytes.) The PSP's word at
// offset 2 and the stack's zero word are DOS's (dos_loader.h).
void ComCpu::GiveMemory(uint32_t bytes, uint16_t below_top) {
  if (bytes == memory_ && below_top == stack_below_top_) return;
  memory_ = bytes;
  stack_below_top_ = below_top;
  const uint32_t end = std::min(bytes, kSegmentSize);
  start_ = loaded_;
  entry_stack_ = ComEntryStack(bytes, below_top);
  MarkMemory(start_.data(), bytes, entry_stack_);
  if (end == guarded_end_) return;
  // Unicorn looks for a code guard when it translates: what it translated
  // of the part guarded before or now is forgotten. (A write guard it asks
  // at each write.)
  const uint32_t from = std::min(end, guarded_end_);
  if (from < kSegmentSize) {
    Check(uc_ctl_remove_cache(uc_, kProgramBase + from, kProgramBase + kSegmentSize),
          "forget translated code");
  }
  guarded_end_ = end;
  for (uc_hook hook : guards_) Check(uc_hook_del(uc_, hook), "remove a guard");
  guards_.clear();
  if (end < kSegmentSize) {
    const uint64_t last = kProgramBase + kSegmentSize - 1;
    uc_hook hook;
    Check(uc_hook_add(uc_, &hook, UC_HOOK_MEM_WRITE, reinterpret_cast<void*>(OnWritePastEnd), this,
                      kProgramBase + end - (kWidestWrite - 1), last),
          "guard the program's memory");
    guards_.push_back(hook);
    Check(uc_hook_add(uc_, &hook, UC_HOOK_CODE, reinterpret_cast<void*>(OnRunPastEnd), this,
                      kProgramBase + end, last),
          "guard the program's memory");
    guards_.push_back(hook);
  }
}

bool ComCpu::InMemory(uint64_t linear) const {
  return linear >= kProgramBase && linear < kProgramBase + std::min(memory_, kSegmentSize);
}

// Where a stray access went, for its message.
std::string ComCpu::Outside(uint64_t linear) const {
  if (linear >= kProgramBase && linear < kProgramBase + kSegmentSize) {
    return "past the end of the program's memory (" + std::to_string(memory_) +
           " bytes from its PSP)";
  }
  return "outside the program's segment";
}

// The guards of the page the program's memory ends in.
void ComCpu::OnWritePastEnd(uc_engine* uc, uc_mem_type, uint64_t address, int size, int64_t,
                            void* self) {
  ComCpu& cpu = *static_cast<ComCpu*>(self);
  if (cpu.InMemory(address + size - 1)) return;
  cpu.bus_->Fail(kStatusStray, "write of " + std::to_string(size) + " bytes at linear " +
                                   LinearAddress(address) + " " + cpu.Outside(address) + ", at " +
                                   cpu.Here());
  uc_emu_stop(uc);
}

void ComCpu::OnRunPastEnd(uc_engine* uc, uint64_t address, uint32_t, void* self) {
  ComCpu& cpu = *static_cast<ComCpu*>(self);
  cpu.bus_->Fail(kStatusStray, "code run " + cpu.Outside(address) + ", at " + cpu.Here());
  uc_emu_stop(uc);
}

}  // namespace sim
