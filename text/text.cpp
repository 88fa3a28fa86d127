#include "text/text.h"

#include "machine/bytes.h"

namespace text {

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
