// The names of the 8086 registers and instructions in GNU as's AT&T syntax:
// the one table of each, read where text is written (emit.cpp) and by the
// register map's description of itself.
#pragma once

#include "tools/to8086/x86.h"

namespace to8086::x86 {

const char* NameOf(Reg reg);    // "%bx"; "" for None
const char* MnemonicOf(Op op);  // without the width suffix

}  // namespace to8086::x86
