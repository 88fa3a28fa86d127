#include "drives/drive_services.h"

#include "machine/door.h"
#include "machine/dos_numbers.h"
#include "machine/scratch.h"

namespace drives {

using machine::Regs;

uint16_t LastError = 0;

static_assert(kDriveAnswered == machine::kDriveAnswered, "the door's answer passes through");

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

// The answer to the last IOCTL or CD-ROM question: storage at a fixed
// address, which the 8086 build reaches without a frame; each of these
// questions writes it whole.
SCRATCH_STORAGE("ioctl_answer") Regs Answer;

// INT 21h/44xxh, IOCTL function for the block device of DOS drive number
// drive (BL), answered in Answer: whether it failed (carry), the DOS error
// code then in LastError.
bool BlockDeviceIoctl(uint16_t function, uint16_t drive) {
  SetLastError(0);
  Answer = Question(function, machine::LowByte(drive), 0);
  machine::DosCall(Answer);
  if (!machine::Carry(Answer)) return false;
  SetLastError(Answer.ax);
  return true;
}

}  // namespace

uint16_t BiosEquipment() {
  SetLastError(0);
  Regs regs = Question(0, 0, 0);
  machine::Interrupt(0x11, regs);
  return regs.ax;
}

uint16_t GetDriveParams(uint16_t drive) {
  const uint16_t status = machine::DriveParameters(drive);
  // LastError is set once, after the call, and without a test: the
  // status's low byte is the BIOS status of a failure and 0 for an answer.
  SetLastError(machine::LowByte(status));
  return status;
}

void ReadDriveParams(DriveParams& params) {
  const Regs& regs = machine::DriveAnswer;
  const uint8_t cl = machine::LowByte(regs.cx);
  params.Count = machine::LowByte(regs.dx);
  params.DriveType = machine::LowByte(regs.bx);
  params.MaxHead = machine::HighByte(regs.dx);
  params.MaxSector = cl & 0x3F;
  params.MaxCylinder = static_cast<uint16_t>(((cl & 0xC0) << 2) | machine::HighByte(regs.cx));
  params.ParamTable = (static_cast<uint32_t>(regs.es) << 16) | regs.di;
}

bool IsRemovable(uint16_t drive) {
  return !BlockDeviceIoctl(dos::kIoctlIsRemovable, drive) && Answer.ax == 0;
}

uint16_t RemoteAttributes(uint16_t drive) {
  return BlockDeviceIoctl(dos::kIoctlIsRemote, drive) ? 0 : Answer.dx;
}

bool IsCdRomLetter(uint16_t drive) {
  SetLastError(0);
  Answer = Question(0x1500, 0, 0);
  machine::Interrupt(0x2F, Answer);
  const uint16_t count = Answer.bx;
  const uint16_t first = Answer.cx;
  const uint16_t index = static_cast<uint16_t>(drive - 1);
  // first + count is not cut to 16 bits: the letters run on from first.
  return count != 0 && index >= first && static_cast<uint16_t>(index - first) < count;
}

}  // namespace drives
