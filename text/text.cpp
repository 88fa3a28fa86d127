#include "text/text.h"

#include "machine/bytes.h"

namespace text {

void AppendChars(Text& text, const char* source, size_t count) {
  const size_t room = kTextCapacity - text.length;
  if (count > room) count = room;
  machine::CopyBytes(text.chars + text.length, source, count);
  text.length = static_cast<uint8_t>(text.length + count);
}

void AppendString(Text& text, const char* source) {
  AppendChars(text, source, machine::StringLength(source));
}

void Assign(Text& to, const Text& from) {
  machine::CopyBytes(reinterpret_cast<char*>(&to), reinterpret_cast<const char*>(&from),
                     from.length + 1u);
}

Text MakeText(const char* source) {
  Text text = EmptyText();
  AppendString(text, source);
  return text;
}

}  // namespace text
