#include "messages/message_table.h"

namespace messages {

using format::Text;

const char* ActiveTable = nullptr;

void StartLookup() {
  ActiveTable = nullptr;
}

namespace {

Text Lookup(const char* key, size_t keyLength) {
  Text value = format::EmptyText();
  if (keyLength == 0 || ActiveTable == nullptr) return value;

  const char* entry = ActiveTable;
  while (*entry != '\0') {
    // The NAME ends at the first "="; a key containing "=" or NUL never matches.
    size_t matched = 0;
    while (matched < keyLength && entry[matched] == key[matched] && entry[matched] != '=' &&
           entry[matched] != '\0') {
      ++matched;
    }
    const char* cursor = entry + matched;
    if (matched == keyLength && *cursor == '=') {
      ++cursor;
      size_t count = 0;
      while (cursor[count] != '\0') ++count;
      format::AppendChars(value, cursor, count);
      return value;
    }
    while (*cursor != '\0') ++cursor;
    entry = cursor + 1;
  }
  return value;
}

}  // namespace

Text MessageText(const Text& key) {
  return Lookup(key.chars, key.length);
}

Text MessageText(const char* key) {
  size_t length = 0;
  while (key[length] != '\0') ++length;
  return Lookup(key, length);
}

}  // namespace messages
