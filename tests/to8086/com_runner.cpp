#include "tests/to8086/com_runner.h"

#include <unicorn/unicorn.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace to8086_test {

namespace {

constexpr uint32_t kSegment = 0x1000;
constexpr uint32_t kBase = kSegment * 16;
constexpr uint32_t kMemory = 1 << 20;

struct Run {
  uc_engine* uc = nullptr;
  ComRun result;
  uint64_t limit = 0;
};

uint16_t Read16(uc_engine* uc, int reg) {
  uint16_t value = 0;
  uc_reg_read(uc, reg, &value);
  return value;
}

void Write16(uc_engine* uc, int reg, uint16_t value) {
  uc_reg_write(uc, reg, &value);
}

void SetCarry(uc_engine* uc, bool carry) {
  uint32_t flags = 0;
  uc_reg_read(uc, UC_X86_REG_EFLAGS, &flags);
  flags = carry ? (flags | 1u) : (flags & ~1u);
  uc_reg_write(uc, UC_X86_REG_EFLAGS, &flags);
}

void Stop(Run& run, const std::string& fault) {
  run.result.fault = fault;
  uc_emu_stop(run.uc);
}

void OnInterrupt(uc_engine* uc, uint32_t number, void* data) {
  Run& run = *static_cast<Run*>(data);
  const uint16_t ax = Read16(uc, UC_X86_REG_AX);
  if (number == 0x20 || (number == 0x21 && (ax >> 8) == 0x4C)) {
    run.result.status = number == 0x20 ? 0 : (ax & 0xFF);
    uc_emu_stop(uc);
    return;
  }
  if (number == 0x21 && (ax >> 8) == 0x40) {
    const uint16_t handle = Read16(uc, UC_X86_REG_BX);
    const uint16_t count = Read16(uc, UC_X86_REG_CX);
    const uint32_t address = Read16(uc, UC_X86_REG_DS) * 16u + Read16(uc, UC_X86_REG_DX);
    if (handle != 1 && handle != 2) {
      Write16(uc, UC_X86_REG_AX, 6);  // invalid handle
      SetCarry(uc, true);
      return;
    }
    std::string bytes(count, '\0');
    if (count != 0 && uc_mem_read(uc, address, bytes.data(), count) != UC_ERR_OK) {
      Stop(run, "a write from outside memory");
      return;
    }
    run.result.output += bytes;
    Write16(uc, UC_X86_REG_AX, count);
    SetCarry(uc, false);
    return;
  }
  char what[64];
  std::snprintf(what, sizeof what, "unexpected INT %02Xh with AX = %04Xh", number, ax);
  Stop(run, what);
}

void OnCode(uc_engine*, uint64_t, uint32_t, void* data) {
  Run& run = *static_cast<Run*>(data);
  if (++run.result.instructions > run.limit) Stop(run, "instruction limit reached");
}

}  // namespace

std::vector<uint8_t> ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + path);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

ComRun RunCom(const std::vector<uint8_t>& image, uint64_t instruction_limit) {
  Run run;
  run.limit = instruction_limit;
  if (image.size() > 0xFF00 - 0x100) {
    run.result.fault = "image too large";
    return run.result;
  }
  if (uc_open(UC_ARCH_X86, UC_MODE_16, &run.uc) != UC_ERR_OK) {
    run.result.fault = "no emulator";
    return run.result;
  }
  uc_engine* uc = run.uc;
  uc_mem_map(uc, 0, kMemory, UC_PROT_ALL);
  // Every vector points at an IRET in the BIOS area.
  const uint8_t iret = 0xCF;
  uc_mem_write(uc, 0xFFF00, &iret, 1);
  for (uint32_t vector = 0; vector < 256; ++vector) {
    const uint16_t far[2] = {0x0000, 0xFFF0};
    uc_mem_write(uc, vector * 4, far, sizeof far);
  }
  const uint8_t psp[2] = {0xCD, 0x20};  // INT 20h at PSP:0000
  uc_mem_write(uc, kBase, psp, sizeof psp);
  uc_mem_write(uc, kBase + 0x100, image.data(), image.size());
  const uint16_t zero = 0;
  uc_mem_write(uc, kBase + 0xFFFE, &zero, 2);  // a RET from the program goes to PSP:0000
  for (int reg : {UC_X86_REG_CS, UC_X86_REG_DS, UC_X86_REG_ES, UC_X86_REG_SS}) {
    Write16(uc, reg, kSegment);
  }
  Write16(uc, UC_X86_REG_SP, 0xFFFE);
  uint32_t flags = 0x0202;
  uc_reg_write(uc, UC_X86_REG_EFLAGS, &flags);

  uc_hook interrupt_hook, code_hook;
  uc_hook_add(uc, &interrupt_hook, UC_HOOK_INTR, reinterpret_cast<void*>(OnInterrupt), &run, 1, 0);
  uc_hook_add(uc, &code_hook, UC_HOOK_CODE, reinterpret_cast<void*>(OnCode), &run, 1, 0);
  const uc_err error = uc_emu_start(uc, kBase + 0x100, kMemory, 0, 0);
  if (error != UC_ERR_OK && run.result.fault.empty()) {
    char where[96];
    std::snprintf(where, sizeof where, "%s at %04X:%04X", uc_strerror(error),
                  Read16(uc, UC_X86_REG_CS), Read16(uc, UC_X86_REG_IP));
    run.result.fault = where;
  }
  if (run.result.status < 0 && run.result.fault.empty()) run.result.fault = "did not end";
  uc_close(uc);
  return run.result;
}

}  // namespace to8086_test
