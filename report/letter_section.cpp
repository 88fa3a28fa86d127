#include "drives/drive_services.h"
#include "format/result_texts.h"
#include "format/templates.h"
#include "report/line_output.h"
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
  text::Text letter;
  letter.length = 1;
  letter.chars[0] = static_cast<char>(0x40 + number);
  WriteMessage("DRIVE.LETTER", letter, false);

  const bool removable = drives::IsRemovable(number);
  WriteMessage("DRIVE.REMOVABLE", format::BoolOrDosError(removable, drives::LastError), true);

  const uint16_t attributes = drives::RemoteAttributes(number) & kNamedRemoteBits;
  WriteMessage("DRIVE.REMOTE", format::FlagsText("DRIVE.REMOTE", attributes, drives::LastError),
               true);
}

}  // namespace report
