// A whole assembly file: clang's MSP430 output in, 8086 assembly for GNU as
// (.code16, .arch i8086) out.
#pragma once

#include <string>

namespace to8086 {

// Throws TranslateError naming the first line it cannot translate.
std::string Translate(const std::string& msp430_assembly);

}  // namespace to8086
