#include "format/result_texts.h"

#include "format/primitives.h"
#include "format/templates.h"
#include "messages/message_table.h"

namespace format {

using messages::AppendMessage;

namespace {

// The shared shape of the BIOS and DOS error texts: the template
// family.MSG filled with the decimal number and its explanation (or the
// family's fallback).
void AppendErrorText(Text& text, const char* family, uint16_t code) {
  // Scratch Texts: frames of their own would cost every access a long offset.
  static Text key;
  static Text arguments;
  static Text message;
  key = MakeText(family);
  AppendChar(key, '.');
  const uint8_t familyLength = key.length;
  arguments.length = 0;
  AppendDecimal(arguments, code);
  Append(key, arguments);
  AppendChar(arguments, ListSeparator);
  const uint8_t explanationStart = arguments.length;
  AppendMessage(arguments, key);
  if (arguments.length == explanationStart) {
    key.length = familyLength;
    AppendChar(key, '?');
    AppendMessage(arguments, key);
  }
  key.length = familyLength;
  AppendChars(key, "MSG", 3);
  message = messages::MessageText(key);
  FillTemplate(message, arguments);
  Append(text, message);
}

template <typename Appender>
Text Appended(Appender append) {
  Text text = EmptyText();
  append(text);
  return text;
}

}  // namespace

void AppendBool(Text& text, bool value) {
  AppendMessage(text, value ? "TRUE" : "FALSE");
}

void AppendBoolOrDosError(Text& text, bool value, uint16_t error) {
  if (error != 0) {
    AppendDosError(text, error);
  } else {
    AppendBool(text, value);
  }
}

void AppendBiosError(Text& text, uint16_t code) {
  AppendErrorText(text, "BIOS.ERROR", code);
}

void AppendDosError(Text& text, uint16_t code) {
  AppendErrorText(text, "DOS.ERROR", code);
}

void AppendFlags(Text& text, const Text& prefix, uint16_t value, uint16_t error) {
  // Scratch Texts, as above.
  static Text list;
  static Text key;
  static Text itemTemplate;
  static Text fallbackName;
  static Text joiner;
  static Text item;
  static Text entry;
  list.length = 0;
  if (error != 0) {
    AppendDosError(list, error);
  } else {
    // Looked up once, before the scan.
    key = prefix;
    AppendChars(key, ".FLAG", 5);
    const uint8_t flagKeyLength = key.length;
    itemTemplate = messages::MessageText(key);
    AppendChars(key, ".?", 2);
    fallbackName = messages::MessageText(key);
    joiner = messages::MessageText("SEPARATOR.RESULTS");
    bool anySet = false;
    for (int bit = 0; bit < 16; ++bit) {
      const uint16_t mask = static_cast<uint16_t>(1u << bit);
      if ((value & mask) != mask) continue;
      item.length = 0;
      AppendPrefixedHex(item, mask, 4);
      AppendChar(item, ListSeparator);
      const uint8_t nameStart = item.length;
      key.length = flagKeyLength;
      AppendChar(key, '.');
      AppendHex(key, mask, 4);
      AppendMessage(item, key);
      if (item.length == nameStart) Append(item, fallbackName);
      if (list.length != 0) Append(list, joiner);
      entry = itemTemplate;
      FillTemplate(entry, item);
      Append(list, entry);
      anySet = true;
    }
    if (!anySet) {
      key.length = flagKeyLength;
      AppendChars(key, ".NONE", 5);
      AppendMessage(list, key);
    }
  }
  // The text becomes item 0 of the caller's list, followed by an empty item 1.
  AppendChar(list, ListSeparator);
  AppendChar(list, ListSeparator);
  Append(text, list);
}

Text BoolText(bool value) {
  return Appended([&](Text& text) { AppendBool(text, value); });
}

Text BoolOrDosError(bool value, uint16_t error) {
  return Appended([&](Text& text) { AppendBoolOrDosError(text, value, error); });
}

Text BiosErrorText(uint16_t code) {
  return Appended([&](Text& text) { AppendBiosError(text, code); });
}

Text DosErrorText(uint16_t code) {
  return Appended([&](Text& text) { AppendDosError(text, code); });
}

Text FlagsText(const Text& prefix, uint16_t value, uint16_t error) {
  return Appended([&](Text& text) { AppendFlags(text, prefix, value, error); });
}

Text FlagsText(const char* prefix, uint16_t value, uint16_t error) {
  return FlagsText(MakeText(prefix), value, error);
}

}  // namespace format
