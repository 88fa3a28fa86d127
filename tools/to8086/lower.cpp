#include <map>
#include <set>

#include "tools/to8086/passes.h"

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

// Whether the directive is kept as written.
bool Kept(const SourceLine& line, bool code) {
  if (kDropped.count(line.name) || line.name.rfind(".cfi_", 0) == 0) return false;
  if (kKept.count(line.name) == 0) {
    throw TranslateError(line.number, line.text, "unknown directive " + line.name);
  }
  // Code needs no alignment on the 8086; data keeps what clang asked for.
  return !(code && (line.name == ".p2align" || line.name == ".balign"));
}

}  // namespace

std::vector<LoweredLine> Lower(const std::vector<SourceLine>& lines,
                               const std::vector<LineSection>& sections,
                               const std::vector<CodeNode>& nodes) {
  std::map<size_t, const CodeNode*> node_at;
  for (const CodeNode& node : nodes) node_at[node.line] = &node;
  std::vector<LoweredLine> lowered(lines.size());
  for (size_t i = 0; i < lines.size(); ++i) {
    const SourceLine& line = lines[i];
    if (line.kind == SourceLine::Directive) {
      lowered[i].directive = Kept(line, sections[i].code);
      continue;
    }
    const auto node = node_at.find(i);
    if (line.kind != SourceLine::Code || node == node_at.end()) continue;
    const CodeNode& code = *node->second;
    if (!code.refusal.empty()) throw TranslateError(line.number, line.text, code.refusal);
    lowered[i].code = code.code;
  }
  return lowered;
}

}  // namespace to8086
