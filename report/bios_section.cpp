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

// "a|b" and "a|b|c|" argument lists.
Text ListOf(const Text& first, const Text& second) {
  Text list = first;
  format::AppendChar(list, format::ListSeparator);
  format::Append(list, second);
  return list;
}

Text ListOf(const Text& first, const Text& second, const Text& third) {
  Text list = ListOf(ListOf(first, second), third);
  format::AppendChar(list, format::ListSeparator);
  return list;
}

Text Hex8Low(uint16_t value) {
  return format::Hex8(static_cast<uint8_t>(value & 0xFF));
}

// Failures are shown for 0x00 to 0x02 and for the fixed disks the BIOS
// counts plus one; the sum is not cut to 8 bits.
bool FailureShown(uint16_t drive) {
  if (drive <= 2) return true;
  if (drive < kFirstFixedDisk) return false;
  return drive <= kFirstFixedDisk + drives::FixedDiskCount();
}

void ReportDriveAnswer(uint16_t drive, const drives::DriveParams& params) {
  if (drive < 2 && params.DriveType != 0) FloppyLimit = static_cast<uint16_t>(drive + 1);
  WriteLine(format::FormatMessage("BIOS.DRIVE.CHECK",
                                  ListOf(Hex8Low(drive), messages::MessageText("TRUE")), true));
  if (drive < kFirstFixedDisk) {
    const Text type = format::HexByte(static_cast<uint8_t>(params.DriveType & 0xFF));
    Text kind = messages::MessageText(format::Joined(format::MakeText("BIOS.DRIVE.KIND."), type));
    if (kind.length == 0) kind = messages::MessageText("BIOS.DRIVE.KIND.?");
    WriteLine(format::FormatMessage(
        "BIOS.DRIVE.KIND",
        ListOf(kind, Hex8Low(params.DriveType), format::Hex32(params.ParamTable)), true));
  }
  WriteLine(format::FormatMessage("BIOS.DRIVE.COUNT", Hex8Low(params.Count), true));
  WriteLine(format::FormatMessage(
      "BIOS.DRIVE.CHS",
      ListOf(Hex8Low(params.MaxHead), Hex8Low(params.MaxSector), format::Hex16(params.MaxCylinder)),
      true));
}

}  // namespace

void ReportBiosSection() {
  const bool present = (drives::BiosEquipment() & 0x0001) != 0;
  WriteText(format::LabelText("BIOS.EQUIP.FLOP"));
  WriteText(format::BoolText(present));
  EndLine();
  WriteText(format::LabelText("MEM.FIXED.TOTAL"));
  WriteText(format::Hex8(drives::FixedDiskCount()));
  EndLine();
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
  WriteLine(format::FormatMessage("BIOS.DRIVE.CHECK",
                                  ListOf(Hex8Low(drive), format::BiosErrorText(error)), true));
}

}  // namespace report
