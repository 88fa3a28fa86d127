#include "drives/drive_services.h"

#include "drives/dos_call.h"
#include "machine/door.h"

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

Regs RegsWithAx(uint16_t ax) {
  Regs regs = {};
  regs.ax = ax;
  return regs;
}

// INT 21h/44xx for a block device: BL is the DOS drive number.
Regs BlockDeviceIoctl(uint16_t function, uint16_t drive) {
  Regs regs = RegsWithAx(function);
  regs.bx = machine::LowByte(drive);
  DosCall(regs);
  return regs;
}

}  // namespace

uint16_t BiosEquipment() {
  SetLastError(0);
  Regs regs = {};
  machine::Interrupt(0x11, regs);
  return regs.ax;
}

uint8_t FixedDiskCount() {
  return machine::PeekByte(0x0040, 0x0075);
}

bool GetDriveParams(uint16_t drive, DriveParams& params) {
  SetLastError(0);
  Regs regs = RegsWithAx(0x0800);
  regs.dx = machine::LowByte(drive);
  regs.es = 0;  // ES:DI = 0000:0000 works around BIOSes that return it unchanged
  regs.di = 0;
  machine::Interrupt(0x13, regs);
  if (machine::Carry(regs)) {
    SetLastError(machine::HighByte(regs.ax));
    return false;
  }
  const uint8_t cl = machine::LowByte(regs.cx);
  const uint8_t ch = machine::HighByte(regs.cx);
  params.Count = machine::LowByte(regs.dx);
  params.DriveType = machine::LowByte(regs.bx);
  params.MaxHead = machine::HighByte(regs.dx);
  params.MaxSector = cl & 0x3F;
  params.MaxCylinder = static_cast<uint16_t>(((cl & 0xC0) << 2) | ch);
  params.ParamTable = (static_cast<uint32_t>(regs.es) << 16) | regs.di;
  return true;
}

bool IsRemovable(uint16_t drive) {
  SetLastError(0);
  const Regs regs = BlockDeviceIoctl(0x4408, drive);
  if (machine::Carry(regs)) {
    SetLastError(regs.ax);
    return false;
  }
  return regs.ax == 0;
}

uint16_t RemoteAttributes(uint16_t drive) {
  SetLastError(0);
  const Regs regs = BlockDeviceIoctl(0x4409, drive);
  if (machine::Carry(regs)) {
    SetLastError(regs.ax);
    return 0;
  }
  return regs.dx;
}

bool IsCdRomLetter(uint16_t drive) {
  SetLastError(0);
  Regs regs = RegsWithAx(0x1500);
  regs.bx = 0;
  machine::Interrupt(0x2F, regs);
  const uint16_t count = regs.bx;
  const uint16_t first = regs.cx;
  if (count == 0) return false;
  const uint16_t index = static_cast<uint16_t>(drive - 1);
  // first + count is not cut to 16 bits: the letters run on from first.
  return index >= first && static_cast<uint16_t>(index - first) < count;
}

}  // namespace drives
