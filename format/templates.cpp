#include "format/templates.h"

#include "format/primitives.h"
#include "messages/message_table.h"

namespace format {

using messages::MessageText;

int16_t ColumnWidth = -1;
Text LongSeparator = {0, {}};

void StartTemplates() {
  ColumnWidth = -1;
  LongSeparator.length = 0;
}

Text FormatTemplate(const Text& templateText, const Text& arguments) {
  Text result = templateText;
  Text rest = arguments;
  Text separator = EmptyText();
  AppendChar(separator, ListSeparator);
  int32_t index = 0;
  while (rest.length != 0) {
    const Text item = SplitFirst(separator, rest);
    Text placeholder = EmptyText();
    AppendChar(placeholder, PlaceholderMark);
    Append(placeholder, DecimalText(index));
    result = ReplaceAll(result, placeholder, item);
    ++index;
  }
  return result;
}

Text FormatMessage(const Text& key, const Text& arguments, bool withColumn) {
  return FormatTemplate(withColumn ? LabelText(key) : MessageText(key), arguments);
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

Text LabelText(const Text& key) {
  if (ColumnWidth == -1) {
    ColumnWidth = ParseColumnWidth(MessageText("LONG.COLUMN.WIDTH"));
    LongSeparator = MessageText("SEPARATOR.LONG");
  }
  Text note = MessageText(Joined(key, ".LONG"));
  if (note.length != 0) Append(note, LongSeparator);
  // The low 8 bits of the width count, read as 0..255.
  note = PadRight(note, ' ', static_cast<uint8_t>(ColumnWidth & 0xFF));
  Append(note, MessageText(key));
  return note;
}

Text LabelText(const char* key) {
  return LabelText(MakeText(key));
}

}  // namespace format
