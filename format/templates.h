// Message templates with numbered placeholders "%0", "%1", ... filled from an
// argument list "item|item|...", and labelled lines: a technical column naming
// the interface behind the line, padded to a fixed width, then the message.
#pragma once

#include <cstddef>
#include <cstdint>

#include "text/text.h"

namespace format {

using text::Text;

constexpr char ListSeparator = '|';
constexpr char PlaceholderMark = '%';

// Width of the technical column; -1 until the first labelled line loads it.
extern int16_t ColumnWidth;
// What follows a technical note; loaded with ColumnWidth.
extern Text LongSeparator;

// Start-up step: both settings not loaded yet.
void StartTemplates();

// Substitutes the items of arguments into text in place, in item order.
void Substitute(Text& text, const Text& arguments);

// template with the items of arguments substituted in item order.
Text FormatTemplate(const Text& templateText, const Text& arguments);
// The same into result, which must not be templateText or arguments.
void FormatTemplateInto(Text& result, const Text& templateText, const Text& arguments);

// The template of key's message, with its technical column first when
// withColumn is set, into into; the keyLength bytes at key hold neither a
// NUL nor "=".
void MessageTemplate(Text& into, const char* key, size_t keyLength, bool withColumn);

// The message of key (with its technical column when withColumn is set),
// with arguments substituted. A key given as a string or with its length
// is one of the program's own, which hold no "=": a key from anywhere else
// goes as a Text.
Text FormatMessage(const Text& key, const Text& arguments, bool withColumn);
Text FormatMessage(const char* key, const Text& arguments, bool withColumn);
// The same for a key of keyLength bytes that hold neither a NUL nor "=".
Text FormatMessage(const char* key, size_t keyLength, const Text& arguments, bool withColumn);

// The technical column for key followed by the message of key; a string
// key is one of the program's own, as FormatMessage's.
Text LabelText(const Text& key);
Text LabelText(const char* key);

// Parses the column width setting: an optional sign and decimal digits that
// fit in 16 bits; anything else gives 0.
int16_t ParseColumnWidth(const Text& setting);

}  // namespace format
