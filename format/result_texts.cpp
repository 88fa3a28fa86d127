#include "format/result_texts.h"

#include "format/primitives.h"
#include "format/templates.h"
#include "machine/scratch.h"
#include "messages/message_table.h"

namespace format {

using messages::AppendMessage;
using messages::MessageText;

namespace {

// The templates of the error texts; their families are the keys without
// "MSG" ("BIOS.ERROR.").
constexpr char kBiosErrorMessage[] = "BIOS.ERROR.MSG";
constexpr char kDosErrorMessage[] = "DOS.ERROR.MSG";
constexpr uint8_t kMsgLength = 3;

// The shared shape of the BIOS and DOS error texts: "family.MSG" filled with
// the number and the explanation of "family.number", or of "family.?".
// templateKey is "family.MSG" (length bytes); the family's keys hold no NUL.
Text ErrorText(const char* templateKey, uint8_t length, uint16_t code) {
  const uint8_t family = static_cast<uint8_t>(length - kMsgLength);  // with its final "."
  Text arguments = text::EmptyText();
  AppendDecimal(arguments, code);
  const uint8_t digits = arguments.length;
  text::AppendChar(arguments, ListSeparator);
  const uint8_t before = arguments.length;
  // The key is put together before anything is appended to arguments.
  AppendMessage(arguments, templateKey, family, arguments.chars, digits);
  if (arguments.length == before) AppendMessage(arguments, templateKey, family, "?", 1);
  return FormatMessage(templateKey, length, arguments, false);
}

// The names of the bits set in value, joined; the ".FLAG.NONE" text when
// there are none.
Text FlagNames(const Text& prefix, uint16_t value) {
  // Scratch Texts (text/text.h): on the stack, 178 bytes more.
  SCRATCH_STORAGE("flag_key") static Text key;
  SCRATCH_STORAGE("flag_joiner") static Text joiner;
  SCRATCH_STORAGE("flag_fallbackName") static Text fallbackName;
  SCRATCH_STORAGE("flag_itemTemplate") static Text itemTemplate;
  SCRATCH_STORAGE("flag_item") static Text item;
  SCRATCH_STORAGE("flag_filled") static Text filled;
  text::Assign(key, prefix);
  text::AppendString(key, ".FLAG");
  // Looked up once, before the bits are gone through.
  joiner.length = 0;
  AppendMessage(joiner, "SEPARATOR.RESULTS");
  fallbackName.length = 0;
  AppendMessage(fallbackName, key, ".?");
  itemTemplate.length = 0;
  AppendMessage(itemTemplate, key);
  text::AppendChar(key, '.');
  Text text = text::EmptyText();
  bool anySet = false;
  for (uint16_t mask = 1; mask != 0; mask = static_cast<uint16_t>(mask << 1)) {
    if ((value & mask) == 0) continue;
    // Hex16(mask) "|" the name of ".FLAG.<mask>", or the fallback name
    item.length = 0;
    AppendHexValue(item, mask, 4);
    text::AppendChar(item, ListSeparator);
    text::Assign(filled, key);
    AppendHexDigits(filled, mask, 4);
    const uint8_t before = item.length;
    AppendMessage(item, filled);
    if (item.length == before) text::Append(item, fallbackName);
    if (text.length != 0) text::Append(text, joiner);
    FormatTemplateInto(filled, itemTemplate, item);
    text::Append(text, filled);
    anySet = true;
  }
  if (!anySet) AppendMessage(text, key, "NONE");
  return text;
}

}  // namespace

Text BoolText(bool value) {
  return MessageText(value ? "TRUE" : "FALSE");
}

Text BoolOrDosError(bool value, uint16_t error) {
  return error != 0 ? DosErrorText(error) : BoolText(value);
}

Text BiosErrorText(uint16_t code) {
  return ErrorText(kBiosErrorMessage, sizeof kBiosErrorMessage - 1, code);
}

Text DosErrorText(uint16_t code) {
  return ErrorText(kDosErrorMessage, sizeof kDosErrorMessage - 1, code);
}

Text FlagsText(const Text& prefix, uint16_t value, uint16_t error) {
  Text text = error != 0 ? DosErrorText(error) : FlagNames(prefix, value);
  text::AppendChar(text, ListSeparator);
  text::AppendChar(text, ListSeparator);
  return text;
}

Text FlagsText(const char* prefix, size_t prefixLength, uint16_t value, uint16_t error) {
  Text name = text::EmptyText();
  text::AppendChars(name, prefix, prefixLength);
  return FlagsText(name, value, error);
}

}  // namespace format
