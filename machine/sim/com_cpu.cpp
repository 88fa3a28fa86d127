#include "machine/sim/com_cpu.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <stdexcept>

#include "machine/sim/dos_handler_calls.h"
#include "machine/sim/harness_status.h"
#include "machine/sim/hex.h"
#include "machine/sim/pc_layout.h"
#include "machine/sim/run_options.h"
#include "machine/sim/words.h"

namespace sim {

namespace {

constexpr uint32_t kMegabyte = 0x100000;
constexpr uint32_t kPage = 0x1000;
static_assert(Linear({kTopOfMemory, 0}) - kProgramBase == kProgramMemoryDefault,
              "by default the program has all memory from its PSP up to 640 KB");
// Never reached: the run ends through the bus.
constexpr uint64_t kNoEnd = 2 * kMegabyte;

constexpr uint32_t kInterruptEnable = 0x0200;
constexpr uint32_t kVectorTableSize = 0x400;
constexpr uint32_t kDirection = 0x0400;
constexpr uint32_t kTrap = 0x0100;

const char* ExceptionName(uint8_t vector) {
  switch (vector) {
    case 0:
      return "divide error";
    case 1:
      return "single step";
    case 3:
      return "breakpoint";
    case 4:
      return "overflow";
    case 5:
      return "bound range";
    case 6:
      return "invalid opcode";
    case 7:
      return "no coprocessor";
  }
  return "interrupt without an INT";
}

}  // namespace

ComCpu::ComCpu(const std::vector<uint8_t>& image, const Options& options)
    : cpu_(options.cpu),
      hostile_(options.hostile),
      budget_(options.budget),
      counting_(options.count_instructions),
      image_size_(image.size()) {
  if (const std::string problem = ComImageProblem(image); !problem.empty()) {
    throw std::invalid_argument(problem);
  }
  if (options.tail.size() > kLongestTail) throw std::invalid_argument("command tail too long");
  Check(uc_open(UC_ARCH_X86, UC_MODE_16, &uc_), "open the emulator");
  Map();

  // BIOS: the stub of vector n is INT n; RETF 2 (RETF 2 keeps the flags
  // the answer set); DOS's calls of handlers return to a HLT, never run.
  std::vector<uint8_t> bios(256 * kStubSize + 1);
  for (unsigned vector = 0; vector < 256; ++vector) {
    const uint8_t stub[] = {0xCD, static_cast<uint8_t>(vector), 0xCA, 0x02, 0x00};
    std::memcpy(&bios[vector * kStubSize], stub, sizeof stub);
  }
  bios.back() = 0xF4;
  Check(uc_mem_write(uc_, Linear(VectorStub(0)), bios.data(), bios.size()), "write the BIOS");

  // DOS's own data that the program may be shown (dos_loader.h).
  Check(uc_mem_write(uc_, Linear(kBlockDevice), kBlockDeviceHeader, sizeof kBlockDeviceHeader),
        "write DOS");
  Check(uc_mem_write(uc_, Linear({kEnvironmentSegment, 0}), kEnvironment, sizeof kEnvironment),
        "write the environment");

  loaded_.assign(kSegmentSize, kLeftOverByte);
  std::fill_n(loaded_.begin(), kEntry, uint8_t{0});
  BuildPsp(loaded_.data(), options.tail);
  std::memcpy(&loaded_[kEntry], image.data(), image.size());
  GiveMemory(kProgramMemoryDefault, kComStackBelowTop);
  Check(uc_mem_write(uc_, kProgramBase, start_.data(), start_.size()), "load the program");
}

ComCpu::~ComCpu() {
  uc_close(uc_);
}

void ComCpu::Check(uc_err err, const char* what) {
  if (err != UC_ERR_OK) {
    throw std::runtime_error(std::string("cannot ") + what + ": " + uc_strerror(err));
  }
}

// The first page (vector table, BIOS data area) is read through the
// session, the way the host build reads it; below the program DOS, above
// it free memory and adapters, all read-only; the BIOS stubs on top.
void ComCpu::Map() {
  Check(uc_mmio_map(uc_, 0, kPage, OnLowRead, this, OnLowWrite, this), "map the first page");
  const uint32_t program = kProgramBase;
  const uint32_t bios = Linear({kBiosSegment, 0});
  Check(uc_mem_map(uc_, kPage, program - kPage, UC_PROT_READ), "map DOS");
  Check(uc_mem_map(uc_, program, kSegmentSize, UC_PROT_ALL), "map the program");
  Check(uc_mem_map(uc_, program + kSegmentSize, bios - program - kSegmentSize, UC_PROT_READ),
        "map free memory");
  Check(uc_mem_map(uc_, bios, kMegabyte - bios, UC_PROT_READ | UC_PROT_EXEC), "map the BIOS");

  uc_hook hook;
  Check(uc_hook_add(uc_, &hook, UC_HOOK_INTR, reinterpret_cast<void*>(OnInterrupt), this, 1, 0),
        "hook interrupts");
  Check(uc_hook_add(uc_, &hook, UC_HOOK_MEM_INVALID, reinterpret_cast<void*>(OnBadAccess), this, 1,
                    0),
        "hook bad accesses");
  Check(uc_hook_add(uc_, &hook, UC_HOOK_BLOCK, reinterpret_cast<void*>(OnBlock), this, 1, 0),
        "hook blocks");
  if (cpu_ != Processor::k386) {
    Check(uc_hook_add(uc_, &hook, UC_HOOK_CODE, reinterpret_cast<void*>(OnInstruction), this, 1, 0),
          "hook instructions");
  }
  if (counting_) {
    Check(uc_hook_add(uc_, &hook, UC_HOOK_CODE, reinterpret_cast<void*>(OnCount), this, 1, 0),
          "hook instructions");
  }
}

void ComCpu::Run(Bus& bus, const CallFilter& keep) {
  bus_ = &bus;
  keep_ = keep;
  checkpoints_.clear();
  const uint32_t memory = bus.machine().program_memory;
  const uint16_t below_top = bus.machine().habits.com_stack_below_top;
  if (const std::string problem = LoadProblem(memory, image_size_, below_top); !problem.empty()) {
    bus.Fail(kStatusUsage, problem);
    return;
  }
  GiveMemory(memory, below_top);
  PutSegment(start_);
  for (int reg : {UC_X86_REG_CS, UC_X86_REG_DS, UC_X86_REG_ES, UC_X86_REG_SS}) {
    SetReg16(reg, kProgramSegment);
  }
  const ComStart start = ComStartRegisters(entry_stack_);
  const std::pair<int, uint32_t> registers[] = {
      {UC_X86_REG_EAX, start.ax}, {UC_X86_REG_EBX, start.bx}, {UC_X86_REG_ECX, start.cx},
      {UC_X86_REG_EDX, start.dx}, {UC_X86_REG_ESI, start.si}, {UC_X86_REG_EDI, start.di},
      {UC_X86_REG_EBP, start.bp}, {UC_X86_REG_ESP, start.sp}, {UC_X86_REG_EFLAGS, start.flags},
      {UC_X86_REG_EIP, start.ip}};
  for (const auto& [reg, value] : registers) SetReg32(reg, value);
  blocks_ = 0;
  fix_pushed_flags_ = false;
  nesting_ = 0;
  counted_ = Count{};
  if (counting_) counted_.at_offset.assign(kSegmentSize, 0);
  RunFromCsIp();
  keep_ = nullptr;
}

// On from CS:IP until the program ends or the session stops it.
void ComCpu::RunFromCsIp() {
  const uint64_t from = Linear({Reg16(UC_X86_REG_CS), Reg16(UC_X86_REG_IP)});
  const uc_err err = uc_emu_start(uc_, from, kNoEnd, 0, 0);
  if (bus_->ended()) return;
  if (err == UC_ERR_INSN_INVALID) {
    bus_->Fail(kStatusProcessorFault, "invalid instruction at " + Here());
  } else if (err != UC_ERR_OK) {
    bus_->Fail(kStatusProcessorFault, std::string(uc_strerror(err)) + " at " + Here());
  } else {
    bus_->Fail(kStatusProcessorFault, "the processor halted at " + Here());
  }
}

void ComCpu::OnInterrupt(uc_engine* uc, uint32_t vector, void* self) {
  ComCpu& cpu = *static_cast<ComCpu*>(self);
  cpu.Interrupt(static_cast<uint8_t>(vector));
  if (cpu.bus_->ended()) uc_emu_stop(uc);
}

// The INT has run as far as the processor is concerned (IP is past it,
// nothing pushed); the session answers it in the registers.
void ComCpu::Interrupt(uint8_t vector) {
  interrupt_at_ = {Reg16(UC_X86_REG_CS), static_cast<uint16_t>(Reg16(UC_X86_REG_IP) - 2)};
  // An INT leaves IP past its two bytes; a processor exception leaves it at
  // the instruction that failed.
  uint8_t instruction[2] = {};
  uc_mem_read(uc_, Linear(interrupt_at_), instruction, 2);
  if (instruction[0] != 0xCD || instruction[1] != vector) {
    bus_->Fail(kStatusProcessorFault, "processor exception " + Hex2(vector) + "h (" +
                                          ExceptionName(vector) + ") at " + Here());
    return;
  }
  // A vector the program set leads to its own handler, as on a real
  // processor; the stub's own INT (a handler chaining to the old vector)
  // is the BIOS's or DOS's to answer.
  const FarPointer handler = bus_->Vector(vector);
  const bool own_handler = handler != VectorStub(vector) && interrupt_at_ != VectorStub(vector);
  if (keep_ && nesting_ == 0 && !own_handler) KeepCheckpoint(vector, ReadRegs());
  if (own_handler) {
    Push(FlagsAsPushed());
    Push(interrupt_at_.segment);
    Push(static_cast<uint16_t>(interrupt_at_.offset + 2));
    SetReg32(UC_X86_REG_EFLAGS, Reg32(UC_X86_REG_EFLAGS) & ~(kInterruptEnable | kTrap));
    SetReg16(UC_X86_REG_CS, handler.segment);
    SetReg16(UC_X86_REG_IP, handler.offset);
    return;
  }
  machine::Regs r = ReadRegs();
  bus_->Interrupt(vector, r, Reg16(UC_X86_REG_DS));
  if (bus_->ended()) return;
  const std::pair<int, uint16_t> answer[] = {
      {UC_X86_REG_AX, r.ax}, {UC_X86_REG_BX, r.bx}, {UC_X86_REG_CX, r.cx}, {UC_X86_REG_DX, r.dx},
      {UC_X86_REG_SI, r.si}, {UC_X86_REG_DI, r.di}, {UC_X86_REG_ES, r.es}};
  for (const auto& [reg, value] : answer) SetReg16(reg, value);
  const uint32_t flags = Reg32(UC_X86_REG_EFLAGS);
  SetReg32(UC_X86_REG_EFLAGS,
           (flags & ~uint32_t{machine::kCarryFlag}) | (r.flags & machine::kCarryFlag));
  if (hostile_) Disturb(vector);
}

// What a hostile machine also leaves behind on a processor with 32-bit
// registers: BP and the high halves changed (ESP's alone is left, as no
// real-mode code touches it), the direction flag set, and interrupts off
// after INT 13h, as some BIOSes return.
void ComCpu::Disturb(uint8_t vector) {
  const uint32_t noise = 0xB00Fu + 0x1357u * static_cast<uint32_t>(bus_->call_count());
  for (int reg : {UC_X86_REG_EAX, UC_X86_REG_EBX, UC_X86_REG_ECX, UC_X86_REG_EDX, UC_X86_REG_ESI,
                  UC_X86_REG_EDI, UC_X86_REG_EBP}) {
    SetReg32(reg, (Reg32(reg) & 0xFFFF) | (noise << 16));
  }
  SetReg16(UC_X86_REG_BP, static_cast<uint16_t>(noise ^ 0xBEEF));
  uint32_t flags = Reg32(UC_X86_REG_EFLAGS) | kDirection;
  if (vector == 0x13) flags &= ~kInterruptEnable;
  SetReg32(UC_X86_REG_EFLAGS, flags);
}

const char* ComCpu::ProgramBytes(uint16_t segment, uint16_t offset, uint16_t count) {
  bytes_.assign(count + size_t{1}, 0);
  const uint64_t linear = Linear({segment, offset});
  if (count > 0 && uc_mem_read(uc_, linear, bytes_.data(), count) != UC_ERR_OK) {
    bus_->Fail(kStatusStray,
               "DOS was given memory that is not there, " + Address(segment, offset) + Location());
  }
  return bytes_.data();
}

// A handler called as DOS calls it (dos_handler_calls.h): INT 21h's own
// return frame first (the processor did not push it when the session took
// the INT), then what DOS puts on the stack, then the frame of DOS's INT to
// the handler, which returns to kHandlerReturn where the nested run stops.
// Afterwards the program's registers and stack are as they were at its INT
// 21h.
HandlerReturn ComCpu::CallHandler(FarPointer handler, const HandlerCall& call) {
  uc_context* context = nullptr;
  Check(uc_context_alloc(uc_, &context), "keep the registers");
  const std::unique_ptr<uc_context, uc_err (*)(uc_context*)> saved(context, uc_context_free);
  Check(uc_context_save(uc_, saved.get()), "keep the registers");
  const FarPointer back_to = interrupt_at_;
  const uint16_t flags = FlagsAsPushed();

  Push(flags);
  Push(interrupt_at_.segment);
  Push(static_cast<uint16_t>(interrupt_at_.offset + 2));
  for (uint16_t word : call.frame) Push(word);
  Push(flags);
  Push(kHandlerReturn.segment);
  Push(kHandlerReturn.offset);
  const uint16_t entry_sp = Reg16(UC_X86_REG_SP);

  const machine::Regs& regs = call.regs;
  const std::pair<int, uint16_t> entry[] = {
      {UC_X86_REG_AX, regs.ax},        {UC_X86_REG_BX, regs.bx}, {UC_X86_REG_CX, regs.cx},
      {UC_X86_REG_DX, regs.dx},        {UC_X86_REG_SI, regs.si}, {UC_X86_REG_DI, regs.di},
      {UC_X86_REG_ES, regs.es},        {UC_X86_REG_DS, call.ds}, {UC_X86_REG_BP, call.bp},
      {UC_X86_REG_CS, handler.segment}};
  for (const auto& [reg, value] : entry) SetReg16(reg, value);
  // Entered as an INT enters: interrupts and single steps off, carry clear.
  SetReg32(UC_X86_REG_EFLAGS,
           Reg32(UC_X86_REG_EFLAGS) & ~(kInterruptEnable | kTrap | machine::kCarryFlag));

  ++nesting_;
  const uc_err err = uc_emu_start(uc_, Linear(handler), Linear(kHandlerReturn), 0, 0);
  --nesting_;
  HandlerReturn back;
  const bool returned = Reg16(UC_X86_REG_CS) == kHandlerReturn.segment &&
                        Reg16(UC_X86_REG_IP) == kHandlerReturn.offset;
  if (!bus_->ended() && (err != UC_ERR_OK || !returned)) {
    bus_->Fail(kStatusProcessorFault, "the handler at " + Address(handler.segment, handler.offset) +
                                          " stopped at " + Here() + " without returning");
  }
  const uint16_t sp = Reg16(UC_X86_REG_SP);
  if (!bus_->ended() && sp != entry_sp + 6 && sp != entry_sp + 4) {
    bus_->Fail(kStatusUnexpected, "the handler at " + Address(handler.segment, handler.offset) +
                                      " returned with SP " + std::to_string(sp - entry_sp) +
                                      " bytes from where DOS left it");
  }
  back.flags_left = sp == entry_sp + 4;
  back.regs = ReadRegs();
  Check(uc_context_restore(uc_, saved.get()), "restore the registers");
  interrupt_at_ = back_to;
  return back;
}

HandlerReturn ComCpu::CallBreakHandler(FarPointer handler, const machine::Regs& regs) {
  return CallHandler(handler, BreakHandlerCall(regs, Reg16(UC_X86_REG_DS), Reg16(UC_X86_REG_BP)));
}

HandlerReturn ComCpu::CallCriticalHandler(FarPointer handler, uint16_t ax, uint16_t di,
                                          FarPointer device) {
  return CallHandler(handler, CriticalHandlerCall(ReadRegs(), Reg16(UC_X86_REG_DS),
                                                  Reg16(UC_X86_REG_BP), ax, di, device));
}

machine::Regs ComCpu::ReadRegs() const {
  return machine::Regs{Reg16(UC_X86_REG_AX), Reg16(UC_X86_REG_BX),
                       Reg16(UC_X86_REG_CX), Reg16(UC_X86_REG_DX),
                       Reg16(UC_X86_REG_SI), Reg16(UC_X86_REG_DI),
                       Reg16(UC_X86_REG_ES), static_cast<uint16_t>(Reg32(UC_X86_REG_EFLAGS))};
}

std::string ComCpu::Location() const {
  return " at " + Address(interrupt_at_.segment, interrupt_at_.offset);
}

std::string ComCpu::Here() const {
  return Address(Reg16(UC_X86_REG_CS), Reg16(UC_X86_REG_IP));
}

void ComCpu::Push(uint16_t word) {
  const uint16_t sp = static_cast<uint16_t>(Reg16(UC_X86_REG_SP) - 2);
  SetReg16(UC_X86_REG_SP, sp);
  uint8_t bytes[2];
  PutWord(bytes, word);
  const uint64_t at = Linear({Reg16(UC_X86_REG_SS), sp});
  if (!InMemory(at) || !InMemory(at + 1)) {
    bus_->Fail(kStatusStray, "the stack at " + Address(Reg16(UC_X86_REG_SS), sp) + " is " +
                                 Outside(at) + Location());
  } else {
    Check(uc_mem_write(uc_, at, bytes, 2), "push");
  }
}

// FLAGS as the chosen processor pushes them: bits 12-15 always set on the
// 8086, always clear on the 80286 in real mode.
uint16_t ComCpu::FlagsAsPushed() const {
  const uint16_t flags = static_cast<uint16_t>(Reg32(UC_X86_REG_EFLAGS));
  switch (cpu_) {
    case Processor::k8086:
      return flags | 0xF000;
    case Processor::k286:
      return flags & 0x0FFF;
    case Processor::k386:
      break;
  }
  return flags;
}

void ComCpu::OnBlock(uc_engine* uc, uint64_t, uint32_t, void* self) {
  ComCpu& cpu = *static_cast<ComCpu*>(self);
  if (++cpu.blocks_ <= cpu.budget_) return;
  cpu.bus_->Fail(kStatusHang, "still running after " + std::to_string(cpu.blocks_ - 1) +
                                  " blocks of code, at " + cpu.Here());
  uc_emu_stop(uc);
}

// With an older processor chosen: every instruction is checked before it
// runs, and PUSHF pushes FLAGS as that processor does.
void ComCpu::OnInstruction(uc_engine* uc, uint64_t address, uint32_t size, void* self) {
  ComCpu& cpu = *static_cast<ComCpu*>(self);
  if (cpu.fix_pushed_flags_) {
    cpu.fix_pushed_flags_ = false;
    const uint64_t top = Linear({cpu.Reg16(UC_X86_REG_SS), cpu.Reg16(UC_X86_REG_SP)});
    uint8_t word[2];
    if (uc_mem_read(uc, top, word, 2) == UC_ERR_OK) {
      PutWord(word, Word(word) | 0xF000);
      uc_mem_write(uc, top, word, 2);
    }
  }
  uint8_t bytes[16] = {};
  const uint32_t length = size < sizeof bytes ? size : sizeof bytes;
  if (uc_mem_read(uc, address, bytes, length) != UC_ERR_OK) return;
  const Processor processor = cpu.cpu_;
  const std::string foreign = ForeignPart(processor, bytes, length);
  if (!foreign.empty()) {
    std::string shown;
    for (uint32_t i = 0; i < length; ++i) {
      char hex[4];
      std::snprintf(hex, sizeof hex, i == 0 ? "%02X" : " %02X", bytes[i]);
      shown += hex;
    }
    cpu.bus_->Fail(kStatusForeignInstruction, std::string("instruction the ") +
                                                  ProcessorName(processor) + " does not have at " +
                                                  cpu.Here() + ": " + shown + " (" + foreign + ")");
    uc_emu_stop(uc);
    return;
  }
  const size_t at = OldPrefixLength(bytes, length);
  if (at < length && bytes[at] == 0x9C) {  // PUSHF
    if (processor == Processor::k286) {
      // IOPL and NT cannot be set in real mode: they read as 0.
      cpu.SetReg32(UC_X86_REG_EFLAGS, cpu.Reg32(UC_X86_REG_EFLAGS) & ~0x7000u);
    } else {
      cpu.fix_pushed_flags_ = true;  // the word it pushes gets bits 12-15 next
    }
  }
}

bool ComCpu::OnBadAccess(uc_engine*, uc_mem_type type, uint64_t address, int size, int64_t,
                         void* self) {
  ComCpu& cpu = *static_cast<ComCpu*>(self);
  const std::string what = std::to_string(size) + " bytes at linear " + LinearAddress(address);
  switch (type) {
    case UC_MEM_WRITE_PROT:
      cpu.bus_->Fail(kStatusStray,
                     "write of " + what + " " + cpu.Outside(address) + ", at " + cpu.Here());
      break;
    case UC_MEM_FETCH_PROT:
    case UC_MEM_FETCH_UNMAPPED:
      cpu.bus_->Fail(kStatusStray, "code run " + cpu.Outside(address) + ", at " + cpu.Here());
      break;
    default:
      cpu.bus_->Fail(kStatusStray, "access of " + what + " past the megabyte, at " + cpu.Here());
  }
  return false;
}

uint64_t ComCpu::OnLowRead(uc_engine* uc, uint64_t offset, unsigned size, void* self) {
  ComCpu& cpu = *static_cast<ComCpu*>(self);
  uint64_t value = 0;
  for (unsigned i = 0; i < size; ++i) {
    const uint16_t linear = static_cast<uint16_t>(offset + i);
    // Bytes of the BIOS data area as 0040:xxxx, vectors as 0000:xxxx.
    const uint8_t byte = linear >= 0x400 ? cpu.bus_->PeekByte(0x0040, linear - 0x400)
                                         : cpu.bus_->PeekByte(0x0000, linear);
    value |= uint64_t{byte} << (8 * i);
  }
  if (cpu.bus_->ended()) uc_emu_stop(uc);
  return value;
}

// The vector table may be written with interrupts off, so that no hardware
// interrupt finds a vector half set; it is the session's, as the host
// build's door writes it. The rest of the page is the BIOS's.
void ComCpu::OnLowWrite(uc_engine* uc, uint64_t offset, unsigned size, uint64_t value, void* self) {
  ComCpu& cpu = *static_cast<ComCpu*>(self);
  const bool vectors = offset + size <= kVectorTableSize;
  const bool interrupts_off = (cpu.Reg32(UC_X86_REG_EFLAGS) & kInterruptEnable) == 0;
  if (vectors && interrupts_off) {
    for (unsigned i = 0; i < size; ++i) {
      cpu.bus_->PokeByte(0x0000, static_cast<uint16_t>(offset + i),
                         static_cast<uint8_t>(value >> (8 * i)));
    }
    if (cpu.bus_->ended()) uc_emu_stop(uc);
    return;
  }
  cpu.bus_->Fail(kStatusStray, "write of " + std::to_string(size) + " bytes at linear " +
                                   LinearAddress(offset) +
                                   (vectors ? " (the vector table, with interrupts on), at "
                                            : " (the BIOS data area), at ") +
                                   cpu.Here());
  uc_emu_stop(uc);
}

uint16_t ComCpu::Reg16(int reg) const {
  uint16_t value = 0;
  uc_reg_read(uc_, reg, &value);
  return value;
}

void ComCpu::SetReg16(int reg, uint16_t value) {
  uc_reg_write(uc_, reg, &value);
}

uint32_t ComCpu::Reg32(int reg) const {
  uint32_t value = 0;
  uc_reg_read(uc_, reg, &value);
  return value;
}

void ComCpu::SetReg32(int reg, uint32_t value) {
  uc_reg_write(uc_, reg, &value);
}

}  // namespace sim
