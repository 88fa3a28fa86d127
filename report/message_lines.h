// Report lines made from a message template and an argument list that the
// sections build item by item, so no line needs a list of its own.
#pragma once

#include <cstdint>

#include "format/text.h"

namespace report {

// The argument list of the next message line.
extern format::Text Arguments;

// Ends the item being added to Arguments.
void EndArgument();
// Adds the item "0x" followed by the low digits hexadecimal digits of value.
void AddHexArgument(uint32_t value, uint8_t digits);

// Writes the message of key, with its technical column when withColumn is
// set, filled from Arguments; Arguments is empty again afterwards.
void WriteMessage(const char* key, bool withColumn);

// Writes the technical column and message of key followed by Arguments as
// they stand (no placeholders); Arguments is empty again afterwards.
void WriteLabelled(const char* key);

}  // namespace report
