// A property that must hold for every input: when it does not, the input is
// a finding, so the fuzzer stops on it and keeps it.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <string>

namespace tarnwick_fuzz {

inline void Check(bool holds, const std::string& what) {
  if (holds) return;
  std::fprintf(stderr, "property broken: %s\n", what.c_str());
  std::abort();
}

// Bytes shown so that CR, LF and NUL can be seen.
inline std::string Shown(const std::string& bytes) {
  std::string shown = "\"";
  for (unsigned char c : bytes) {
    if (c >= 0x20 && c < 0x7F && c != '\\' && c != '"') {
      shown += static_cast<char>(c);
    } else {
      char escaped[5];
      std::snprintf(escaped, sizeof escaped, "\\x%02X", c);
      shown += escaped;
    }
  }
  return shown + "\"";
}

}  // namespace tarnwick_fuzz
