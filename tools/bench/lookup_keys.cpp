// tarnwick-lookup-keys MACHINE.json OUT_DIR: the message lookups the program
// makes on a machine, in order, for the floor of make bench
// (tools/bench/floor.s), which walks the table for the same keys.
//
// The program runs unchanged against the simulated PC; the linker sends the
// calls other files make to the entry points of messages/message_table.cpp
// through the wrappers below (-Wl,--wrap, tools/bench/CMakeLists.txt), which
// note the key and call the real function. Calls inside message_table.cpp
// itself are not redirected, so each lookup is noted once. As a check, the
// walks that start at the table's first entry are counted too (each lookup
// that searches calls machine::AppendValue on the table's start once, and
// one of an empty key calls it with a count of 0, which walks nothing): a
// new entry point that the list of wrappers misses makes the two disagree.
//
// Writes into OUT_DIR:
//   lookup-report.txt  the report on that machine
//   floor-keys.inc     the keys for GNU as: a length byte and the key's
//                      bytes each, a 0 byte after the last
//   floor-table.bin    the built-in message table, as the program has it
//   floor-values.txt   what each of those lookups finds, a CR LF after each:
//                      what the floor assembled with SHOW=1 must write
// Exits 0, or 1 with a message when the machine file, a write, the
// program's run or the check fails. Keys that no walk could match (empty,
// holding "=" or a NUL) are left out: the lookup gives the empty Text for
// them without searching.
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "machine/sim/machine_file.h"
#include "machine/sim/session.h"
#include "messages/builtin_messages.h"
#include "messages/message_table.h"
#include "report/program.h"
#include "text/text.h"

namespace {

std::vector<std::string> keys;
size_t walks_from_start = 0;

void Note(const char* key, size_t length) {
  keys.emplace_back(key, length);
}
void Note(const text::Text& key) {
  Note(key.chars, key.length);
}

}  // namespace

// The real functions, by their linker names, and the wrappers that take their
// place for every caller outside messages/message_table.cpp.
#define TARNWICK_NAME(name) asm(#name)
text::Text RealMessageTextOfText(const text::Text&)
    TARNWICK_NAME(__real__ZN8messages11MessageTextERKN4text4TextE);
text::Text RealMessageTextOfChars(const char*) TARNWICK_NAME(__real__ZN8messages11MessageTextEPKc);
void RealAppendCount(text::Text&, const char*, size_t)
    TARNWICK_NAME(__real__ZN8messages13AppendMessageERN4text4TextEPKcm);
void RealAppendText(text::Text&, const text::Text&)
    TARNWICK_NAME(__real__ZN8messages13AppendMessageERN4text4TextERKS1_);
void RealAppendChars(text::Text&, const char*)
    TARNWICK_NAME(__real__ZN8messages13AppendMessageERN4text4TextEPKc);
void RealAppendSuffix(text::Text&, const text::Text&, const char*)
    TARNWICK_NAME(__real__ZN8messages13AppendMessageERN4text4TextERKS1_PKc);
void RealAppendCountSuffix(text::Text&, const char*, size_t, const char*, size_t)
    TARNWICK_NAME(__real__ZN8messages13AppendMessageERN4text4TextEPKcmS4_m);
void RealAppendValue(unsigned char*, const char*, const char*, size_t)
    TARNWICK_NAME(__real__ZN7machine11AppendValueEPhPKcS2_m);

text::Text WrapMessageTextOfText(const text::Text& key)
    TARNWICK_NAME(__wrap__ZN8messages11MessageTextERKN4text4TextE);
text::Text WrapMessageTextOfChars(const char* key)
    TARNWICK_NAME(__wrap__ZN8messages11MessageTextEPKc);
void WrapAppendCount(text::Text& text, const char* key, size_t keyLength)
    TARNWICK_NAME(__wrap__ZN8messages13AppendMessageERN4text4TextEPKcm);
void WrapAppendText(text::Text& text, const text::Text& key)
    TARNWICK_NAME(__wrap__ZN8messages13AppendMessageERN4text4TextERKS1_);
void WrapAppendChars(text::Text& text, const char* key)
    TARNWICK_NAME(__wrap__ZN8messages13AppendMessageERN4text4TextEPKc);
void WrapAppendSuffix(text::Text& text, const text::Text& base, const char* suffix)
    TARNWICK_NAME(__wrap__ZN8messages13AppendMessageERN4text4TextERKS1_PKc);
void WrapAppendCountSuffix(text::Text& text, const char* base, size_t baseLength,
                           const char* suffix, size_t suffixLength)
    TARNWICK_NAME(__wrap__ZN8messages13AppendMessageERN4text4TextEPKcmS4_m);
void WrapAppendValue(unsigned char* counted, const char* list, const char* key, size_t count)
    TARNWICK_NAME(__wrap__ZN7machine11AppendValueEPhPKcS2_m);

text::Text WrapMessageTextOfText(const text::Text& key) {
  Note(key);
  return RealMessageTextOfText(key);
}
text::Text WrapMessageTextOfChars(const char* key) {
  Note(key, std::char_traits<char>::length(key));
  return RealMessageTextOfChars(key);
}
void WrapAppendCount(text::Text& text, const char* key, size_t keyLength) {
  Note(key, keyLength);
  RealAppendCount(text, key, keyLength);
}
void WrapAppendText(text::Text& text, const text::Text& key) {
  Note(key);
  RealAppendText(text, key);
}
void WrapAppendChars(text::Text& text, const char* key) {
  Note(key, std::char_traits<char>::length(key));
  RealAppendChars(text, key);
}
void WrapAppendSuffix(text::Text& text, const text::Text& base, const char* suffix) {
  // The key the lookup searches for: base and suffix, cut at 255 characters.
  std::string key(base.chars, base.length);
  key += suffix;
  if (key.size() > text::kTextCapacity) key.resize(text::kTextCapacity);
  Note(key.data(), key.size());
  RealAppendSuffix(text, base, suffix);
}
void WrapAppendCountSuffix(text::Text& text, const char* base, size_t baseLength,
                           const char* suffix, size_t suffixLength) {
  std::string key(base, baseLength);
  key.append(suffix, suffixLength);
  if (key.size() > text::kTextCapacity) key.resize(text::kTextCapacity);
  Note(key.data(), key.size());
  RealAppendCountSuffix(text, base, baseLength, suffix, suffixLength);
}
void WrapAppendValue(unsigned char* counted, const char* list, const char* key, size_t count) {
  if (list != nullptr && list == messages::ActiveTable && count != 0) ++walks_from_start;
  RealAppendValue(counted, list, key, count);
}

namespace {

bool CanMatch(const std::string& key) {
  return !key.empty() && key.find('=') == std::string::npos && key.find('\0') == std::string::npos;
}

// One key as GNU as reads it: printable ASCII as is, the rest in octal.
std::string AsciiDirective(const std::string& key) {
  std::string out = "        .ascii  \"";
  for (unsigned char c : key) {
    if (c == '"' || c == '\\') {
      out += '\\';
      out += static_cast<char>(c);
    } else if (c >= 0x20 && c < 0x7F) {
      out += static_cast<char>(c);
    } else {
      char octal[8];
      std::snprintf(octal, sizeof octal, "\\%03o", c);
      out += octal;
    }
  }
  return out + "\"\n";
}

bool WriteFile(const std::string& path, const std::string& bytes) {
  std::ofstream file(path, std::ios::binary);
  file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  file.close();
  if (!file) {
    std::fprintf(stderr, "tarnwick-lookup-keys: cannot write %s\n", path.c_str());
    return false;
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: tarnwick-lookup-keys MACHINE.json OUT_DIR\n");
    return 1;
  }
  sim::Machine machine;
  try {
    machine = sim::LoadMachineFile(argv[1]);
  } catch (const sim::MachineFileError& error) {
    std::fprintf(stderr, "tarnwick-lookup-keys: %s\n", error.what());
    return 1;
  }
  const sim::RunResult result = sim::RunProgram(report::ProgramMain, machine);
  if (result.status != 0) {
    std::fprintf(stderr, "tarnwick-lookup-keys: the program ended with status %d\n", result.status);
    return 1;
  }

  std::string inc;
  std::vector<std::string> searched_keys;
  for (const std::string& key : keys) {
    if (!CanMatch(key)) continue;
    searched_keys.push_back(key);
    inc += "        .byte   " + std::to_string(key.size()) + "\n" + AsciiDirective(key);
  }
  const size_t searched = searched_keys.size();
  inc += "        .byte   0\n";
  if (searched != walks_from_start) {
    std::fprintf(stderr,
                 "tarnwick-lookup-keys: %zu lookups noted but %zu walks of the table: a lookup "
                 "entry point of messages/message_table.cpp is not wrapped\n",
                 searched, walks_from_start);
    return 1;
  }
  inc = "# " + std::to_string(searched) + " lookups in the program's order (" +
        std::to_string(keys.size() - searched) + " left out that search nothing)\n" + inc;

  // The lookups once more, now that the run has ended, for what they find.
  messages::ActiveTable = messages::BuiltinMessages;
  std::string values;
  for (const std::string& key : searched_keys) {
    text::Text value = text::EmptyText();
    RealAppendCount(value, key.data(), key.size());
    values.append(value.chars, value.length);
    values += "\r\n";
  }
  messages::ActiveTable = nullptr;

  const std::string dir = argv[2];
  const std::string table(messages::BuiltinMessages, messages::kBuiltinMessagesSize);
  if (!WriteFile(dir + "/lookup-report.txt", result.out) ||
      !WriteFile(dir + "/floor-keys.inc", inc) || !WriteFile(dir + "/floor-table.bin", table) ||
      !WriteFile(dir + "/floor-values.txt", values)) {
    return 1;
  }
  std::printf("%zu lookups\n", searched);
  return 0;
}
