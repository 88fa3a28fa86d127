#include "report/line_output.h"
#include "report/sections.h"
#include "text/text.h"

namespace report {

namespace {
// The banner is the program's own, not a message of the table: its name,
// then its build date in brackets.
constexpr char kBanner[] = "Tarnwick (2021-08-26)";
}  // namespace

void StartReport() {
  FloppyLimit = 0;
}

void RunReport() {
  WriteString(kBanner);
  EndLine();
  // A message without arguments is the table's text as it stands.
  const text::Text none = text::EmptyText();
  WriteMessage("APP.DESCRIPTION", none, false);
  EndLine();
  // The letter section reads FloppyLimit, which the BIOS section sets.
  ReportBiosSection();
  ReportLetterSection();
  ReportCdRomSection();
  WriteMessage("APP.DONE", none, false);
}

}  // namespace report
