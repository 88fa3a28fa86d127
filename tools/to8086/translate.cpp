#include "tools/to8086/translate.h"

#include "tools/to8086/msp430_source.h"
#include "tools/to8086/passes.h"

namespace to8086 {

std::string Translate(const std::string& msp430_assembly) {
  const std::vector<SourceLine> lines = ParseSource(msp430_assembly);
  const std::vector<LineSection> sections = Sections(lines);
  std::vector<CodeNode> nodes = FuseIdioms(lines, Normalise(lines, sections));
  ControlFlow(lines, sections, nodes);
  Liveness(nodes);
  FuseWordReads(lines, nodes);
  FuseStackAddresses(lines, nodes);
  AllocateRegisters(lines, sections, nodes);
  FlagStates(nodes);
  return Emit(lines, Lower(lines, sections, nodes));
}

}  // namespace to8086
