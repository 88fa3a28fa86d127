// Text: the byte string every part of the report is built from. Capacity is
// fixed at 255 characters; anything that would grow a Text past that keeps
// the first 255 characters. No character-set conversion is ever applied.
#pragma once

#include <cstddef>
#include <cstdint>

#include "machine/bytes.h"

namespace text {

constexpr uint8_t kTextCapacity = 255;
static_assert(kTextCapacity == machine::kCountedCapacity, "a Text is a counted string");

struct Text {
  uint8_t length;
  char chars[kTextCapacity];
};
static_assert(sizeof(Text) == 256, "Text is a length byte and 255 characters");

// Scratch Texts. A few operations of the report's busiest paths keep their
// working Texts in BSS, as function-local statics, rather than on the stack:
// the 8086 build reaches a static by its address, and a block on the stack
// only through a copy of SP in another register, which costs bytes of
// TARNWICK.COM (which must stay within 8 KB) and instructions of every
// report. Each such Text serves one call of its function, is never handed
// out and is not read after the call; none of these functions calls itself,
// directly or through another. Each call writes what it reads of them
// first, so they are SCRATCH_STORAGE (machine/scratch.h): not zeroed at
// start-up.

// Appends count bytes of source, keeping at most kTextCapacity characters.
// source does not lie among the characters appended to.
inline void AppendChars(Text& text, const char* source, size_t count) {
  machine::AppendBytes(&text.length, source, count);
}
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

}  // namespace text
