#include "messages/message_table.h"

#include "machine/bytes.h"

namespace messages {

using text::Text;

const char* ActiveTable = nullptr;

void StartLookup() {
  ActiveTable = nullptr;
}

namespace {

// Where the VALUE of key lies in the active table, with its length in
// length; nullptr and 0 where MessageText gives the empty Text. For a key
// known to hold no NUL (one cut from a NUL-terminated string, or checked):
// the walk itself.
const char* FindValue(const char* key, size_t keyLength, size_t& length) {
  length = 0;
  if (keyLength == 0 || ActiveTable == nullptr) return nullptr;
  // The entries that begin with the key, in order; the first with its "="
  // right after the key is the one, unless the key holds an "=" itself:
  // the NAME then ends inside the key, in this entry and in any other.
  // (An entry passed over goes on to its NUL from after the key, whose bytes
  // it holds.)
  for (const char* entry = machine::NextStringWith(ActiveTable, key, keyLength); *entry != '\0';
       entry = machine::NextStringWith(machine::PastNul(entry + keyLength), key, keyLength)) {
    if (entry[keyLength] == '=') {
      if (machine::FindByte(key, '=', keyLength) != nullptr) return nullptr;
      const char* value = entry + keyLength + 1;
      length = machine::StringLength(value);
      return value;
    }
  }
  return nullptr;
}

}  // namespace

bool HoldsNul(const char* key, size_t length) {
  return machine::FindByte(key, '\0', length) != nullptr;
}

void AppendMessage(Text& text, const char* key, size_t keyLength) {
  size_t length;
  const char* value = FindValue(key, keyLength, length);
  if (value != nullptr) text::AppendChars(text, value, length);
}

void AppendMessage(Text& text, const Text& key) {
  // A NAME never holds a NUL, which ends its entry: a key with one never
  // matches (and is kept out of the walk).
  if (!HoldsNul(key.chars, key.length)) AppendMessage(text, key.chars, key.length);
}

void AppendMessage(Text& text, const char* key) {
  AppendMessage(text, key, machine::StringLength(key));
}

void AppendMessage(Text& text, const char* base, size_t baseLength, const char* suffix,
                   size_t suffixLength) {
  // A scratch Text (text/text.h), as the next function's: on the stack,
  // the two cost 52 bytes and some 270 instructions a report more.
  static Text key;
  key.length = 0;
  text::AppendChars(key, base, baseLength);
  text::AppendChars(key, suffix, suffixLength);
  AppendMessage(text, key.chars, key.length);
}

void AppendMessage(Text& text, const Text& base, const char* suffix) {
  static Text key;  // a scratch Text, as the previous function's
  text::Assign(key, base);
  text::AppendString(key, suffix);
  AppendMessage(text, key);
}

Text MessageText(const Text& key) {
  Text value = text::EmptyText();
  AppendMessage(value, key);
  return value;
}

Text MessageText(const char* key) {
  Text value = text::EmptyText();
  AppendMessage(value, key);
  return value;
}

}  // namespace messages
