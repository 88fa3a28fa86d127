#include <string>

#include "tools/to8086/passes.h"

namespace to8086 {

namespace {

// Whether a directive leaves the assembler in code, given whether it was.
bool InCode(const SourceLine& line, bool current) {
  const std::string& name = line.name;
  if (name == ".text") return true;
  if (name == ".data" || name == ".bss") return false;
  if (name != ".section") return current;
  const std::string& args = line.arguments;
  const std::string section = args.substr(0, args.find(','));
  if (section.rfind(".text", 0) == 0 || section.rfind("\".text", 0) == 0) return true;
  const size_t quote = args.find('"', args.find(','));
  if (quote != std::string::npos && args.find(',') != std::string::npos) {
    const size_t end = args.find('"', quote + 1);
    return args.substr(quote + 1, end - quote - 1).find('x') != std::string::npos;
  }
  return false;
}

bool ChangesSection(const std::string& name) {
  return name == ".section" || name == ".text" || name == ".data" || name == ".bss";
}

}  // namespace

std::vector<LineSection> Sections(const std::vector<SourceLine>& lines) {
  std::vector<LineSection> sections;
  LineSection current;
  for (const SourceLine& line : lines) {
    if (line.kind == SourceLine::Directive) {
      const bool was = current.code;
      current.code = InCode(line, current.code);
      if (ChangesSection(line.name) || was != current.code) ++current.number;
    }
    sections.push_back(current);
  }
  return sections;
}

}  // namespace to8086
