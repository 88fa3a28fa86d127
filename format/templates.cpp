#include "format/templates.h"

#include "format/primitives.h"
#include "messages/message_table.h"

namespace format {

int16_t ColumnWidth = -1;
Text LongSeparator = {0, {}};

void StartTemplates() {
  ColumnWidth = -1;
  LongSeparator.length = 0;
}

void FillTemplate(Text& text, const Text& arguments) {
  // Items are taken from the front until nothing is left: a trailing
  // separator adds no item, an empty item between separators counts.
  int start = 0;
  uint8_t index = 0;  // 255 characters hold at most 255 items
  while (start < arguments.length) {
    int end = start;
    while (end < arguments.length && arguments.chars[end] != ListSeparator) ++end;
    char placeholder[4] = {PlaceholderMark};
    uint8_t placeholderLength = 1;
    if (index >= 100) placeholder[placeholderLength++] = static_cast<char>('0' + index / 100);
    if (index >= 10) placeholder[placeholderLength++] = static_cast<char>('0' + index / 10 % 10);
    placeholder[placeholderLength++] = static_cast<char>('0' + index % 10);
    ReplaceAllIn(text, placeholder, placeholderLength, arguments.chars + start,
                 static_cast<uint8_t>(end - start));
    start = end + 1;
    ++index;
  }
}

Text FormatTemplate(const Text& templateText, const Text& arguments) {
  Text result = templateText;
  FillTemplate(result, arguments);
  return result;
}

Text FormatMessage(const Text& key, const Text& arguments, bool withColumn) {
  Text result = withColumn ? LabelText(key) : messages::MessageText(key);
  FillTemplate(result, arguments);
  return result;
}

Text FormatMessage(const char* key, const Text& arguments, bool withColumn) {
  return FormatMessage(MakeText(key), arguments, withColumn);
}

int16_t ParseColumnWidth(const Text& setting) {
  int index = 0;
  bool negative = false;
  if (setting.length > 0 && (setting.chars[0] == '-' || setting.chars[0] == '+')) {
    negative = setting.chars[0] == '-';
    index = 1;
  }
  if (index == setting.length) return 0;  // no digits
  int32_t value = 0;
  for (; index < setting.length; ++index) {
    const char c = setting.chars[index];
    if (c < '0' || c > '9') return 0;
    value = value * 10 + (c - '0');
    if (value > 32768) return 0;  // outside 16 bits whatever the sign
  }
  if (negative) value = -value;
  if (value > 32767) return 0;
  return static_cast<int16_t>(value);
}

void AppendLabel(Text& text, const char* key, uint8_t keyLength) {
  if (ColumnWidth == -1) {
    ColumnWidth = ParseColumnWidth(messages::MessageText("LONG.COLUMN.WIDTH"));
    LongSeparator = messages::MessageText("SEPARATOR.LONG");
  }
  static Text noteKey;  // scratch: a frame of its own would cost every access a long offset
  noteKey.length = 0;
  AppendChars(noteKey, key, keyLength);
  AppendChars(noteKey, ".LONG", 5);
  const uint8_t start = text.length;
  messages::AppendMessage(text, noteKey);
  if (text.length != start) Append(text, LongSeparator);
  // The low 8 bits of the width count, read as 0..255; the note alone is padded.
  const int width = start + (ColumnWidth & 0xFF);
  PadRightIn(text, ' ', static_cast<uint8_t>(width > kTextCapacity ? kTextCapacity : width));
  messages::AppendMessage(text, key, keyLength);
}

Text LabelText(const Text& key) {
  Text line = EmptyText();
  AppendLabel(line, key.chars, key.length);
  return line;
}

Text LabelText(const char* key) {
  return LabelText(MakeText(key));
}

}  // namespace format
