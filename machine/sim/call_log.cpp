#include "machine/sim/call_log.h"

#include <cstdio>

namespace sim {

std::string Describe(const Call& call) {
  char line[96];
  const machine::Regs& r = call.in;
  switch (call.kind) {
    case Call::Kind::kPeek:
      std::snprintf(line, sizeof line, "PEEK %04X:%04X", call.segment, call.offset);
      break;
    case Call::Kind::kPoke:
      std::snprintf(line, sizeof line, "POKE %04X:%04X=%02X", call.segment, call.offset,
                    call.value);
      break;
    case Call::Kind::kWrite:
      std::snprintf(line, sizeof line, "WRITE AX=%04X BX=%04X CX=%04X", r.ax, r.bx, r.cx);
      break;
    case Call::Kind::kInterrupt:
      std::snprintf(line, sizeof line,
                    "INT %02Xh AX=%04X BX=%04X CX=%04X DX=%04X SI=%04X DI=%04X ES=%04X",
                    call.vector, r.ax, r.bx, r.cx, r.dx, r.si, r.di, r.es);
      break;
  }
  return line;
}

}  // namespace sim
