#include "format/primitives.h"

#include "machine/bytes.h"

namespace format {

namespace {

// Appends the decimal digits of value, which out (size places) can hold.
template <typename Unsigned>
void AppendDigits(Text& text, Unsigned value, char* out, uint8_t size) {
  // The lowest digit first, from the end of out.
  uint8_t at = size;
  do {
    out[--at] = static_cast<char>('0' + value % 10);
    value = static_cast<Unsigned>(value / 10);
  } while (value != 0);
  text::AppendChars(text, out + at, size - at);
}

}  // namespace

void AppendHexValue(Text& text, uint32_t value, uint8_t digits) {
  if (digits <= 4) {
    machine::AppendPrefixedHex(&text.length, static_cast<uint16_t>(value), digits);
    return;
  }
  machine::AppendPrefixedHex(&text.length, static_cast<uint16_t>(value >> 16),
                             static_cast<uint8_t>(digits - 4));
  machine::AppendHex(&text.length, static_cast<uint16_t>(value), 4);
}

namespace {

Text Hex(uint32_t value, uint8_t digits, bool prefixed) {
  Text text = text::EmptyText();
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
  Text text = text::EmptyText();
  // The magnitude as unsigned, so that the most negative value has one too.
  uint32_t magnitude = static_cast<uint32_t>(value);
  if (value < 0) {
    text::AppendChar(text, '-');
    magnitude = 0u - magnitude;
  }
  char out[10];  // 4294967295
  AppendDigits(text, magnitude, out, sizeof out);
  return text;
}

Text RepeatChar(char c, uint8_t count) {
  Text text = text::EmptyText();
  PadTo(text, c, count);
  return text;
}

Text PadRight(const Text& text, char c, uint8_t width) {
  Text padded;
  text::Assign(padded, text);
  PadTo(padded, c, width);
  return padded;
}

int FindFrom(const Text& pattern, const Text& text, int start) {
  if (start < 1 || start > text.length || pattern.length == 0) return 0;
  // A pattern longer than what is left is found nowhere (FindBytes).
  const int from = start - 1;
  const char* hit =
      machine::FindBytes(text.chars + from, text.length - from, pattern.chars, pattern.length);
  return hit == nullptr ? 0 : static_cast<int>(hit - text.chars) + 1;
}

int Find(const Text& pattern, const Text& text) {
  return FindFrom(pattern, text, 1);
}

void ReplaceAllIn(Text& text, const char* pattern, uint8_t length, const char* replacement,
                  uint8_t count) {
  if (length == 0) return;
  int from = 0;
  for (;;) {
    const char* hit = machine::FindBytes(text.chars + from, text.length - from, pattern, length);
    if (hit == nullptr) return;
    // In place: what follows the occurrence moves to make room for the
    // replacement, and whatever would pass 255 characters is cut.
    const int at = static_cast<int>(hit - text.chars);
    const int room = text::kTextCapacity - at;
    const int placed = count < room ? count : room;
    const int tail = text.length - at - length;
    const int kept = tail < room - placed ? tail : room - placed;
    if (kept != 0 && placed != length) {
      machine::CopyBytes(text.chars + at + placed, text.chars + at + length, kept);
    }
    machine::CopyBytes(text.chars + at, replacement, placed);
    text.length = static_cast<uint8_t>(at + placed + kept);
    // Resume right after the inserted text, never inside it.
    from = at + count;
    if (from >= text.length) return;
  }
}

Text ReplaceAll(const Text& text, const Text& pattern, const Text& replacement) {
  Text result;
  text::Assign(result, text);
  ReplaceAllIn(result, pattern.chars, pattern.length, replacement.chars, replacement.length);
  return result;
}

Text SplitFirst(const Text& separator, Text& list) {
  Text item;
  text::Assign(item, list);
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
