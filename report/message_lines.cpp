#include "report/message_lines.h"

#include "format/primitives.h"
#include "format/templates.h"
#include "messages/message_table.h"
#include "report/line_output.h"

namespace report {

format::Text Arguments = {0, {}};

void EndArgument() {
  format::AppendChar(Arguments, format::ListSeparator);
}

void AddHexArgument(uint32_t value, uint8_t digits) {
  format::AppendPrefixedHex(Arguments, value, digits);
  EndArgument();
}

namespace {

// The line being written. Kept out of the stack frame: every access to a
// local behind 256 bytes of Text costs a long offset in 16-bit code.
format::Text Line = {0, {}};

size_t KeyLength(const char* key) {
  size_t length = 0;
  while (key[length] != '\0') ++length;
  return length;
}

void WriteLineAndReset() {
  Arguments.length = 0;
  WriteLine(Line);
}

}  // namespace

void WriteMessage(const char* key, bool withColumn) {
  Line.length = 0;
  const size_t keyLength = KeyLength(key);
  if (withColumn) {
    format::AppendLabel(Line, key, static_cast<uint8_t>(keyLength));
  } else {
    messages::AppendMessage(Line, key, keyLength);
  }
  format::FillTemplate(Line, Arguments);
  WriteLineAndReset();
}

void WriteLabelled(const char* key) {
  Line.length = 0;
  format::AppendLabel(Line, key, static_cast<uint8_t>(KeyLength(key)));
  format::Append(Line, Arguments);
  WriteLineAndReset();
}

}  // namespace report
