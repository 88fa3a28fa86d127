#include "drives/drive_services.h"
#include "format/templates.h"
#include "messages/message_table.h"
#include "report/line_output.h"
#include "report/sections.h"

namespace report {

void ReportCdRomSection() {
  EndLine();
  format::Text joiner = format::EmptyText();
  messages::AppendMessage(joiner, "SEPARATOR.RESULTS");
  format::Text list = format::EmptyText();
  for (uint16_t number = 1; number <= 26; ++number) {
    if (!drives::IsCdRomLetter(number)) continue;
    if (list.length != 0) format::Append(list, joiner);
    format::AppendChar(list, static_cast<char>(0x40 + number));
    format::AppendChar(list, ':');
  }
  if (list.length == 0) messages::AppendMessage(list, "DRIVE.CDROM.NONE");
  WriteMessage("DRIVE.CDROM", list, true);
}

}  // namespace report
