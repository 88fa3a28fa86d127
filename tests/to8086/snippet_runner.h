// MSP430 instructions as the translator turns them into 8086 code, run: each
// snippet becomes a function (ret appended), all of them are translated,
// assembled with .arch i8086 and linked with the runtime they may call
// (machine/dos/status.s, registers.s, arith.s), then each runs on Unicorn
// from MSP430 register values given by number and hands back r4..r15 as
// the register map places them. A snippet's local labels (.L...) are its own.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace to8086_test {

struct Snippet {
  std::string code;            // MSP430 instructions, one per line
  std::map<int, uint16_t> in;  // MSP430 register number -> value (r4..r15)
};

struct SnippetResult {
  std::map<int, uint16_t> regs;  // r4..r15 after the snippet
  std::string fault;             // empty when it returned
};

// Throws std::runtime_error when translating, assembling or linking fails,
// with the tool's message.
std::vector<SnippetResult> RunSnippets(const std::vector<Snippet>& snippets);

// The 8086 assembly the translator makes of one snippet (for messages).
std::string TranslateSnippet(const std::string& code);

}  // namespace to8086_test
