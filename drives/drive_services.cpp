#include "drives/drive_services.h"

#include "machine/door.h"
#include "machine/dos_numbers.h"

namespace drives {

using machine::Regs;

uint16_t LastError = 0;

void SetLastError(uint16_t code) {
  LastError = code;
}

void StartDrives() {
  SetLastError(0);
}

namespace {

// A fresh register set for one question: AX, BX and DX as given, every
// other register 0.
Regs Question(uint16_t ax, uint16_t bx, uint16_t dx) {
  return Regs{ax, bx, 0, dx, 0, 0, 0, 0};
}

// INT 21h/44xxh, IOCTL function for the block device of DOS drive number
// drive (BL): DOS's answer. A failure leaves the DOS error code in
// LastError.
Regs BlockDeviceIoctl(uint16_t function, uint16_t drive) {
  SetLastError(0);
  Regs regs = Question(function, machine::LowByte(drive), 0);
  machine::DosCall(regs);
  if (machine::Carry(regs)) SetLastError(regs.ax);
  return regs;
}

}  // namespace

uint16_t BiosEquipment() {
  SetLastError(0);
  Regs regs = Question(0, 0, 0);
  machine::Interrupt(0x11, regs);
  return regs.ax;
}

bool GetDriveParams(uint16_t drive, DriveParams& params) {
  Regs regs;
  machine::DriveParameters(machine::LowByte(drive), regs);
  // LastError is set once, after the call: most of the report's 256 calls
  // fail, and this keeps their way out short.
  if (machine::Carry(regs)) {
    SetLastError(machine::HighByte(regs.ax));
    return false;
  }
  SetLastError(0);
  const uint8_t cl = machine::LowByte(regs.cx);
  params.Count = machine::LowByte(regs.dx);
  params.DriveType = machine::LowByte(regs.bx);
  params.MaxHead = machine::HighByte(regs.dx);
  params.MaxSector = cl & 0x3F;
  params.MaxCylinder = static_cast<uint16_t>(((cl & 0xC0) << 2) | machine::HighByte(regs.cx));
  params.ParamTable = (static_cast<uint32_t>(regs.es) << 16) | regs.di;
  return true;
}

bool IsRemovable(uint16_t drive) {
  const Regs answer = BlockDeviceIoctl(dos::kIoctlIsRemovable, drive);
  return !machine::Carry(answer) && answer.ax == 0;
}

uint16_t RemoteAttributes(uint16_t drive) {
  const Regs answer = BlockDeviceIoctl(dos::kIoctlIsRemote, drive);
  return machine::Carry(answer) ? 0 : answer.dx;
}

bool IsCdRomLetter(uint16_t drive) {
  SetLastError(0);
  Regs regs = Question(0x1500, 0, 0);
  machine::Interrupt(0x2F, regs);
  const uint16_t count = regs.bx;
  const uint16_t first = regs.cx;
  const uint16_t index = static_cast<uint16_t>(drive - 1);
  // first + count is not cut to 16 bits: the letters run on from first.
  return count != 0 && index >= first && static_cast<uint16_t>(index - first) < count;
}

}  // namespace drives
