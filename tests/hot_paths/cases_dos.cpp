// HOTPATH.COM: the hot-path cases with every line written to standard
// output, then exit status 0. Its entry is hot_paths::DosMain
// (tests/CMakeLists.txt).
#include "machine/door.h"
#include "tests/hot_paths/cases.h"

namespace hot_paths {

[[noreturn]] void DosMain();

}  // namespace hot_paths

namespace {

void Write(const char* text, uint16_t length) {
  machine::Regs regs = {0x4000, 1, length, 0, 0, 0, 0, 0};
  machine::InterruptWithData(0x21, regs, text);
}

}  // namespace

namespace hot_paths {

void DosMain() {
  RunCases(Write);
  machine::Exit(0);
}

}  // namespace hot_paths
