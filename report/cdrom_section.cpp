#include "drives/drive_services.h"
#include "format/templates.h"
#include "messages/message_table.h"
#include "report/line_output.h"
#include "report/sections.h"

namespace report {

void ReportCdRomSection() {
  EndLine();
  text::Text joiner = text::EmptyText();
  messages::AppendMessage(joiner, "SEPARATOR.RESULTS");
  text::Text list = text::EmptyText();
  for (uint16_t number = 1; number <= 26; ++number) {
    if (!drives::IsCdRomLetter(number)) continue;
    if (list.length != 0) text::Append(list, joiner);
    text::AppendChar(list, static_cast<char>(0x40 + number));
    text::AppendChar(list, ':');
  }
  if (list.length == 0) messages::AppendMessage(list, "DRIVE.CDROM.NONE");
  WriteMessage("DRIVE.CDROM", list, true);
}

}  // namespace report
