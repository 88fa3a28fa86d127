#include "messages/message_table.h"

#include "machine/bytes.h"
#include "machine/scratch.h"

namespace messages {

using text::Text;

const char* ActiveTable = nullptr;

void StartLookup() {
  ActiveTable = nullptr;
}

bool CanBeName(const char* key, size_t length) {
  return machine::FindByte(key, '\0', length) == nullptr &&
         machine::FindByte(key, '=', length) == nullptr;
}

void AppendMessage(Text& text, const char* key, size_t keyLength) {
  // The first entry whose NAME is the key and whose "=" follows it: the
  // tests for an empty key and no table, the walk, the "=" and the capped
  // copy are one primitive, where the 8086 build spends most of its time.
  machine::AppendValue(&text.length, ActiveTable, key, keyLength);
}

void AppendMessage(Text& text, const Text& key) {
  // A NAME never holds a NUL, which ends its entry, nor "=", which ends the
  // NAME: a key with either never matches (and is kept out of the walk).
  if (CanBeName(key.chars, key.length)) AppendMessage(text, key.chars, key.length);
}

void AppendMessage(Text& text, const char* key) {
  const size_t length = machine::StringLength(key);
  if (machine::FindByte(key, '=', length) == nullptr) AppendMessage(text, key, length);
}

void AppendMessage(Text& text, const char* base, size_t baseLength, const char* suffix,
                   size_t suffixLength) {
  // A scratch Text (text/text.h), as the next function's: on the stack,
  // the two cost 52 bytes and some 270 instructions a report more.
  SCRATCH_STORAGE("two_parts") static Text key;
  key.length = 0;
  text::AppendChars(key, base, baseLength);
  text::AppendChars(key, suffix, suffixLength);
  AppendMessage(text, key.chars, key.length);
}

void AppendMessage(Text& text, const Text& base, const char* suffix) {
  SCRATCH_STORAGE("text_and_suffix") static Text key;  // a scratch Text, as the previous function's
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
