#include "drives/drive_services.h"
#include "format/primitives.h"
#include "format/result_texts.h"
#include "format/templates.h"
#include "messages/message_table.h"
#include "report/line_output.h"
#include "report/sections.h"

namespace report {

using text::Text;

uint16_t FloppyLimit = 0;

namespace {

constexpr uint16_t kFirstFixedDisk = 0x80;

// An argument list is built item by item, each followed by the separator; a
// trailing separator adds no item, so "a|b|" is the list "a|b".
void EndItem(Text& arguments) {
  text::AppendChar(arguments, format::ListSeparator);
}

void AddHex(Text& arguments, uint32_t value, uint8_t digits) {
  format::AppendHexValue(arguments, value, digits);
  EndItem(arguments);
}

// A labelled line of key followed by value.
void WriteValueLine(const char* key, const Text& value) {
  WriteText(format::LabelText(key));
  WriteText(value);
  EndLine();
}

// The lines of a drive that answered; arguments holds the drive number.
void ReportDriveAnswer(uint16_t drive, const drives::DriveParams& params, Text& arguments) {
  messages::AppendMessage(arguments, "TRUE");
  WriteMessage("BIOS.DRIVE.CHECK", arguments, true);
  const uint8_t type = static_cast<uint8_t>(params.DriveType);
  if (drive < 2 && type != 0) FloppyLimit = static_cast<uint16_t>(drive + 1);
  if (drive < kFirstFixedDisk) {
    Text kindKey = text::EmptyText();
    text::AppendString(kindKey, "BIOS.DRIVE.KIND.");
    format::AppendHexDigits(kindKey, type, 2);
    arguments.length = 0;
    messages::AppendMessage(arguments, kindKey);
    if (arguments.length == 0) messages::AppendMessage(arguments, "BIOS.DRIVE.KIND.?");
    EndItem(arguments);
    AddHex(arguments, type, 2);
    AddHex(arguments, params.ParamTable, 8);
    WriteMessage("BIOS.DRIVE.KIND", arguments, true);
  }
  arguments.length = 0;
  AddHex(arguments, params.Count & 0xFF, 2);
  WriteMessage("BIOS.DRIVE.COUNT", arguments, true);
  arguments.length = 0;
  AddHex(arguments, params.MaxHead & 0xFF, 2);
  AddHex(arguments, params.MaxSector & 0xFF, 2);
  AddHex(arguments, params.MaxCylinder, 4);
  WriteMessage("BIOS.DRIVE.CHS", arguments, true);
}

// The lines of a drive number whose call answered or whose failure is
// shown, with LastError as the call left it; status is the call's. Kept out
// of the loops, which most numbers pass without a line.
__attribute__((noinline)) void ReportBiosDrive(uint16_t drive, uint16_t status) {
  Text arguments = text::EmptyText();
  AddHex(arguments, drive, 2);
  if (status == drives::kDriveAnswered) {
    drives::DriveParams params;
    drives::ReadDriveParams(params);
    ReportDriveAnswer(drive, params, arguments);
  } else {
    text::Append(arguments, format::BiosErrorText(drives::LastError));
    WriteMessage("BIOS.DRIVE.CHECK", arguments, true);
  }
}

}  // namespace

void ReportBiosSection() {
  const bool present = (drives::BiosEquipment() & 0x0001) != 0;
  WriteValueLine("BIOS.EQUIP.FLOP", format::BoolText(present));
  WriteValueLine("MEM.FIXED.TOTAL", format::Hex8(drives::FixedDiskCount()));
  // Most of the 256 numbers fail and show nothing: they are passed over
  // here, without a call of the drive's lines. A failure is shown for 0x00
  // to 0x02 and for the fixed disks the BIOS counts plus one (the sum not
  // cut to 8 bits, the count read again for each failing number): a loop
  // for each of the three ranges, with its own test.
  uint16_t drive = 0x00;
  do {
    ReportBiosDrive(drive, drives::GetDriveParams(drive));
  } while (++drive <= 2);
  do {
    const uint16_t status = drives::GetDriveParams(drive);
    if (status == drives::kDriveAnswered) ReportBiosDrive(drive, status);
  } while (++drive < kFirstFixedDisk);  // the test at the end: one jump a drive less
  do {
    const uint16_t status = drives::GetDriveParams(drive);
    if (status == drives::kDriveAnswered || drive <= kFirstFixedDisk + drives::FixedDiskCount()) {
      ReportBiosDrive(drive, status);
    }
  } while (++drive <= 0xFF);
}

}  // namespace report
