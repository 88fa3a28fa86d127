// The emulated processor: a DOS .COM run by Unicorn in real mode, in a
// megabyte laid out as DOS leaves it for a .COM (pc_layout.h). The vector
// table points at BIOS stubs; every INT the program issues is answered by
// its session, the same answers the host build gets. Memory outside the
// program's segment is read-only, code runs only there and in the BIOS, and
// the program has a budget of code blocks: a stray write, a jump into the
// blue or a hang stops the run with a status of the harness's own.
#pragma once

#include <unicorn/unicorn.h>

#include <cstdint>
#include <string>
#include <vector>

#include "machine/sim/cpu.h"
#include "machine/sim/instruction_set.h"

namespace sim {

class Session;

// Why a .COM image cannot be run at all.
std::string ComImageProblem(const std::vector<uint8_t>& image);

class ComCpu : public Cpu {
 public:
  // image must be loadable (ComImageProblem empty).
  ComCpu(Session& session, const std::vector<uint8_t>& image);
  ~ComCpu() override;
  ComCpu(const ComCpu&) = delete;
  ComCpu& operator=(const ComCpu&) = delete;

  // Runs the program until it ends or the session stops it.
  void Run();

  const char* ProgramBytes(uint16_t segment, uint16_t offset, uint16_t count) override;
  HandlerReturn CallBreakHandler(FarPointer handler, const machine::Regs& regs) override;
  HandlerReturn CallCriticalHandler(FarPointer handler, uint16_t ax, uint16_t di,
                                    FarPointer device) override;
  std::string Location() const override;

 private:
  static void OnInterrupt(uc_engine* uc, uint32_t vector, void* self);
  static void OnBlock(uc_engine* uc, uint64_t address, uint32_t size, void* self);
  static void OnInstruction(uc_engine* uc, uint64_t address, uint32_t size, void* self);
  static bool OnBadAccess(uc_engine* uc, uc_mem_type type, uint64_t address, int size,
                          int64_t value, void* self);
  static uint64_t OnLowRead(uc_engine* uc, uint64_t offset, unsigned size, void* self);
  static void OnLowWrite(uc_engine* uc, uint64_t offset, unsigned size, uint64_t value, void* self);

  void Map();
  void Load(const std::vector<uint8_t>& image);
  void Interrupt(uint8_t vector);
  HandlerReturn CallHandler(FarPointer handler, const std::vector<uint16_t>& frame,
                            const machine::Regs& regs, uint16_t ds, uint16_t bp);
  void Disturb(uint8_t vector);
  void Push(uint16_t word);
  uint16_t FlagsAsPushed() const;
  std::string Here() const;  // CS:IP now
  void Check(uc_err err, const char* what);

  uint16_t Reg16(int reg) const;
  void SetReg16(int reg, uint16_t value);
  uint32_t Reg32(int reg) const;
  void SetReg32(int reg, uint32_t value);

  Session& session_;
  uc_engine* uc_ = nullptr;
  std::vector<uc_hook> hooks_;
  uint64_t blocks_ = 0;
  std::vector<char> bytes_;        // what ProgramBytes hands out
  FarPointer interrupt_at_;        // the INT instruction being answered
  bool fix_pushed_flags_ = false;  // the 8086's PUSHF just ran
};

}  // namespace sim
