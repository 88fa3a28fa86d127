// The text operations written the plain way, over std::string, step by step
// as the report rules state them: every intermediate result that would pass
// 255 characters keeps its first 255. The fuzzer holds the core's fixed-size
// versions against these.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace reference {

constexpr size_t kLimit = 255;

inline std::string Cut(std::string s) {
  if (s.size() > kLimit) s.resize(kLimit);
  return s;
}

inline std::string Hex(uint32_t value, int digits) {
  static const char kDigits[] = "0123456789ABCDEF";
  std::string s;
  for (int d = digits - 1; d >= 0; --d) s += kDigits[(value >> (4 * d)) & 0xF];
  return s;
}

inline int Find(const std::string& pattern, const std::string& s) {
  if (pattern.empty() || pattern.size() > s.size()) return 0;
  const size_t at = s.find(pattern);
  return at == std::string::npos ? 0 : static_cast<int>(at) + 1;
}

inline int FindFrom(const std::string& pattern, const std::string& s, int start) {
  if (start < 1 || start > static_cast<int>(s.size())) return 0;
  const int d = Find(pattern, s.substr(start - 1));
  return d == 0 ? 0 : start + d - 1;
}

inline std::string PadRight(const std::string& s, char c, uint8_t width) {
  return s.size() < width ? s + std::string(width - s.size(), c) : s;
}

inline std::string ReplaceAll(std::string s, const std::string& pattern,
                              const std::string& replacement) {
  int p = Find(pattern, s);
  while (p > 0) {
    s.erase(p - 1, pattern.size());
    s.insert(p - 1, replacement);
    s = Cut(s);
    p = FindFrom(pattern, s, p + static_cast<int>(replacement.size()));
  }
  return s;
}

inline std::string SplitFirst(const std::string& separator, std::string& list) {
  const int p = Find(separator, list);
  if (p == 0) {
    std::string item = list;
    list.clear();
    return item;
  }
  std::string item = list.substr(0, p - 1);
  list = list.substr(p - 1 + separator.size());
  return item;
}

inline std::string FormatTemplate(std::string result, std::string rest) {
  for (int i = 0; !rest.empty(); ++i) {
    const std::string item = SplitFirst("|", rest);
    result = ReplaceAll(result, "%" + std::to_string(i), item);
  }
  return result;
}

// A message table as its entries, in order, each without its NUL.
struct Table {
  std::vector<std::string> entries;

  std::string MessageText(const std::string& key) const {
    if (key.empty() || key.find('=') != std::string::npos) return "";
    for (const std::string& entry : entries) {
      if (entry.size() > key.size() && entry.compare(0, key.size(), key) == 0 &&
          entry[key.size()] == '=') {
        return Cut(entry.substr(key.size() + 1));
      }
    }
    return "";
  }
};

// An optional sign and decimal digits that fit in 16 bits; anything else is 0.
inline int16_t ColumnWidth(const std::string& setting) {
  size_t i = setting.empty() || (setting[0] != '-' && setting[0] != '+') ? 0 : 1;
  if (i == setting.size()) return 0;
  long value = 0;
  for (; i < setting.size(); ++i) {
    if (setting[i] < '0' || setting[i] > '9') return 0;
    value = value * 10 + (setting[i] - '0');
    if (value > 32768) return 0;
  }
  if (setting[0] == '-') value = -value;
  return value > 32767 ? 0 : static_cast<int16_t>(value);
}

inline std::string LabelText(const Table& table, const std::string& key) {
  const int16_t width = ColumnWidth(table.MessageText("LONG.COLUMN.WIDTH"));
  std::string note = table.MessageText(Cut(key + ".LONG"));
  if (!note.empty()) note = Cut(note + table.MessageText("SEPARATOR.LONG"));
  note = PadRight(note, ' ', static_cast<uint8_t>(width & 0xFF));
  return Cut(note + table.MessageText(key));
}

inline std::string FormatMessage(const Table& table, const std::string& key,
                                 const std::string& arguments, bool withColumn) {
  return FormatTemplate(withColumn ? LabelText(table, key) : table.MessageText(key), arguments);
}

inline std::string ErrorText(const Table& table, const std::string& family, uint16_t code) {
  const std::string number = std::to_string(code);
  std::string explanation = table.MessageText(family + "." + number);
  if (explanation.empty()) explanation = table.MessageText(family + ".?");
  return FormatMessage(table, family + ".MSG", Cut(number + "|" + explanation), false);
}

inline std::string FlagsText(const Table& table, const std::string& prefix, uint16_t value,
                             uint16_t error) {
  std::string text;
  if (error != 0) {
    text = ErrorText(table, "DOS.ERROR", error);
  } else {
    const std::string joiner = table.MessageText("SEPARATOR.RESULTS");
    const std::string fallback = table.MessageText(Cut(prefix + ".FLAG.?"));
    const std::string itemTemplate = table.MessageText(Cut(prefix + ".FLAG"));
    bool anySet = false;
    for (int bit = 0; bit < 16; ++bit) {
      const uint32_t mask = 1u << bit;
      if ((value & mask) != mask) continue;
      std::string name = table.MessageText(Cut(prefix + ".FLAG." + Hex(mask, 4)));
      if (name.empty()) name = fallback;
      if (!text.empty()) text = Cut(text + joiner);
      text = Cut(text + FormatTemplate(itemTemplate, Cut("0x" + Hex(mask, 4) + "|" + name)));
      anySet = true;
    }
    if (!anySet) text = table.MessageText(Cut(prefix + ".FLAG.NONE"));
  }
  return Cut(text + "||");
}

}  // namespace reference
