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
  // A NAME ends at its first "=", so a key holding one never matches.
  if (keyLength == 0 || ActiveTable == nullptr || machine::FindByte(key, '=', keyLength)) {
    return nullptr;
  }
  // Entries whose first byte differs from the key's are passed over whole;
  // the rest is compared only where the entry is long enough to hold the key
  // and "=" and has its "=" in the right place.
  const char* entry = machine::NextString(ActiveTable, *key);
  while (*entry != '\0') {
    const char* next = machine::PastNul(entry);
    if (static_cast<size_t>(next - entry) > keyLength + 1 && entry[keyLength] == '=' &&
        machine::SameBytes(entry + 1, key + 1, keyLength - 1)) {
      const char* value = entry + keyLength + 1;
      length = static_cast<size_t>(next - value - 1);
      return value;
    }
    entry = machine::NextString(next, *key);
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
