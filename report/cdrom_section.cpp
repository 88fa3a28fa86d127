#include "drives/drive_services.h"
#include "format/templates.h"
#include "messages/message_table.h"
#include "report/line_output.h"
#include "report/message_lines.h"
#include "report/sections.h"

namespace report {

void ReportCdRomSection() {
  EndLine();
  // The letters form the line's one argument.
  static format::Text joiner;  // scratch, out of the stack frame
  joiner = messages::MessageText("SEPARATOR.RESULTS");
  for (uint16_t number = 1; number <= 26; ++number) {
    if (!drives::IsCdRomLetter(number)) continue;
    if (Arguments.length != 0) format::Append(Arguments, joiner);
    format::AppendChar(Arguments, static_cast<char>(0x40 + number));
    format::AppendChar(Arguments, ':');
  }
  if (Arguments.length == 0) messages::AppendMessage(Arguments, "DRIVE.CDROM.NONE");
  EndArgument();
  WriteMessage("DRIVE.CDROM", true);
}

}  // namespace report
