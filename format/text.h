// Text: the byte string every part of the report is built from. Capacity is
// fixed at 255 characters; anything that would grow a Text past that keeps
// the first 255 characters. No character-set conversion is ever applied.
#pragma once

#include <cstddef>
#include <cstdint>

namespace format {

constexpr uint8_t kTextCapacity = 255;

struct Text {
  uint8_t length;
  char chars[kTextCapacity];
};
static_assert(sizeof(Text) == 256, "Text is a length byte and 255 characters");

// Appends count bytes of source, keeping at most kTextCapacity characters.
void AppendChars(Text& text, const char* source, size_t count);
inline void Append(Text& text, const Text& tail) {
  AppendChars(text, tail.chars, tail.length);
}
inline void AppendChar(Text& text, char c) {
  if (text.length < kTextCapacity) text.chars[text.length++] = c;
}
// Appends a NUL-terminated string.
void AppendString(Text& text, const char* source);

// to := from, copying only the characters in use.
void Assign(Text& to, const Text& from);

// A Text holding the NUL-terminated string (cut at 255 characters).
Text MakeText(const char* source);
inline Text EmptyText() {
  Text text;
  text.length = 0;
  return text;
}

}  // namespace format
