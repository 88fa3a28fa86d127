// to8086 IN.s OUT.s: translates clang's MSP430 assembly into 8086 assembly.
// A line it cannot translate exactly is an error with its line number, and
// no output is written.
#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>

#include "tools/to8086/msp430_source.h"
#include "tools/to8086/translate.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: to8086 IN.s OUT.s\n";
    return 2;
  }
  std::ifstream in(argv[1], std::ios::binary);
  if (!in) {
    std::cerr << "to8086: cannot read " << argv[1] << "\n";
    return 2;
  }
  std::ostringstream text;
  text << in.rdbuf();
  std::string translated;
  try {
    translated = to8086::Translate(text.str());
  } catch (const to8086::TranslateError& e) {
    std::cerr << argv[1] << ":" << e.line << ": " << e.what() << "\n";
    return 1;
  }
  std::ofstream out(argv[2], std::ios::binary);
  out << translated;
  out.close();
  if (!out) {
    std::cerr << "to8086: cannot write " << argv[2] << "\n";
    std::remove(argv[2]);
    return 2;
  }
  return 0;
}
