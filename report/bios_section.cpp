#include "drives/drive_services.h"
#include "format/primitives.h"
#include "format/result_texts.h"
#include "format/templates.h"
#include "messages/message_table.h"
#include "report/line_output.h"
#include "report/message_lines.h"
#include "report/sections.h"

namespace report {

using format::Text;

uint16_t FloppyLimit = 0;

namespace {

constexpr uint16_t kFirstFixedDisk = 0x80;

// Failures are shown for 0x00 to 0x02 and for the fixed disks the BIOS
// counts plus one; the sum is not cut to 8 bits.
bool FailureShown(uint16_t drive) {
  if (drive <= 2) return true;
  if (drive < kFirstFixedDisk) return false;
  return drive <= kFirstFixedDisk + drives::FixedDiskCount();
}

// The type name for a drive type code, or the fallback name.
void AddKindArgument(uint16_t driveType) {
  static Text key;  // scratch, out of the stack frame
  key = format::MakeText("BIOS.DRIVE.KIND.");
  format::AppendHex(key, driveType, 2);
  const uint8_t start = Arguments.length;
  messages::AppendMessage(Arguments, key);
  if (Arguments.length == start) messages::AppendMessage(Arguments, "BIOS.DRIVE.KIND.?");
  EndArgument();
}

void ReportDriveAnswer(uint16_t drive, const drives::DriveParams& params) {
  if (drive < 2 && params.DriveType != 0) FloppyLimit = static_cast<uint16_t>(drive + 1);
  AddHexArgument(drive, 2);
  messages::AppendMessage(Arguments, "TRUE");
  EndArgument();
  WriteMessage("BIOS.DRIVE.CHECK", true);
  if (drive < kFirstFixedDisk) {
    AddKindArgument(params.DriveType);
    AddHexArgument(params.DriveType, 2);
    AddHexArgument(params.ParamTable, 8);
    WriteMessage("BIOS.DRIVE.KIND", true);
  }
  AddHexArgument(params.Count, 2);
  WriteMessage("BIOS.DRIVE.COUNT", true);
  AddHexArgument(params.MaxHead, 2);
  AddHexArgument(params.MaxSector, 2);
  AddHexArgument(params.MaxCylinder, 4);
  WriteMessage("BIOS.DRIVE.CHS", true);
}

}  // namespace

void ReportBiosSection() {
  const bool present = (drives::BiosEquipment() & 0x0001) != 0;
  format::AppendBool(Arguments, present);
  WriteLabelled("BIOS.EQUIP.FLOP");
  format::AppendPrefixedHex(Arguments, drives::FixedDiskCount(), 2);
  WriteLabelled("MEM.FIXED.TOTAL");
  for (uint16_t drive = 0x00; drive <= 0xFF; ++drive) ReportBiosDrive(drive);
}

void ReportBiosDrive(uint16_t drive) {
  drives::DriveParams params = {};
  if (drives::GetDriveParams(drive, params)) {
    ReportDriveAnswer(drive, params);
    return;
  }
  const uint16_t error = drives::LastError;
  if (!FailureShown(drive)) return;
  AddHexArgument(drive, 2);
  format::AppendBiosError(Arguments, error);
  EndArgument();
  WriteMessage("BIOS.DRIVE.CHECK", true);
}

}  // namespace report
