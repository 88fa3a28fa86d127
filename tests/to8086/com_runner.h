// A .COM program run on an emulated 8086-compatible processor (Unicorn) in a
// bare PC of one megabyte: the image at 1000:0100 behind its PSP, every
// interrupt vector pointing somewhere (none is 0000:0000), and of DOS only
// what the translator's test programs use: INT 21h/40h writes to handles 1
// and 2, INT 21h/4Ch and INT 20h end the program. Any other interrupt ends
// the run with a fault.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace to8086_test {

struct ComRun {
  std::string output;  // what went to handles 1 and 2
  int status = -1;     // the exit status, -1 when the program did not end
  std::string fault;   // why the run stopped otherwise
  uint64_t instructions = 0;
};

ComRun RunCom(const std::vector<uint8_t>& image, uint64_t instruction_limit = 50'000'000);

std::vector<uint8_t> ReadFile(const std::string& path);

}  // namespace to8086_test
