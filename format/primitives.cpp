#include "format/primitives.h"

namespace format {

namespace {

constexpr char kHexDigits[] = "0123456789ABCDEF";

// 1-based position of the first occurrence of the run at or after start.
int FindChars(const char* pattern, int patternLength, const Text& text, int start) {
  if (patternLength == 0 || start < 1) return 0;
  for (int index = start - 1; index + patternLength <= text.length; ++index) {
    int matched = 0;
    while (matched < patternLength && text.chars[index + matched] == pattern[matched]) ++matched;
    if (matched == patternLength) return index + 1;
  }
  return 0;
}

// Copies count bytes where the two ranges may overlap.
void MoveChars(char* target, const char* source, int count) {
  if (target > source) {
    while (count > 0) {
      --count;
      target[count] = source[count];
    }
  } else {
    for (int i = 0; i < count; ++i) target[i] = source[i];
  }
}

}  // namespace

void AppendHex(Text& text, uint32_t value, uint8_t digits) {
  while (digits > 0) {
    --digits;
    AppendChar(text, kHexDigits[(value >> (digits * 4)) & 0x0F]);
  }
}

void AppendPrefixedHex(Text& text, uint32_t value, uint8_t digits) {
  AppendChars(text, "0x", 2);
  AppendHex(text, value, digits);
}

void AppendDecimal(Text& text, int32_t value) {
  // Work on the magnitude as unsigned so the most negative value has one too.
  uint32_t magnitude = static_cast<uint32_t>(value);
  if (value < 0) {
    AppendChar(text, '-');
    magnitude = 0u - magnitude;
  }
  char digits[10];
  int count = 0;
  do {
    digits[count++] = static_cast<char>('0' + magnitude % 10);
    magnitude /= 10;
  } while (magnitude != 0);
  while (count > 0) AppendChar(text, digits[--count]);
}

namespace {

Text HexText(uint32_t value, uint8_t digits, bool prefixed) {
  Text text = EmptyText();
  if (prefixed) AppendChars(text, "0x", 2);
  AppendHex(text, value, digits);
  return text;
}

}  // namespace

Text HexByte(uint8_t value) {
  return HexText(value, 2, false);
}
Text HexWord(uint16_t value) {
  return HexText(value, 4, false);
}
Text Hex8(uint8_t value) {
  return HexText(value, 2, true);
}
Text Hex16(uint16_t value) {
  return HexText(value, 4, true);
}
Text Hex32(uint32_t value) {
  return HexText(value, 8, true);
}

Text DecimalText(int32_t value) {
  Text text = EmptyText();
  AppendDecimal(text, value);
  return text;
}

Text RepeatChar(char c, uint8_t count) {
  return PadRight(EmptyText(), c, count);
}

void PadRightIn(Text& text, char c, uint8_t width) {
  while (text.length < width) text.chars[text.length++] = c;
}

Text PadRight(const Text& text, char c, uint8_t width) {
  Text padded = text;
  PadRightIn(padded, c, width);
  return padded;
}

int Find(const Text& pattern, const Text& text) {
  return FindFrom(pattern, text, 1);
}

int FindFrom(const Text& pattern, const Text& text, int start) {
  return FindChars(pattern.chars, pattern.length, text, start);
}

void ReplaceAllIn(Text& text, const char* pattern, uint8_t patternLength, const char* replacement,
                  uint8_t replacementLength) {
  int position = FindChars(pattern, patternLength, text, 1);
  while (position > 0) {
    // Cut out the occurrence, put the replacement in its place, keep what
    // fits of the rest behind it.
    const int at = position - 1;
    const int restStart = at + patternLength;
    const int restLength = text.length - restStart;
    int newRestStart = at + replacementLength;
    int kept = kTextCapacity - newRestStart;
    if (kept > restLength) kept = restLength;
    if (kept > 0) MoveChars(text.chars + newRestStart, text.chars + restStart, kept);
    int inserted = kTextCapacity - at;
    if (inserted > replacementLength) inserted = replacementLength;
    MoveChars(text.chars + at, replacement, inserted);
    const int length = newRestStart + restLength;
    text.length = static_cast<uint8_t>(length > kTextCapacity ? kTextCapacity : length);
    position = FindChars(pattern, patternLength, text, position + replacementLength);
  }
}

Text ReplaceAll(const Text& text, const Text& pattern, const Text& replacement) {
  Text result = text;
  ReplaceAllIn(result, pattern.chars, pattern.length, replacement.chars, replacement.length);
  return result;
}

Text SplitFirst(const Text& separator, Text& list) {
  const int position = Find(separator, list);
  const int total = list.length;
  Text item = list;
  list.length = 0;
  if (position == 0) return item;
  // item still holds every byte; the rest after the separator goes back to list.
  item.length = static_cast<uint8_t>(position - 1);
  const int restStart = position - 1 + separator.length;
  AppendChars(list, item.chars + restStart, static_cast<size_t>(total - restStart));
  return item;
}

}  // namespace format
