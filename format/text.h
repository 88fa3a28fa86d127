// Text: the byte string every part of the report is built from. Capacity is
// fixed at 255 characters; anything that would grow a Text past that keeps
// the first 255 characters. Positions handed out by the search operations are
// 1-based, 0 meaning none.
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
void Append(Text& text, const Text& tail);
void AppendChar(Text& text, char c);
// Appends a NUL-terminated string.
void AppendString(Text& text, const char* source);

// A Text holding the NUL-terminated string (cut at 255 characters).
Text MakeText(const char* source);
inline Text EmptyText() {
  Text text;
  text.length = 0;
  return text;
}

// left followed by right, then tail (each may be empty)
Text Concat(const Text& left, const char* right);

bool Equals(const Text& text, const char* literal);

}  // namespace format
