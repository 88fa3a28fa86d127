// One operation per question the report asks the BIOS, DOS or the CD-ROM
// extensions. Failures are data: an operation returns a neutral result
// (false or 0) and leaves the platform's code in LastError.
#pragma once

#include <cstdint>

#include "machine/door.h"

namespace drives {

// Error code of the last query; 0 means none.
extern uint16_t LastError;

// Answer of the BIOS drive-parameter call.
struct DriveParams {
  uint16_t Count;        // drives of this kind (DL)
  uint16_t DriveType;    // drive type code (BL)
  uint16_t MaxHead;      // highest head (DH)
  uint16_t MaxSector;    // highest sector: CL bits 0-5
  uint16_t MaxCylinder;  // highest cylinder: CL bits 6-7 as bits 8-9, CH as bits 0-7
  uint32_t ParamTable;   // ES:DI, segment in the high word
};

void SetLastError(uint16_t code);

// Start-up step: no error.
void StartDrives();

// Equipment word of INT 11h; never fails.
uint16_t BiosEquipment();
// The BIOS data area's fixed-disk count (0040:0075), read afresh; leaves
// LastError alone. Inline: the BIOS section reads it for each fixed-disk
// number whose call failed, most of its 128.
__attribute__((always_inline)) inline uint8_t FixedDiskCount() {
  return machine::PeekByte(0x0040, 0x0075);
}
// What GetDriveParams returns when the drive answered; any other value is
// the BIOS status of a failure.
constexpr uint16_t kDriveAnswered = 0x100;
// INT 13h function 08h for BIOS drive number drive (low 8 bits):
// kDriveAnswered, and ReadDriveParams gives the answer; or the BIOS status
// of a failure. LastError is that status on failure, 0 on success.
uint16_t GetDriveParams(uint16_t drive);
// The answer of the last GetDriveParams that answered.
void ReadDriveParams(DriveParams& params);
// INT 21h/4408h for DOS drive number drive (1 = A:): true when removable.
bool IsRemovable(uint16_t drive);
// INT 21h/4409h: the device attribute word, 0 on failure.
uint16_t RemoteAttributes(uint16_t drive);
// INT 2Fh/1500h, asked afresh: whether drive (1 = A:) is a CD-ROM letter.
bool IsCdRomLetter(uint16_t drive);

}  // namespace drives
