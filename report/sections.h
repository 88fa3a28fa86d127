// The report and its three sections, written top to bottom in one pass.
#pragma once

#include <cstddef>
#include <cstdint>

#include "report/line_output.h"
#include "text/text.h"

namespace report {

// One more than the highest diskette unit (0 or 1) whose drive-parameter
// call answered with a drive type; 0 when none did. Set by the BIOS
// section, read by the drive-letter section.
extern uint16_t FloppyLimit;

// The message of key filled from arguments (with its technical column when
// withColumn is set), written as a line (WriteMessageLine). The key is a
// string literal, whose length is known where it is written: no walk to its
// NUL on each line.
template <size_t N>
__attribute__((always_inline)) inline void WriteMessage(const char (&key)[N],
                                                        const text::Text& arguments,
                                                        bool withColumn) {
  WriteMessageLine(key, N - 1, arguments, withColumn);
}

// Start-up step: no diskette unit seen yet.
void StartReport();

// Banner, description, the three sections and the closing line.
void RunReport();

void ReportBiosSection();

void ReportLetterSection();
void ReportDriveLetter(uint16_t number);

void ReportCdRomSection();

}  // namespace report
