#include "drives/drive_services.h"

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

// The registers of the last question asked.
Regs Answer;

// Asks INT vector (DOS calls through DosCall) with AX, BX and DX loaded and
// every other register zero; LastError starts at 0. True when the carry
// flag came back clear.
bool Ask(uint8_t vector, uint16_t ax, uint16_t bx, uint16_t dx) {
  SetLastError(0);
  Answer = Regs{ax, bx, 0, dx, 0, 0, 0, 0};
  if (vector == 0x21) {
    machine::DosCall(Answer);
  } else {
    machine::Interrupt(vector, Answer);
  }
  return !machine::Carry(Answer);
}

// INT 21h/44xx for a block device (BL = DOS drive number); a failure leaves
// the DOS error code in LastError.
bool BlockDeviceIoctl(uint16_t function, uint16_t drive) {
  if (Ask(0x21, function, machine::LowByte(drive), 0)) return true;
  SetLastError(Answer.ax);
  return false;
}

}  // namespace

uint16_t BiosEquipment() {
  Ask(0x11, 0, 0, 0);
  return Answer.ax;
}

uint8_t FixedDiskCount() {
  return machine::PeekByte(0x0040, 0x0075);
}

bool GetDriveParams(uint16_t drive, DriveParams& params) {
  // ES:DI = 0000:0000 works around BIOSes that return it unchanged.
  if (!Ask(0x13, 0x0800, 0, machine::LowByte(drive))) {
    SetLastError(machine::HighByte(Answer.ax));
    return false;
  }
  const uint8_t cl = machine::LowByte(Answer.cx);
  params.Count = machine::LowByte(Answer.dx);
  params.DriveType = machine::LowByte(Answer.bx);
  params.MaxHead = machine::HighByte(Answer.dx);
  params.MaxSector = cl & 0x3F;
  params.MaxCylinder = static_cast<uint16_t>(((cl & 0xC0) << 2) | machine::HighByte(Answer.cx));
  params.ParamTable = (static_cast<uint32_t>(Answer.es) << 16) | Answer.di;
  return true;
}

bool IsRemovable(uint16_t drive) {
  return BlockDeviceIoctl(0x4408, drive) && Answer.ax == 0;
}

uint16_t RemoteAttributes(uint16_t drive) {
  return BlockDeviceIoctl(0x4409, drive) ? Answer.dx : 0;
}

bool IsCdRomLetter(uint16_t drive) {
  Ask(0x2F, 0x1500, 0, 0);
  const uint16_t count = Answer.bx;
  const uint16_t index = static_cast<uint16_t>(drive - 1);
  // first + count is not cut to 16 bits: the letters run on from first.
  return count != 0 && index >= Answer.cx && static_cast<uint16_t>(index - Answer.cx) < count;
}

}  // namespace drives
