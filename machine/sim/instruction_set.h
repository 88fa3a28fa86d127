// The instruction sets an emulated run can hold the program to: the 8086's,
// and the 80286's in real mode (the 8086's with the 80186 additions). The
// 80386 is the emulator's own and needs no check.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

namespace sim {

enum class Processor { k8086, k286, k386 };

// The processor's name as messages give it ("8086", "80286", "80386").
const char* ProcessorName(Processor cpu);

// The processor a command line or a build setting names: "8086", "286" or
// "386"; none for any other text.
std::optional<Processor> ProcessorNamed(const std::string& name);

// How many of the size bytes at bytes are prefixes the 8086 has (ES, CS,
// SS, DS, LOCK, REPNE, REP): where the opcode is.
size_t OldPrefixLength(const uint8_t* bytes, size_t size);

// What makes the instruction at bytes (size bytes: the whole instruction,
// or at least its prefixes, opcode and ModRM byte) foreign to cpu, such as
// "operand-size prefix 66h"; empty when cpu has it.
std::string ForeignPart(Processor cpu, const uint8_t* bytes, size_t size);

}  // namespace sim
