#include "format/result_texts.h"

#include "format/primitives.h"
#include "format/templates.h"
#include "messages/message_table.h"

namespace format {

using messages::MessageText;

namespace {

// The shared shape of the BIOS and DOS error texts.
Text ErrorText(const char* family, uint16_t code) {
  const Text number = DecimalText(code);
  Text key = MakeText(family);
  AppendChar(key, '.');
  Text explanation = MessageText(Joined(key, number));
  if (explanation.length == 0) explanation = MessageText(Joined(key, "?"));
  Text arguments = number;
  AppendChar(arguments, ListSeparator);
  Append(arguments, explanation);
  return FormatMessage(Joined(key, "MSG"), arguments, false);
}

}  // namespace

Text BoolText(bool value) {
  return MessageText(value ? "TRUE" : "FALSE");
}

Text BoolOrDosError(bool value, uint16_t error) {
  return error != 0 ? DosErrorText(error) : BoolText(value);
}

Text BiosErrorText(uint16_t code) {
  return ErrorText("BIOS.ERROR", code);
}

Text DosErrorText(uint16_t code) {
  return ErrorText("DOS.ERROR", code);
}

Text FlagsText(const Text& prefix, uint16_t value, uint16_t error) {
  Text text = EmptyText();
  if (error != 0) {
    text = DosErrorText(error);
  } else {
    const Text flagKey = Joined(prefix, ".FLAG");
    const Text joiner = MessageText("SEPARATOR.RESULTS");
    const Text fallbackName = MessageText(Joined(flagKey, ".?"));
    const Text itemTemplate = MessageText(flagKey);
    const Text namePrefix = Joined(flagKey, ".");
    bool anySet = false;
    for (int bit = 0; bit < 16; ++bit) {
      const uint16_t mask = static_cast<uint16_t>(1u << bit);
      if ((value & mask) != mask) continue;
      Text name = MessageText(Joined(namePrefix, HexWord(mask)));
      if (name.length == 0) name = fallbackName;
      if (text.length != 0) Append(text, joiner);
      Text item = Hex16(mask);
      AppendChar(item, ListSeparator);
      Append(item, name);
      Append(text, FormatTemplate(itemTemplate, item));
      anySet = true;
    }
    if (!anySet) text = MessageText(Joined(flagKey, ".NONE"));
  }
  AppendChar(text, ListSeparator);
  AppendChar(text, ListSeparator);
  return text;
}

Text FlagsText(const char* prefix, uint16_t value, uint16_t error) {
  return FlagsText(MakeText(prefix), value, error);
}

}  // namespace format
