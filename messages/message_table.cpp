#include "messages/message_table.h"

namespace messages {

using format::Text;

const char* ActiveTable = nullptr;

void StartLookup() {
  ActiveTable = nullptr;
}

namespace {

size_t StringLength(const char* s) {
  size_t length = 0;
  while (s[length] != '\0') ++length;
  return length;
}

// The VALUE of the first entry named key, or nullptr.
const char* FindValue(const char* key, size_t keyLength) {
  if (keyLength == 0 || ActiveTable == nullptr) return nullptr;
  const char* entry = ActiveTable;
  while (*entry != '\0') {
    // The NAME ends at the first "="; a key containing "=" or NUL never matches.
    size_t matched = 0;
    while (matched < keyLength && entry[matched] == key[matched] && entry[matched] != '=' &&
           entry[matched] != '\0') {
      ++matched;
    }
    const char* cursor = entry + matched;
    if (matched == keyLength && *cursor == '=') return cursor + 1;
    while (*cursor != '\0') ++cursor;
    entry = cursor + 1;
  }
  return nullptr;
}

}  // namespace

void AppendMessage(Text& text, const char* key, size_t keyLength) {
  const char* value = FindValue(key, keyLength);
  if (value != nullptr) format::AppendString(text, value);
}

void AppendMessage(Text& text, const Text& key) {
  AppendMessage(text, key.chars, key.length);
}

void AppendMessage(Text& text, const char* key) {
  AppendMessage(text, key, StringLength(key));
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
