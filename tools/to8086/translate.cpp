#include "tools/to8086/translate.h"

#include <map>
#include <set>
#include <stdexcept>

#include "tools/to8086/flow.h"
#include "tools/to8086/lower.h"
#include "tools/to8086/msp430_source.h"

namespace to8086 {

namespace {

// Directives that mean the same to GNU as for the 8086.
const std::set<std::string> kKept = {
    ".text",   ".data",   ".bss",  ".section", ".globl",   ".global", ".local",
    ".weak",   ".hidden", ".type", ".size",    ".comm",    ".lcomm",  ".file",
    ".byte",   ".short",  ".word", ".long",    ".quad",    ".ascii",  ".asciz",
    ".string", ".zero",   ".skip", ".fill",    ".p2align", ".balign", ".ident",
};
// Directives only LLVM's tools read.
const std::set<std::string> kDropped = {".addrsig", ".addrsig_sym"};

std::string Directive(const SourceLine& line, bool code) {
  if (kDropped.count(line.name) || line.name.rfind(".cfi_", 0) == 0) return "";
  if (kKept.count(line.name) == 0) {
    throw TranslateError(line.number, line.text, "unknown directive " + line.name);
  }
  // Code needs no alignment on the 8086; data keeps what clang asked for.
  if (code && (line.name == ".p2align" || line.name == ".balign")) return "";
  return "\t" + line.name + (line.arguments.empty() ? "" : "\t" + line.arguments) + "\n";
}

}  // namespace

std::string Translate(const std::string& msp430_assembly) {
  const std::vector<SourceLine> lines = ParseSource(msp430_assembly);
  const std::vector<CodeNode> nodes = AnalyseFlow(lines);
  std::map<size_t, const CodeNode*> node_at;
  std::set<size_t> merged;
  for (const CodeNode& node : nodes) {
    node_at[node.line] = &node;
    for (size_t line : node.merged) merged.insert(line);
  }

  std::string out =
      "# 8086 code translated from clang's MSP430 output by to8086\n"
      "\t.code16\n"
      "\t.arch\ti8086\n";
  bool code = false;
  for (size_t i = 0; i < lines.size(); ++i) {
    const SourceLine& line = lines[i];
    switch (line.kind) {
      case SourceLine::Blank:
        break;
      case SourceLine::Label:
        out += line.name + ":\n";
        break;
      case SourceLine::Directive:
        code = IsCodeSection(line, code);
        out += Directive(line, code);
        break;
      case SourceLine::Code: {
        out += "\t# " + line.text + "\n";
        if (merged.count(i)) break;
        const CodeNode& node = *node_at.at(i);
        try {
          for (const std::string& x86 :
               Lower(node.instruction, node.before, node.live_after).code) {
            out += (x86.back() == ':' ? "" : "\t") + x86 + "\n";
          }
        } catch (const std::invalid_argument& e) {
          throw TranslateError(line.number, line.text, e.what());
        }
        break;
      }
    }
  }
  return out;
}

}  // namespace to8086
