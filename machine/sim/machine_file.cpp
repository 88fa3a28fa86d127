#include "machine/sim/machine_file.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <nlohmann/json.hpp>
#include <regex>
#include <set>
#include <utility>
#include <vector>

namespace sim {

namespace {

using nlohmann::json;

[[noreturn]] void Refuse(const std::string& path, const std::string& problem) {
  throw MachineFileError((path.empty() ? std::string("top level") : path) + ": " + problem);
}

// A key as messages show it: control characters as \xNN, so that a key
// holding a line end cannot break the one-line message.
std::string Shown(const std::string& key) {
  std::string shown;
  for (const unsigned char c : key) {
    if (c >= 0x20 && c != 0x7F) {
      shown += static_cast<char>(c);
    } else {
      char escaped[5];
      std::snprintf(escaped, sizeof escaped, "\\x%02X", c);
      shown += escaped;
    }
  }
  return shown;
}

std::string Child(const std::string& path, const std::string& key) {
  return path.empty() ? Shown(key) : path + "." + Shown(key);
}

const json& ObjectOf(const json& value, const std::string& path) {
  if (!value.is_object()) Refuse(path, "expected an object, found " + value.dump());
  return value;
}

// Refuses any key of the object outside known.
void OnlyKeys(const json& object, const std::string& path, const std::vector<std::string>& known) {
  for (const auto& item : object.items()) {
    if (std::find(known.begin(), known.end(), item.key()) == known.end()) {
      Refuse(Child(path, item.key()), "unknown key");
    }
  }
}

bool IsHexDigits(const std::string& text, size_t from) {
  if (text.size() <= from) return false;
  for (size_t i = from; i < text.size(); ++i) {
    if (!std::isxdigit(static_cast<unsigned char>(text[i]))) return false;
  }
  return true;
}

bool IsHexString(const std::string& text) {
  return text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X') &&
         IsHexDigits(text, 2);
}

std::string HexLimit(uint32_t max) {
  char text[16];
  std::snprintf(text, sizeof text, "0x%X", max);
  return text;
}

uint32_t Number(const json& value, const std::string& path, uint32_t min, uint32_t max) {
  uint64_t number = 0;
  if (value.is_number_unsigned()) {
    number = value.get<uint64_t>();
  } else if (value.is_number_integer()) {
    Refuse(path, value.dump() + " is negative");
  } else if (value.is_string() && IsHexString(value.get<std::string>())) {
    const std::string digits = value.get<std::string>().substr(2);
    const size_t significant = digits.find_first_not_of('0');
    if (significant != std::string::npos && digits.size() - significant > 8) {
      Refuse(path,
             value.dump() + " is out of range " + std::to_string(min) + " to " + HexLimit(max));
    }
    number = std::stoull(digits, nullptr, 16);
  } else {
    Refuse(path, "expected an integer or a \"0x\" hex string, found " + value.dump());
  }
  if (number < min || number > max) {
    Refuse(path, value.dump() + " is out of range " + std::to_string(min) + " to " + HexLimit(max));
  }
  return static_cast<uint32_t>(number);
}

uint16_t Word(const json& value, const std::string& path) {
  return static_cast<uint16_t>(Number(value, path, 0, 0xFFFF));
}

bool Bool(const json& value, const std::string& path) {
  if (!value.is_boolean()) Refuse(path, "expected true or false, found " + value.dump());
  return value.get<bool>();
}

BiosAnswer ParseBiosAnswer(const json& value, const std::string& path) {
  ObjectOf(value, path);
  OnlyKeys(value, path, {"carry", "ax", "bx", "cx", "dx", "es", "di"});
  BiosAnswer answer;
  const std::pair<const char*, uint16_t*> registers[] = {{"ax", &answer.ax}, {"bx", &answer.bx},
                                                         {"cx", &answer.cx}, {"dx", &answer.dx},
                                                         {"es", &answer.es}, {"di", &answer.di}};
  for (const auto& [key, field] : registers) {
    if (value.contains(key)) *field = Word(value[key], Child(path, key));
  }
  if (value.contains("carry")) answer.carry = Bool(value["carry"], Child(path, "carry"));
  return answer;
}

DosAnswer ParseDosAnswer(const json& value, const std::string& path) {
  ObjectOf(value, path);
  DosAnswer answer;
  OnlyKeys(value, path, {"carry", "ax", "dx", "critical"});
  if (value.contains("critical")) {
    for (const auto& item : value.items()) {
      if (item.key() != "critical") Refuse(Child(path, item.key()), "not allowed beside critical");
    }
    answer.critical =
        static_cast<uint8_t>(Number(value["critical"], Child(path, "critical"), 0, 31));
    return answer;
  }
  if (value.contains("carry")) answer.carry = Bool(value["carry"], Child(path, "carry"));
  if (value.contains("ax")) answer.ax = Word(value["ax"], Child(path, "ax"));
  if (value.contains("dx")) answer.dx = Word(value["dx"], Child(path, "dx"));
  return answer;
}

// Fills in the queries that value gives, leaving the others as they are.
void ParseLetterAnswers(const json& value, const std::string& path, LetterAnswers& answers) {
  ObjectOf(value, path);
  std::vector<std::string> keys;
  for (const LetterQuery& query : kLetterQueries) keys.push_back(query.key);
  OnlyKeys(value, path, keys);
  for (const LetterQuery& query : kLetterQueries) {
    if (value.contains(query.key)) {
      answers.*query.answer = ParseDosAnswer(value[query.key], Child(path, query.key));
    }
  }
}

void ParseBios(const json& root, Machine& m) {
  if (root.contains("bios_default")) {
    m.bios = Machine::FilledBios(ParseBiosAnswer(root["bios_default"], "bios_default"));
  }
  if (!root.contains("bios_drives")) return;
  const json& drives = ObjectOf(root["bios_drives"], "bios_drives");
  std::set<unsigned> seen;
  for (const auto& item : drives.items()) {
    const std::string path = Child("bios_drives", item.key());
    if (item.key().size() != 4 || !IsHexString(item.key())) {
      Refuse(path, "drive numbers are written \"0x00\" to \"0xFF\"");
    }
    const unsigned drive = std::stoul(item.key().substr(2), nullptr, 16);
    if (!seen.insert(drive).second) Refuse(path, "drive number given twice");
    m.bios[drive] = ParseBiosAnswer(item.value(), path);
  }
}

void ParseLetters(const json& root, Machine& m) {
  if (root.contains("letters_default")) {
    LetterAnswers answers;
    ParseLetterAnswers(root["letters_default"], "letters_default", answers);
    m.letters = Machine::FilledLetters(answers);
  }
  if (!root.contains("letters")) return;
  const LetterAnswers fallback = m.letters[0];
  const json& letters = ObjectOf(root["letters"], "letters");
  for (const auto& item : letters.items()) {
    const std::string path = Child("letters", item.key());
    const std::string& key = item.key();
    if (key.size() != 1 || key[0] < 'A' || key[0] > 'Z') {
      Refuse(path, "drive letters are written \"A\" to \"Z\"");
    }
    LetterAnswers answers = fallback;
    ParseLetterAnswers(item.value(), path, answers);
    m.letters[key[0] - 'A'] = answers;
  }
}

// A fault of standard output at a byte: {"at_byte", and "code" or
// "critical"}, a DOS error code or a critical device error (0..31).
template <typename Error>
Error ParseOutputError(const json& root, const std::string& key) {
  const json& error = ObjectOf(root[key], key);
  OnlyKeys(error, key, {"at_byte", "code", "critical"});
  if (!error.contains("at_byte")) Refuse(Child(key, "at_byte"), "missing");
  if (error.contains("code") == error.contains("critical")) {
    Refuse(Child(key, "code"), "give either code or critical");
  }
  Error fault;
  fault.at_byte = Number(error["at_byte"], Child(key, "at_byte"), 0, 0xFFFFFFFF);
  if (error.contains("code")) {
    fault.code = Word(error["code"], Child(key, "code"));
  } else {
    fault.critical = static_cast<uint8_t>(Number(error["critical"], Child(key, "critical"), 0, 31));
  }
  return fault;
}

void ParseFaults(const json& root, Machine& m) {
  // One keyboard break at most: DOS acts on each the same way, and a second
  // one would only test what the first already ended. Calls count from 1:
  // a break at call 0 would never come.
  const struct {
    const char* key;
    std::optional<uint32_t>* fault;
    uint32_t least;
  } breaks[] = {{"break_at_line", &m.faults.break_at_line, 0},
                {"break_at_byte", &m.faults.break_at_byte, 0},
                {"break_at_call", &m.faults.break_at_call, 1}};
  const char* given = nullptr;
  for (const auto& [key, fault, least] : breaks) {
    if (!root.contains(key)) continue;
    if (given != nullptr) Refuse(key, std::string("not allowed beside ") + given);
    given = key;
    *fault = Number(root[key], key, least, 0xFFFFFFFF);
  }
  if (root.contains("stdout_limit")) {
    m.faults.stdout_limit = Number(root["stdout_limit"], "stdout_limit", 0, 0xFFFFFFFF);
  }
  if (root.contains("stdout_error")) {
    m.faults.stdout_error = ParseOutputError<StdoutError>(root, "stdout_error");
  }
  if (root.contains("stdout_flush_error")) {
    m.faults.stdout_flush_error = ParseOutputError<StdoutFlushError>(root, "stdout_flush_error");
  }
}

// "M.mm", as DOS's own VER shows it: "2.11", "3.30", "7.10".
uint16_t ParseDosVersion(const json& value, const std::string& path) {
  static const std::regex kVersion(R"(([0-9]{1,2})\.([0-9]{2}))");
  std::smatch match;
  const std::string text = value.is_string() ? value.get<std::string>() : std::string();
  if (!value.is_string() || !std::regex_match(text, match, kVersion)) {
    Refuse(path, "expected a version such as \"3.30\", found " + value.dump());
  }
  const int major = std::stoi(match[1].str());
  // DOS 1 has no handles, and the program is not for it.
  if (major < 2) Refuse(path, value.dump() + " is older than DOS 2.00");
  return static_cast<uint16_t>(major << 8 | std::stoi(match[2].str()));
}

// One of names, by its place in the list.
size_t Choice(const json& value, const std::string& path, const std::vector<std::string>& names) {
  if (value.is_string()) {
    const auto found = std::find(names.begin(), names.end(), value.get<std::string>());
    if (found != names.end()) return static_cast<size_t>(found - names.begin());
  }
  std::string listed;
  for (const std::string& name : names) listed += (listed.empty() ? "\"" : ", \"") + name + "\"";
  Refuse(path, "expected one of " + listed + ", found " + value.dump());
}

void ParseDosHabits(const json& root, Machine& m) {
  if (!root.contains("dos_habits")) return;
  const json& habits = ObjectOf(root["dos_habits"], "dos_habits");
  OnlyKeys(habits, "dos_habits",
           {"break_calls", "break_echo", "console_break_every", "com_stack_below_top"});
  DosHabits& h = m.habits;
  if (habits.contains("break_calls")) {
    h.break_calls = static_cast<BreakCalls>(
        Choice(habits["break_calls"], "dos_habits.break_calls", {"freedos", "microsoft", "edr"}));
  }
  if (habits.contains("break_echo")) {
    h.break_echo = static_cast<BreakEcho>(
        Choice(habits["break_echo"], "dos_habits.break_echo", {"console", "stdout"}));
  }
  if (habits.contains("console_break_every")) {
    h.console_break_every = static_cast<uint16_t>(
        Number(habits["console_break_every"], "dos_habits.console_break_every", 1, 0xFFFF));
  }
  if (habits.contains("com_stack_below_top")) {
    h.com_stack_below_top =
        static_cast<uint16_t>(Number(habits["com_stack_below_top"],
                                     "dos_habits.com_stack_below_top", kComStackBelowTop, 0xFF00));
  }
}

// nlohmann keeps the last of two equal keys silently; a machine file that
// says the same thing twice is more likely a slip, so it is refused.
class DuplicateKeyCheck {
 public:
  bool operator()(int, json::parse_event_t event, json& parsed) {
    switch (event) {
      case json::parse_event_t::object_start:
      case json::parse_event_t::array_start:
        frames_.emplace_back();
        break;
      case json::parse_event_t::object_end:
      case json::parse_event_t::array_end:
        frames_.pop_back();
        break;
      case json::parse_event_t::key: {
        Frame& frame = frames_.back();
        frame.key = parsed.get<std::string>();
        if (!frame.keys.insert(frame.key).second) Refuse(Path(), "key given twice");
        break;
      }
      case json::parse_event_t::value:
        break;
    }
    return true;
  }

 private:
  struct Frame {
    std::set<std::string> keys;
    std::string key;
  };

  std::string Path() const {
    std::string path;
    for (const Frame& frame : frames_) {
      if (!frame.key.empty()) path = Child(path, frame.key);
    }
    return path;
  }

  std::vector<Frame> frames_;
};

json ParseJson(const std::string& text) {
  // The callback is copied into the parser, so it holds its state by pointer.
  auto check = std::make_shared<DuplicateKeyCheck>();
  try {
    return json::parse(text, [check](int depth, json::parse_event_t event, json& parsed) {
      return (*check)(depth, event, parsed);
    });
  } catch (const json::exception& error) {
    // Bad syntax, or a number too large for any type (out_of_range.406);
    // what() reads "[json.exception.parse_error.101] parse error at line 1, ...".
    std::string message = error.what();
    const size_t tag_end = message.find("] ");
    if (tag_end != std::string::npos) message.erase(0, tag_end + 2);
    throw MachineFileError("not valid JSON: " + message);
  }
}

}  // namespace

Machine ParseMachine(const std::string& json_text) {
  const json root = ParseJson(json_text);
  ObjectOf(root, "");
  OnlyKeys(root, "",
           {"equipment", "fixed_disks", "bios_drives", "bios_default", "letters", "letters_default",
            "cdrom", "console", "break_on", "break_at_line", "break_at_byte", "break_at_call",
            "stdout_limit", "stdout_error", "stdout_flush_error", "program_memory", "dos_version",
            "dos_habits"});
  Machine m;
  if (root.contains("equipment")) m.equipment = Word(root["equipment"], "equipment");
  if (root.contains("fixed_disks")) {
    m.fixed_disks = static_cast<uint8_t>(Number(root["fixed_disks"], "fixed_disks", 0, 0xFF));
  }
  ParseBios(root, m);
  ParseLetters(root, m);
  if (root.contains("cdrom")) {
    const json& cdrom = ObjectOf(root["cdrom"], "cdrom");
    OnlyKeys(cdrom, "cdrom", {"bx", "cx"});
    if (cdrom.contains("bx")) m.cdrom_bx = Word(cdrom["bx"], "cdrom.bx");
    if (cdrom.contains("cx")) m.cdrom_cx = Word(cdrom["cx"], "cdrom.cx");
  }
  if (root.contains("console")) m.console = Bool(root["console"], "console");
  if (root.contains("break_on")) m.break_on = Bool(root["break_on"], "break_on");
  ParseFaults(root, m);
  ParseDosHabits(root, m);
  if (root.contains("program_memory")) {
    m.program_memory = Number(root["program_memory"], "program_memory", kProgramMemoryLeast,
                              kProgramMemoryDefault);
    if (m.program_memory % 16 != 0) {
      Refuse("program_memory",
             root["program_memory"].dump() + " is no whole number of 16-byte paragraphs");
    }
  }
  if (root.contains("dos_version")) {
    m.dos_version = ParseDosVersion(root["dos_version"], "dos_version");
  }
  return m;
}

Machine LoadMachineFile(const std::string& path) {
  std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(path.c_str(), "rb"), std::fclose);
  if (!file) throw MachineFileError(path + ": cannot open: " + std::strerror(errno));
  std::string text;
  char buffer[4096];
  size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, file.get())) > 0) text.append(buffer, n);
  if (std::ferror(file.get())) {
    throw MachineFileError(path + ": cannot read: " + std::strerror(errno));
  }
  try {
    return ParseMachine(text);
  } catch (const MachineFileError& error) {
    throw MachineFileError(path + ": " + error.what());
  }
}

}  // namespace sim
