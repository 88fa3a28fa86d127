#include "drives/drive_services.h"
#include "format/primitives.h"
#include "format/result_texts.h"
#include "format/templates.h"
#include "messages/message_table.h"
#include "report/line_output.h"
#include "report/sections.h"

namespace report {

using format::Text;

uint16_t FloppyLimit = 0;

namespace {

constexpr uint16_t kFirstFixedDisk = 0x80;

// The argument list of the line being built. Each item is followed by the
// separator; a trailing separator adds no item, so "a|b|" is the list "a|b".
Text List;

void EndItem() {
  format::AppendChar(List, format::ListSeparator);
}

void AddHex(uint32_t value, uint8_t digits) {
  format::AppendHexValue(List, value, digits);
  EndItem();
}

// The labelled line of key filled from List; List starts afresh.
void WriteListLine(const char* key) {
  WriteMessage(key, List, true);
  List.length = 0;
}

// A labelled line of key followed by value.
void WriteValueLine(const char* key, const Text& value) {
  WriteText(format::LabelText(key));
  WriteText(value);
  EndLine();
}

// Failures are shown for 0x00 to 0x02 and for the fixed disks the BIOS
// counts plus one; the sum is not cut to 8 bits.
bool FailureShown(uint16_t drive) {
  if (drive <= 2) return true;
  if (drive < kFirstFixedDisk) return false;
  return drive <= kFirstFixedDisk + drives::FixedDiskCount();
}

void ReportDriveAnswer(uint16_t drive, const drives::DriveParams& params) {
  messages::AppendMessage(List, "TRUE");
  WriteListLine("BIOS.DRIVE.CHECK");
  const uint8_t type = static_cast<uint8_t>(params.DriveType);
  if (drive < 2 && type != 0) FloppyLimit = static_cast<uint16_t>(drive + 1);
  if (drive < kFirstFixedDisk) {
    static Text kindKey;
    kindKey.length = 0;
    format::AppendString(kindKey, "BIOS.DRIVE.KIND.");
    format::AppendHexDigits(kindKey, type, 2);
    messages::AppendMessage(List, kindKey);
    if (List.length == 0) messages::AppendMessage(List, "BIOS.DRIVE.KIND.?");
    EndItem();
    AddHex(type, 2);
    AddHex(params.ParamTable, 8);
    WriteListLine("BIOS.DRIVE.KIND");
  }
  AddHex(params.Count & 0xFF, 2);
  WriteListLine("BIOS.DRIVE.COUNT");
  AddHex(params.MaxHead & 0xFF, 2);
  AddHex(params.MaxSector & 0xFF, 2);
  AddHex(params.MaxCylinder, 4);
  WriteListLine("BIOS.DRIVE.CHS");
}

}  // namespace

void ReportBiosSection() {
  const bool present = (drives::BiosEquipment() & 0x0001) != 0;
  WriteValueLine("BIOS.EQUIP.FLOP", format::BoolText(present));
  WriteValueLine("MEM.FIXED.TOTAL", format::Hex8(drives::FixedDiskCount()));
  for (uint16_t drive = 0x00; drive <= 0xFF; ++drive) ReportBiosDrive(drive);
}

void ReportBiosDrive(uint16_t drive) {
  drives::DriveParams params = {};
  const bool ok = drives::GetDriveParams(drive, params);
  const uint16_t error = drives::LastError;
  List.length = 0;
  if (ok) {
    AddHex(drive, 2);
    ReportDriveAnswer(drive, params);
  } else if (FailureShown(drive)) {
    AddHex(drive, 2);
    format::Append(List, format::BiosErrorText(error));
    WriteListLine("BIOS.DRIVE.CHECK");
  }
}

}  // namespace report
