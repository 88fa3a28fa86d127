#include "format/primitives.h"

#include "machine/bytes.h"

namespace format {

void AppendHexDigits(Text& text, uint32_t value, uint8_t digits) {
  while (digits != 0) {
    --digits;
    const uint8_t nibble = (value >> (4 * digits)) & 0x0F;
    AppendChar(text, static_cast<char>(nibble < 10 ? '0' + nibble : 'A' - 10 + nibble));
  }
}

void AppendHexValue(Text& text, uint32_t value, uint8_t digits) {
  AppendChar(text, '0');
  AppendChar(text, 'x');
  AppendHexDigits(text, value, digits);
}

void AppendDecimal(Text& text, uint32_t value) {
  // The higher digits first; at most ten calls deep.
  if (value >= 10) AppendDecimal(text, value / 10);
  AppendChar(text, static_cast<char>('0' + value % 10));
}

namespace {

Text Hex(uint32_t value, uint8_t digits, bool prefixed) {
  Text text = EmptyText();
  if (prefixed) {
    AppendHexValue(text, value, digits);
  } else {
    AppendHexDigits(text, value, digits);
  }
  return text;
}

}  // namespace

Text HexByte(uint8_t value) {
  return Hex(value, 2, false);
}

Text HexWord(uint16_t value) {
  return Hex(value, 4, false);
}

Text Hex8(uint8_t value) {
  return Hex(value, 2, true);
}

Text Hex16(uint16_t value) {
  return Hex(value, 4, true);
}

Text Hex32(uint32_t value) {
  return Hex(value, 8, true);
}

Text DecimalText(int32_t value) {
  Text text = EmptyText();
  // The magnitude as unsigned, so that the most negative value has one too.
  uint32_t magnitude = static_cast<uint32_t>(value);
  if (value < 0) {
    AppendChar(text, '-');
    magnitude = 0u - magnitude;
  }
  AppendDecimal(text, magnitude);
  return text;
}

void PadTo(Text& text, char c, uint8_t width) {
  if (text.length >= width) return;
  machine::FillBytes(text.chars + text.length, c, width - text.length);
  text.length = width;
}

Text RepeatChar(char c, uint8_t count) {
  Text text = EmptyText();
  PadTo(text, c, count);
  return text;
}

Text PadRight(const Text& text, char c, uint8_t width) {
  Text padded;
  Assign(padded, text);
  PadTo(padded, c, width);
  return padded;
}

int FindChars(const char* pattern, uint8_t length, const Text& text, int from) {
  for (; from + length <= text.length; ++from) {
    const char* hit =
        machine::FindByte(text.chars + from, pattern[0], text.length - length - from + 1u);
    if (hit == nullptr) break;
    from = static_cast<int>(hit - text.chars);
    if (machine::SameBytes(hit + 1, pattern + 1, length - 1u)) return from;
  }
  return -1;
}

int FindFrom(const Text& pattern, const Text& text, int start) {
  if (start < 1 || start > text.length || pattern.length == 0) return 0;
  return FindChars(pattern.chars, pattern.length, text, start - 1) + 1;
}

int Find(const Text& pattern, const Text& text) {
  return FindFrom(pattern, text, 1);
}

void ReplaceAllIn(Text& text, const char* pattern, uint8_t length, const char* replacement,
                  uint8_t count) {
  if (length == 0) return;
  static Text joined;
  int at = FindChars(pattern, length, text, 0);
  while (at >= 0) {
    // What comes before the occurrence, the replacement, what comes after,
    // cut at 255 characters.
    joined.length = 0;
    AppendChars(joined, text.chars, at);
    AppendChars(joined, replacement, count);
    AppendChars(joined, text.chars + at + length, text.length - at - length);
    Assign(text, joined);
    // Resume right after the inserted text, never inside it.
    at += count;
    if (at >= text.length) break;
    at = FindChars(pattern, length, text, at);
  }
}

Text ReplaceAll(const Text& text, const Text& pattern, const Text& replacement) {
  Text result;
  Assign(result, text);
  ReplaceAllIn(result, pattern.chars, pattern.length, replacement.chars, replacement.length);
  return result;
}

Text SplitFirst(const Text& separator, Text& list) {
  Text item;
  Assign(item, list);
  const int position = Find(separator, list);
  if (position == 0) {
    list.length = 0;
    return item;
  }
  item.length = static_cast<uint8_t>(position - 1);
  const int rest = position - 1 + separator.length;
  list.length = static_cast<uint8_t>(list.length - rest);
  machine::CopyBytes(list.chars, list.chars + rest, list.length);
  return item;
}

}  // namespace format
