// The machine fixtures of tests/machines/: NAME.json with its hand-written
// report NAME.expected and, when it is not 0, its status in NAME.status; and
// where an output parts from the one expected.
#pragma once

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace tarnwick_fixtures {

namespace fs = std::filesystem;

inline const fs::path& Folder() {
  static const fs::path folder = fs::path(TARNWICK_SOURCE_DIR) / "tests" / "machines";
  return folder;
}

inline std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

inline std::vector<std::string> Names() {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(Folder())) {
    if (entry.path().extension() == ".json") names.push_back(entry.path().stem().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

inline fs::path MachineFile(const std::string& name) {
  return Folder() / (name + ".json");
}

inline std::string Expected(const std::string& name) {
  return ReadFile(Folder() / (name + ".expected"));
}

inline int ExpectedStatus(const std::string& name) {
  const fs::path status = Folder() / (name + ".status");
  return fs::exists(status) ? std::stoi(ReadFile(status)) : 0;
}

// Where an output parts from the one expected, for a readable failure.
inline std::string FirstDifference(const std::string& actual, const std::string& expected) {
  size_t at = 0;
  while (at < actual.size() && at < expected.size() && actual[at] == expected[at]) ++at;
  const size_t from = expected.rfind('\n', at == 0 ? 0 : at - 1);
  const size_t start = from == std::string::npos ? 0 : from + 1;
  return "byte " + std::to_string(at) + " of " + std::to_string(expected.size()) +
         "\n  expected: " + expected.substr(start, expected.find('\n', start) - start) +
         "\n  actual:   " + actual.substr(start, actual.find('\n', start) - start);
}

}  // namespace tarnwick_fixtures
