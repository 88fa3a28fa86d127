// XLATCASE.COM: the differential cases with every line written to standard
// output, then exit status 0. Its entry is cases::DosMain (tests/CMakeLists.txt).
#include "machine/door.h"
#include "tests/to8086/cases.h"

namespace cases {

[[noreturn]] void DosMain();

}  // namespace cases

namespace {

void Write(const char* text, uint16_t length) {
  machine::Regs regs = {0x4000, 1, length, 0, 0, 0, 0, 0};
  machine::InterruptWithData(0x21, regs, text);
}

}  // namespace

namespace cases {

void DosMain() {
  RunCases(Write);
  machine::Exit(0);
}

}  // namespace cases
