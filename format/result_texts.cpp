#include "format/result_texts.h"

#include "format/primitives.h"
#include "format/templates.h"
#include "machine/bytes.h"
#include "machine/digits.h"
#include "machine/scratch.h"
#include "messages/message_table.h"

namespace format {

using messages::AppendMessage;

namespace {

// The BIOS and the DOS error texts: "family.MSG" filled with the number and
// the explanation of "family.number", or of "family.?". The key of the
// explanation is a counted string whose "family." stays from one call to
// the next; each call writes its number (at most five digits) after it.
struct ErrorFamily {
  const char* templateKey;  // "family.MSG"; the family's keys hold no NUL
  uint8_t templateLength;
  uint8_t prefix;  // "family." with its final "."
  uint8_t keyLength;
  char key[16];
};
constexpr uint8_t kMsgLength = 3;
constexpr char kBiosErrorMessage[] = "BIOS.ERROR.MSG";
constexpr char kDosErrorMessage[] = "DOS.ERROR.MSG";
static_assert(sizeof kBiosErrorMessage - 1 - kMsgLength + 5 <= sizeof ErrorFamily::key,
              "the key holds the family and five digits");
ErrorFamily BiosErrors = {kBiosErrorMessage, sizeof kBiosErrorMessage - 1,
                          sizeof kBiosErrorMessage - 1 - kMsgLength, 0, "BIOS.ERROR."};
ErrorFamily DosErrors = {kDosErrorMessage, sizeof kDosErrorMessage - 1,
                         sizeof kDosErrorMessage - 1 - kMsgLength, 0, "DOS.ERROR."};

Text ErrorText(ErrorFamily& family, uint16_t code) {
  SCRATCH_STORAGE("error_arguments") static Text arguments;
  // The number is made once, as the arguments' first item; the key is the
  // family followed by it. The explanation follows the item's "|".
  arguments.length = 0;
  machine::AppendDecimal(&arguments.length, code);
  const uint8_t digits = arguments.length;
  arguments.chars[digits] = ListSeparator;
  arguments.length = static_cast<uint8_t>(digits + 1);
  family.keyLength = family.prefix;
  machine::AppendBytes(&family.keyLength, arguments.chars, digits);
  AppendMessage(arguments, family.key, family.keyLength);
  if (arguments.length == digits + 1) {
    family.key[family.prefix] = '?';
    AppendMessage(arguments, family.key, family.prefix + 1u);
  }
  // The template's message filled, as FormatMessage does it for a line
  // without a technical column, with a call level less for every error.
  SCRATCH_STORAGE("error_template") static Text unfilled;
  unfilled.length = 0;
  AppendMessage(unfilled, family.templateKey, family.templateLength);
  Text result;
  FormatTemplateInto(result, unfilled, arguments);
  return result;
}

// The names of the bits set in value, joined; the ".FLAG.NONE" text when
// there are none. Not inlined: FlagsText's way with a DOS error, which most
// letters take, then saves none of the registers this needs.
__attribute__((noinline)) Text FlagNames(const char* prefix, size_t prefixLength, uint16_t value) {
  // Scratch Texts (text/text.h): on the stack, 178 bytes more.
  SCRATCH_STORAGE("flag_key") static Text key;
  SCRATCH_STORAGE("flag_joiner") static Text joiner;
  SCRATCH_STORAGE("flag_fallbackName") static Text fallbackName;
  SCRATCH_STORAGE("flag_itemTemplate") static Text itemTemplate;
  SCRATCH_STORAGE("flag_item") static Text item;
  SCRATCH_STORAGE("flag_filled") static Text filled;
  key.length = 0;
  text::AppendChars(key, prefix, prefixLength);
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
  // The bits set, lowest first, each taken out of rest: no turn for a bit
  // that is clear.
  for (uint16_t rest = value; rest != 0;) {
    const uint16_t mask = static_cast<uint16_t>(rest & (0u - rest));
    rest = static_cast<uint16_t>(rest ^ mask);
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
  }
  if (value == 0) AppendMessage(text, key, "NONE");
  return text;
}

}  // namespace

Text BoolText(bool value) {
  // The keys' lengths as written, not counted to their NULs.
  Text text = text::EmptyText();
  if (value) {
    AppendMessage(text, "TRUE", 4);
  } else {
    AppendMessage(text, "FALSE", 5);
  }
  return text;
}

Text BoolOrDosError(bool value, uint16_t error) {
  return error != 0 ? DosErrorText(error) : BoolText(value);
}

Text BiosErrorText(uint16_t code) {
  return ErrorText(BiosErrors, code);
}

Text DosErrorText(uint16_t code) {
  return ErrorText(DosErrors, code);
}

Text FlagsText(const char* prefix, size_t prefixLength, uint16_t value, uint16_t error) {
  Text text = error != 0 ? DosErrorText(error) : FlagNames(prefix, prefixLength, value);
  // The two separators, or as many as fit.
  const uint8_t length = text.length;
  if (length <= text::kTextCapacity - 2) {
    text.chars[length] = ListSeparator;
    text.chars[length + 1] = ListSeparator;
    text.length = static_cast<uint8_t>(length + 2);
  } else {
    text::AppendChar(text, ListSeparator);
  }
  return text;
}

}  // namespace format
