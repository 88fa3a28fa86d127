#include "machine/sim/instruction_set.h"

namespace sim {

namespace {

bool IsOldPrefix(uint8_t byte) {
  switch (byte) {
    case 0x26:
    case 0x2E:
    case 0x36:
    case 0x3E:  // ES, CS, SS, DS
    case 0xF0:
    case 0xF2:
    case 0xF3:  // LOCK, REPNE, REP
      return true;
  }
  return false;
}

// The forms the 80186 added, which the 8086 decodes as something else.
const char* Form80186(uint8_t opcode) {
  switch (opcode) {
    case 0x60:
      return "PUSHA";
    case 0x61:
      return "POPA";
    case 0x62:
      return "BOUND";
    case 0x68:
    case 0x6A:
      return "PUSH immediate";
    case 0x69:
    case 0x6B:
      return "IMUL immediate";
    case 0x6C:
    case 0x6D:
      return "INS";
    case 0x6E:
    case 0x6F:
      return "OUTS";
    case 0xC0:
    case 0xC1:
      return "shift or rotate by an immediate count";
    case 0xC8:
      return "ENTER";
    case 0xC9:
      return "LEAVE";
  }
  return nullptr;
}

}  // namespace

const char* ProcessorName(Processor cpu) {
  switch (cpu) {
    case Processor::k8086:
      return "8086";
    case Processor::k286:
      return "80286";
    case Processor::k386:
      return "80386";
  }
  return "?";
}

std::optional<Processor> ProcessorNamed(const std::string& name) {
  if (name == "8086") return Processor::k8086;
  if (name == "286") return Processor::k286;
  if (name == "386") return Processor::k386;
  return std::nullopt;
}

size_t OldPrefixLength(const uint8_t* bytes, size_t size) {
  size_t at = 0;
  while (at < size && IsOldPrefix(bytes[at])) ++at;
  return at;
}

std::string ForeignPart(Processor cpu, const uint8_t* bytes, size_t size) {
  if (cpu == Processor::k386) return "";
  const size_t at = OldPrefixLength(bytes, size);
  if (at == size) return "";
  const uint8_t opcode = bytes[at];
  switch (opcode) {
    case 0x0F:
      return "two-byte opcode 0Fh";
    case 0x63:
      return "ARPL";
    case 0x64:
      return "FS segment prefix 64h";
    case 0x65:
      return "GS segment prefix 65h";
    case 0x66:
      return "operand-size prefix 66h";
    case 0x67:
      return "address-size prefix 67h";
    case 0x8C:
    case 0x8E:
      // MOV to or from a segment register: only ES, CS, SS and DS exist.
      if (at + 1 < size && ((bytes[at + 1] >> 3) & 7) >= 4) return "segment register FS or GS";
      return "";
  }
  if (cpu == Processor::k8086) {
    if (const char* form = Form80186(opcode)) return form;
  }
  return "";
}

}  // namespace sim
