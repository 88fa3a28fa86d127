#include "drives/drive_services.h"
#include "format/result_texts.h"
#include "format/templates.h"
#include "report/line_output.h"
#include "report/message_lines.h"
#include "report/sections.h"

namespace report {

namespace {

constexpr uint16_t kLetterCount = 26;
// The attribute bits that have names: No Direct I/O, Is Remote, Media ID
// Required, Is Substituted. Other bits are dropped before naming.
constexpr uint16_t kNamedRemoteBits = 0xB200;

}  // namespace

void ReportLetterSection() {
  EndLine();
  for (uint16_t number = 1; number <= kLetterCount; ++number) ReportDriveLetter(number);
}

void ReportDriveLetter(uint16_t number) {
  // A: and B: are diskette letters: shown only for units the BIOS answered for.
  if (number < 3 && number > FloppyLimit) return;
  format::AppendChar(Arguments, static_cast<char>(0x40 + number));
  EndArgument();
  WriteMessage("DRIVE.LETTER", false);

  const bool removable = drives::IsRemovable(number);
  format::AppendBoolOrDosError(Arguments, removable, drives::LastError);
  EndArgument();
  WriteMessage("DRIVE.REMOVABLE", true);

  const uint16_t attributes = drives::RemoteAttributes(number) & kNamedRemoteBits;
  // The flags text is a whole argument list of its own.
  format::AppendFlags(Arguments, format::MakeText("DRIVE.REMOTE"), attributes, drives::LastError);
  WriteMessage("DRIVE.REMOTE", true);
}

}  // namespace report
