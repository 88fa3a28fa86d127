#include "format/text.h"
#include "messages/message_table.h"
#include "report/line_output.h"
#include "report/sections.h"

namespace report {

namespace {
// The banner is the program's own, not a message of the table.
constexpr char kProgramName[] = "Tarnwick";
constexpr char kBuildDate[] = "2021-08-26";
}  // namespace

void StartReport() {
  FloppyLimit = 0;
}

void RunReport() {
  format::Text banner = format::MakeText(kProgramName);
  format::AppendString(banner, " (");
  format::AppendString(banner, kBuildDate);
  format::AppendString(banner, ")");
  WriteLine(banner);
  WriteLine(messages::MessageText("APP.DESCRIPTION"));
  EndLine();
  // The letter section reads FloppyLimit, which the BIOS section sets.
  ReportBiosSection();
  ReportLetterSection();
  ReportCdRomSection();
  WriteLine(messages::MessageText("APP.DONE"));
}

}  // namespace report
