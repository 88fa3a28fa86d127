#include "drives/drive_services.h"
#include "format/templates.h"
#include "messages/message_table.h"
#include "report/line_output.h"
#include "report/sections.h"

namespace report {

void ReportCdRomSection() {
  EndLine();
  format::Text list = format::EmptyText();
  const format::Text joiner = messages::MessageText("SEPARATOR.RESULTS");
  for (uint16_t number = 1; number <= 26; ++number) {
    if (!drives::IsCdRomLetter(number)) continue;
    if (list.length != 0) format::Append(list, joiner);
    format::AppendChar(list, static_cast<char>(0x40 + number));
    format::AppendChar(list, ':');
  }
  if (list.length == 0) list = messages::MessageText("DRIVE.CDROM.NONE");
  WriteLine(format::FormatMessage("DRIVE.CDROM", list, true));
}

}  // namespace report
