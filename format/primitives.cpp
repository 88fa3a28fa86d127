#include "format/primitives.h"

namespace format {

namespace {

constexpr char kHexDigits[] = "0123456789ABCDEF";

void AppendHexByte(Text& text, uint8_t value) {
  AppendChar(text, kHexDigits[value >> 4]);
  AppendChar(text, kHexDigits[value & 0x0F]);
}

void AppendHexWord(Text& text, uint16_t value) {
  AppendHexByte(text, static_cast<uint8_t>(value >> 8));
  AppendHexByte(text, static_cast<uint8_t>(value & 0xFF));
}

Text HexPrefix() {
  return MakeText("0x");
}

// Whether pattern occurs in text at the 0-based index.
bool MatchesAt(const Text& pattern, const Text& text, int index) {
  for (int i = 0; i < pattern.length; ++i) {
    if (text.chars[index + i] != pattern.chars[i]) return false;
  }
  return true;
}

}  // namespace

Text HexByte(uint8_t value) {
  Text text = EmptyText();
  AppendHexByte(text, value);
  return text;
}

Text HexWord(uint16_t value) {
  Text text = EmptyText();
  AppendHexWord(text, value);
  return text;
}

Text Hex8(uint8_t value) {
  Text text = HexPrefix();
  AppendHexByte(text, value);
  return text;
}

Text Hex16(uint16_t value) {
  Text text = HexPrefix();
  AppendHexWord(text, value);
  return text;
}

Text Hex32(uint32_t value) {
  Text text = HexPrefix();
  AppendHexWord(text, static_cast<uint16_t>(value >> 16));
  AppendHexWord(text, static_cast<uint16_t>(value & 0xFFFF));
  return text;
}

Text DecimalText(int32_t value) {
  // Digits are produced backwards; work on the magnitude as unsigned so the
  // most negative value has one too.
  uint32_t magnitude = value < 0 ? 0u - static_cast<uint32_t>(value) : static_cast<uint32_t>(value);
  char digits[10];
  int count = 0;
  do {
    digits[count++] = static_cast<char>('0' + magnitude % 10);
    magnitude /= 10;
  } while (magnitude != 0);
  Text text = EmptyText();
  if (value < 0) AppendChar(text, '-');
  while (count > 0) AppendChar(text, digits[--count]);
  return text;
}

Text RepeatChar(char c, uint8_t count) {
  Text text = EmptyText();
  for (uint8_t i = 0; i < count; ++i) text.chars[i] = c;
  text.length = count;
  return text;
}

Text PadRight(const Text& text, char c, uint8_t width) {
  Text padded = text;
  while (padded.length < width) padded.chars[padded.length++] = c;
  return padded;
}

int Find(const Text& pattern, const Text& text) {
  if (pattern.length == 0 || pattern.length > text.length) return 0;
  const int last = text.length - pattern.length;
  for (int index = 0; index <= last; ++index) {
    if (MatchesAt(pattern, text, index)) return index + 1;
  }
  return 0;
}

int FindFrom(const Text& pattern, const Text& text, int start) {
  if (start < 1 || start > text.length) return 0;
  if (pattern.length == 0) return 0;
  const int last = text.length - pattern.length;
  for (int index = start - 1; index <= last; ++index) {
    if (MatchesAt(pattern, text, index)) return index + 1;
  }
  return 0;
}

Text ReplaceAll(const Text& text, const Text& pattern, const Text& replacement) {
  Text result = text;
  int position = Find(pattern, result);
  while (position > 0) {
    // Cut out the occurrence, put the replacement in its place, then the rest.
    const int restStart = position - 1 + pattern.length;
    Text rest = EmptyText();
    AppendChars(rest, result.chars + restStart, static_cast<size_t>(result.length - restStart));
    result.length = static_cast<uint8_t>(position - 1);
    Append(result, replacement);
    Append(result, rest);
    position = FindFrom(pattern, result, position + replacement.length);
  }
  return result;
}

Text SplitFirst(const Text& separator, Text& list) {
  const int position = Find(separator, list);
  if (position == 0) {
    Text item = list;
    list.length = 0;
    return item;
  }
  Text item = EmptyText();
  AppendChars(item, list.chars, static_cast<size_t>(position - 1));
  const int restStart = position - 1 + separator.length;
  Text rest = EmptyText();
  AppendChars(rest, list.chars + restStart, static_cast<size_t>(list.length - restStart));
  list = rest;
  return item;
}

}  // namespace format
