// Standard output for the report, line by line. Lines are collected in a
// buffer; on a character device (the console) each line is handed to DOS at
// its line end, otherwise the buffer goes out whenever it is full and at the
// end. The output status is tested once per line: a failed hand-over ends
// the program. A keyboard break ends it at once, from inside the DOS call
// that noticed it, with the output ending at a line end: nothing more on a
// character device, the lines completed in the buffer in a file. However
// the run ends, a file's output is put on the disk before the handlers are
// given back.
#pragma once

#include <cstddef>
#include <cstdint>

#include "text/text.h"

namespace report {

constexpr uint16_t kOutputBufferSize = 512;

// Start-up step, before the break handler is taken over: an empty buffer,
// and from then on a keyboard break ends the run through the output.
void StartOutput();
// Start-up step, with the handlers taken over: asks DOS whether standard
// output is a character device.
void FindOutputDevice();

// Adds a piece of the current line.
void WriteText(const text::Text& text);
void WriteString(const char* text);  // NUL-terminated, at most 255 characters
// Ends the current line with CR LF and tests the output status.
void EndLine();
// A whole line: the message of key (format::MessageTemplate) with the items
// of arguments substituted (as format::FormatTemplateInto does), then
// EndLine.
void WriteMessageLine(const char* key, size_t keyLength, const text::Text& arguments,
                      bool withColumn);
// Hands over what is still buffered, has DOS put a file's output on the
// disk, and tests the output status.
void FinishOutput();

}  // namespace report
