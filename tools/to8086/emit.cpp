#include "tools/to8086/passes.h"

namespace to8086 {

std::string Emit(const std::vector<SourceLine>& lines,
                 const std::vector<std::vector<std::string>>& lowered) {
  std::string out =
      "# 8086 code translated from clang's MSP430 output by to8086\n"
      "\t.code16\n"
      "\t.arch\ti8086\n";
  for (size_t i = 0; i < lines.size(); ++i) {
    const SourceLine& line = lines[i];
    if (line.kind == SourceLine::Label) out += line.name + ":\n";
    if (line.kind == SourceLine::Code) out += "\t# " + line.text + "\n";
    // A local label of the 8086 code ("1:") is not indented.
    for (const std::string& x86 : lowered[i]) {
      out += (x86.back() == ':' ? "" : "\t") + x86 + "\n";
    }
  }
  return out;
}

}  // namespace to8086
