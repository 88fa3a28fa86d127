#include "format/templates.h"

#include "format/primitives.h"
#include "machine/bytes.h"
#include "machine/scratch.h"
#include "messages/message_table.h"

namespace format {

using messages::AppendMessage;

int16_t ColumnWidth = -1;
Text LongSeparator = {0, {}};

void StartTemplates() {
  ColumnWidth = -1;
  LongSeparator.length = 0;
}

namespace {

// The passes: "%0" replaced everywhere, then "%1", and so on, each pass
// capped at 255 characters. Items are read where they lie in the list.
// Kept out of line: inlined, its registers would be saved on every fill.
__attribute__((noinline)) void SubstituteInPasses(Text& text, const Text& arguments) {
  // A scratch Text (text/text.h): on the stack, 22 bytes and some 550
  // instructions a report more.
  SCRATCH_STORAGE("placeholder") static Text placeholder;
  const char* item = arguments.chars;
  const char* const end = item + arguments.length;
  uint16_t index = 0;
  while (item != end) {
    const char* separator = machine::FindByte(item, ListSeparator, static_cast<size_t>(end - item));
    const char* itemEnd = separator != nullptr ? separator : end;
    placeholder.chars[0] = PlaceholderMark;
    // "%0" to "%9" without AppendDecimal's division, which an 8086 pays
    // for every item.
    if (index < 10) {
      placeholder.chars[1] = static_cast<char>('0' + index);
      placeholder.length = 2;
    } else {
      placeholder.length = 1;
      AppendDecimal(placeholder, index);
    }
    ++index;
    ReplaceAllIn(text, placeholder.chars, placeholder.length, item,
                 static_cast<uint8_t>(itemEnd - item));
    item = separator != nullptr ? separator + 1 : end;
  }
}

}  // namespace

void FormatTemplateInto(Text& result, const Text& templateText, const Text& arguments) {
  // One pass wherever it gives what the passes give (machine::FillTemplate
  // says where it could not), at a fraction of their instructions; an empty
  // list too, which leaves it nothing to do but what the passes do.
  const char* end = machine::FillTemplate(result.chars, &templateText.length, &arguments.length);
  if (end != nullptr) {
    result.length = static_cast<uint8_t>(end - result.chars);
    return;
  }
  text::Assign(result, templateText);
  SubstituteInPasses(result, arguments);
}

void Substitute(Text& text, const Text& arguments) {
  SCRATCH_STORAGE("substitute") static Text unfilled;  // a scratch Text (text/text.h)
  text::Assign(unfilled, text);
  FormatTemplateInto(text, unfilled, arguments);
}

Text FormatTemplate(const Text& templateText, const Text& arguments) {
  Text result;
  FormatTemplateInto(result, templateText, arguments);
  return result;
}

namespace {

// The column's settings, at the first labelled line. Kept out of line: the
// Text it reads on the stack would be set up on every label.
__attribute__((noinline)) void LoadColumnSettings() {
  ColumnWidth = ParseColumnWidth(messages::MessageText("LONG.COLUMN.WIDTH"));
  LongSeparator.length = 0;
  AppendMessage(LongSeparator, "SEPARATOR.LONG");
}

// LabelText, MessageText and FormatMessage of the length bytes at key;
// kMatchable is false for a key that holds a NUL or "=", for which no
// lookup finds anything. A parameter of the template, so that TARNWICK.COM,
// which has only keys given as strings, never tests it; out of line, one
// copy of each.
template <bool kMatchable>
__attribute__((noinline)) void BuildLabelOf(Text& note, const char* key, size_t length) {
  if (ColumnWidth == -1) LoadColumnSettings();
  static constexpr char kNoteSuffix[] = ".LONG";
  note.length = 0;
  if (kMatchable) AppendMessage(note, key, length, kNoteSuffix, sizeof kNoteSuffix - 1);
  if (note.length != 0) text::Append(note, LongSeparator);
  // The low 8 bits of the width count, read as 0..255.
  PadTo(note, ' ', static_cast<uint8_t>(ColumnWidth));
  if (kMatchable) AppendMessage(note, key, length);
}

__attribute__((always_inline)) inline void BuildLabel(Text& note, const char* key, size_t length,
                                                      bool matchable) {
  if (matchable) {
    BuildLabelOf<true>(note, key, length);
  } else {
    BuildLabelOf<false>(note, key, length);
  }
}

Text LabelTextOf(const char* key, size_t length, bool matchable) {
  Text note;
  BuildLabel(note, key, length, matchable);
  return note;
}

// MessageTemplate of a key that holds a NUL or "=" when matchable is false.
__attribute__((always_inline)) inline void TemplateOf(Text& into, const char* key, size_t length,
                                                      bool matchable, bool withColumn) {
  if (withColumn) {
    BuildLabel(into, key, length, matchable);
  } else {
    into.length = 0;
    if (matchable) AppendMessage(into, key, length);
  }
}

// Inlined into each FormatMessage: TARNWICK.COM uses only the one of a key
// and its length, and a call from it to here cost some 20 instructions a line.
__attribute__((always_inline)) inline Text FormatMessageOf(const char* key, size_t length,
                                                           bool matchable, const Text& arguments,
                                                           bool withColumn) {
  // The template is built in a scratch Text (text/text.h) and filled
  // straight into the result.
  SCRATCH_STORAGE("message") static Text unfilled;
  TemplateOf(unfilled, key, length, matchable, withColumn);
  Text result;
  FormatTemplateInto(result, unfilled, arguments);
  return result;
}

}  // namespace

void MessageTemplate(Text& into, const char* key, size_t keyLength, bool withColumn) {
  TemplateOf(into, key, keyLength, true, withColumn);
}

Text FormatMessage(const Text& key, const Text& arguments, bool withColumn) {
  return FormatMessageOf(key.chars, key.length, messages::CanBeName(key.chars, key.length),
                         arguments, withColumn);
}

Text FormatMessage(const char* key, const Text& arguments, bool withColumn) {
  return FormatMessageOf(key, machine::StringLength(key), true, arguments, withColumn);
}

Text FormatMessage(const char* key, size_t keyLength, const Text& arguments, bool withColumn) {
  return FormatMessageOf(key, keyLength, true, arguments, withColumn);
}

int16_t ParseColumnWidth(const Text& setting) {
  // An optional sign, then at least one digit and nothing else.
  uint8_t at = 0;
  const char sign = setting.length != 0 ? setting.chars[0] : '\0';
  if (sign == '-' || sign == '+') at = 1;
  if (at == setting.length) return 0;
  // In 16 bits: a value above 3276 would pass 32768 at the next digit.
  uint16_t value = 0;
  while (at != setting.length) {
    const uint8_t digit = static_cast<uint8_t>(setting.chars[at++] - '0');
    if (digit > 9 || value > 3276) return 0;
    value = static_cast<uint16_t>(value * 10 + digit);
    if (value > 32768) return 0;  // outside 16 bits whatever the sign
  }
  if (sign == '-') return static_cast<int16_t>(-value);
  return value > 32767 ? 0 : static_cast<int16_t>(value);
}

Text LabelText(const Text& key) {
  return LabelTextOf(key.chars, key.length, messages::CanBeName(key.chars, key.length));
}

Text LabelText(const char* key) {
  return LabelTextOf(key, machine::StringLength(key), true);
}

}  // namespace format
