// The emulated processor: a DOS .COM run by Unicorn in real mode, in a
// megabyte laid out as DOS leaves it for a .COM (pc_layout.h). The vector
// table points at BIOS stubs; every INT the program issues is answered by
// its session, the same answers the host build gets. The program may write
// only in the memory DOS gave it (its segment at most), code runs only there
// and in the BIOS, and the program has a budget of code blocks: a stray
// write, a jump into the blue or a hang stops the run with a status of the
// harness's own.
//
// One ComCpu can run its program many times, for one session after another:
// what Unicorn translated stays, and only what a run changed is put back.
// A run can also keep checkpoints at calls the program makes, to be taken up
// again later from there (the fault tables run thousands of variants of one
// report that part at one call).
//
// com_cpu.cpp holds Unicorn, its hooks and the processor-model checks; the
// guards, the checkpoints and the count are each a file of their own
// (com_guards.cpp, com_checkpoints.cpp, com_count.cpp). What DOS builds for
// the program and how it calls the program's handlers belong to the
// simulated DOS (dos_loader.h, dos_handler_calls.h); the session is reached
// only through cpu.h, and com_run.h runs one against the other.
#pragma once

#include <unicorn/unicorn.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "machine/sim/cpu.h"
#include "machine/sim/dos_handler_calls.h"
#include "machine/sim/dos_loader.h"
#include "machine/sim/instruction_set.h"
#include "machine/sim/pc_state.h"
#include "machine/sim/run_options.h"

namespace sim {

class ComCpu : public Cpu {
 public:
  // image must be loadable (ComImageProblem empty); options gives the
  // processor, the command tail and the budget of every run.
  ComCpu(const std::vector<uint8_t>& image, const Options& options);
  ~ComCpu() override;
  ComCpu(const ComCpu&) = delete;
  ComCpu& operator=(const ComCpu&) = delete;

  // The machine as the program found it at one of its calls, before the
  // call was answered.
  struct Checkpoint {
    size_t call = 0;  // index in the call log
    uint8_t vector = 0;
    machine::Regs regs{};
    PcState pc;
    std::vector<uint8_t> segment;
    std::shared_ptr<uc_context> registers;
    uint64_t blocks = 0;
    bool fix_pushed_flags = false;
    uint32_t memory = 0;           // the program's memory, which segment's PSP and stack follow
    uint16_t stack_below_top = 0;  // and where DOS put SP in it
  };
  using CallFilter = std::function<bool(uint8_t vector, const machine::Regs& regs)>;

  // Runs the program from its start, answered by bus (the session), until
  // it ends or the bus stops it; keeps a checkpoint at every call keep picks.
  void Run(Bus& bus, const CallFilter& keep = nullptr);
  // Takes a run up again at a checkpoint of an earlier one; bus holds the
  // checkpoint's state and answers the call, on a machine that gives the
  // program the memory it had then.
  void Resume(Bus& bus, const Checkpoint& at);
  const std::vector<Checkpoint>& checkpoints() const { return checkpoints_; }

  // With Options::count_instructions, what the last run from the start ran:
  // every instruction once, and a string instruction with REP once more
  // for each iteration, as DOSBox charges them; and how deep below the top
  // of its memory (the segment's top at most) its stack went, handlers DOS
  // called included; and the same count for each offset of the program's
  // segment an instruction began at, for a profile by routine (tarnwick-sim
  // --profile).
  struct Count {
    uint64_t instructions = 0;
    uint32_t stack_bytes = 0;
    std::vector<uint64_t> at_offset;  // 64K entries once a run has counted
  };
  const Count& counted() const { return counted_; }

  const char* ProgramBytes(uint16_t segment, uint16_t offset, uint16_t count) override;
  HandlerReturn CallBreakHandler(FarPointer handler, const machine::Regs& regs) override;
  HandlerReturn CallCriticalHandler(FarPointer handler, uint16_t ax, uint16_t di,
                                    FarPointer device) override;
  std::string Location() const override;

 private:
  static void OnInterrupt(uc_engine* uc, uint32_t vector, void* self);
  static void OnBlock(uc_engine* uc, uint64_t address, uint32_t size, void* self);
  static void OnInstruction(uc_engine* uc, uint64_t address, uint32_t size, void* self);
  static void OnCount(uc_engine* uc, uint64_t address, uint32_t size, void* self);
  static bool OnBadAccess(uc_engine* uc, uc_mem_type type, uint64_t address, int size,
                          int64_t value, void* self);
  static uint64_t OnLowRead(uc_engine* uc, uint64_t offset, unsigned size, void* self);
  static void OnLowWrite(uc_engine* uc, uint64_t offset, unsigned size, uint64_t value, void* self);
  static void OnWritePastEnd(uc_engine* uc, uc_mem_type type, uint64_t address, int size,
                             int64_t value, void* self);
  static void OnRunPastEnd(uc_engine* uc, uint64_t address, uint32_t size, void* self);

  void Map();
  void GiveMemory(uint32_t bytes, uint16_t below_top);
  bool InMemory(uint64_t linear) const;
  std::string Outside(uint64_t linear) const;
  void PutSegment(const std::vector<uint8_t>& bytes);
  void RunFromCsIp();
  void Interrupt(uint8_t vector);
  void KeepCheckpoint(uint8_t vector, const machine::Regs& regs);
  HandlerReturn CallHandler(FarPointer handler, const HandlerCall& call);
  void Disturb(uint8_t vector);
  void Push(uint16_t word);
  uint16_t FlagsAsPushed() const;
  std::string Here() const;  // CS:IP now
  void Check(uc_err err, const char* what);
  machine::Regs ReadRegs() const;

  uint16_t Reg16(int reg) const;
  void SetReg16(int reg, uint16_t value);
  uint32_t Reg32(int reg) const;
  void SetReg32(int reg, uint32_t value);

  Processor cpu_;
  bool hostile_;
  uint64_t budget_;
  bool counting_;
  Count counted_;
  uc_engine* uc_ = nullptr;
  size_t image_size_;
  std::vector<uint8_t> loaded_;     // the program's segment as DOS loads it, but for the memory
  uint32_t memory_ = 0;             // bytes DOS gave the program, its PSP included
  uint16_t stack_below_top_ = 0;    // SP's place in a block under 64 KB
  uint32_t guarded_end_ = 0x10000;  // where the guards below stand
  std::vector<uc_hook> guards_;     // of the segment past the program's memory
  std::vector<uint8_t> start_;      // the program's segment as it starts with that memory
  uint16_t entry_stack_ = 0;        // SP as DOS starts it
  Bus* bus_ = nullptr;              // the PC of the run in progress
  CallFilter keep_;
  std::vector<Checkpoint> checkpoints_;
  int nesting_ = 0;  // handlers DOS is calling right now
  uint64_t blocks_ = 0;
  std::vector<char> bytes_;        // what ProgramBytes hands out
  FarPointer interrupt_at_;        // the INT instruction being answered
  bool fix_pushed_flags_ = false;  // the 8086's PUSHF just ran
};

}  // namespace sim
