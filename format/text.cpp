#include "format/text.h"

namespace format {

void AppendChars(Text& text, const char* source, size_t count) {
  const size_t room = kTextCapacity - text.length;
  if (count > room) count = room;
  for (size_t i = 0; i < count; ++i) text.chars[text.length + i] = source[i];
  text.length = static_cast<uint8_t>(text.length + count);
}

void Append(Text& text, const Text& tail) {
  AppendChars(text, tail.chars, tail.length);
}

void AppendChar(Text& text, char c) {
  AppendChars(text, &c, 1);
}

void AppendString(Text& text, const char* source) {
  size_t count = 0;
  while (source[count] != '\0') ++count;
  AppendChars(text, source, count);
}

Text EmptyText() {
  Text text;
  text.length = 0;
  return text;
}

Text MakeText(const char* source) {
  Text text = EmptyText();
  AppendString(text, source);
  return text;
}

Text Joined(const Text& head, const char* tail) {
  Text text = head;
  AppendString(text, tail);
  return text;
}

Text Joined(const Text& head, const Text& tail) {
  Text text = head;
  Append(text, tail);
  return text;
}

}  // namespace format
