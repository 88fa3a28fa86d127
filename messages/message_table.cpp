#include "messages/message_table.h"

#include "machine/bytes.h"

namespace messages {

using format::Text;

const char* ActiveTable = nullptr;

void StartLookup() {
  ActiveTable = nullptr;
}

const char* FindMessage(const char* key, size_t keyLength, size_t& length) {
  length = 0;
  // A NAME ends at its first "=" and never holds a NUL, so a key with either
  // never matches.
  if (keyLength == 0 || ActiveTable == nullptr || machine::FindByte(key, '=', keyLength) ||
      machine::FindByte(key, '\0', keyLength)) {
    return nullptr;
  }
  // The entries that begin with the key, in order; the first with its "="
  // right after the key is the one.
  for (const char* entry = machine::NextStringWith(ActiveTable, key, keyLength); *entry != '\0';
       entry = machine::NextStringWith(machine::PastNul(entry), key, keyLength)) {
    if (entry[keyLength] == '=') {
      const char* value = entry + keyLength + 1;
      length = static_cast<size_t>(machine::PastNul(value) - value - 1);
      return value;
    }
  }
  return nullptr;
}

void AppendMessage(Text& text, const char* key, size_t keyLength) {
  size_t length;
  const char* value = FindMessage(key, keyLength, length);
  if (value != nullptr) format::AppendChars(text, value, length);
}

void AppendMessage(Text& text, const Text& key) {
  AppendMessage(text, key.chars, key.length);
}

void AppendMessage(Text& text, const char* key) {
  AppendMessage(text, key, static_cast<size_t>(machine::PastNul(key) - key - 1));
}

void AppendMessage(Text& text, const Text& base, const char* suffix) {
  static Text key;
  format::Assign(key, base);
  format::AppendString(key, suffix);
  AppendMessage(text, key);
}

Text MessageText(const Text& key) {
  Text value = format::EmptyText();
  AppendMessage(value, key);
  return value;
}

Text MessageText(const char* key) {
  Text value = format::EmptyText();
  AppendMessage(value, key);
  return value;
}

}  // namespace messages
