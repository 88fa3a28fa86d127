#include "report/line_output.h"

#include "drives/dos_call.h"
#include "machine/door.h"
#include "machine/exit_hooks.h"

namespace report {

namespace {

constexpr uint16_t kStdout = 1;
constexpr uint16_t kStderr = 2;
constexpr uint16_t kCharacterDevice = 0x0080;  // INT 21h/4400h, DX bit 7

char Buffer[kOutputBufferSize];
uint16_t Buffered = 0;
bool Console = false;
// 0 while every hand-over succeeded, else the exit status the failure calls for.
uint8_t FailureStatus = kExitDone;

constexpr char kWriteFailedMessage[] = "Tarnwick: cannot write to standard output\r\n";

// INT 21h/40h of count bytes to handle; returns the regs DOS gave back.
machine::Regs WriteToHandle(uint16_t handle, const char* data, uint16_t count) {
  machine::Regs regs = {};
  regs.ax = 0x4000;
  regs.bx = handle;
  regs.cx = count;
  machine::WriteHandle(regs, data);
  drives::ApplyCriticalError(regs, 0x40);
  return regs;
}

// Hands the buffer over; after a failure nothing more is written.
void Flush() {
  if (Buffered == 0 || FailureStatus != kExitDone) return;
  const machine::Regs regs = WriteToHandle(kStdout, Buffer, Buffered);
  if (machine::Carry(regs)) {
    FailureStatus = kExitWriteError;
  } else if (regs.ax < Buffered) {
    FailureStatus = kExitShortWrite;
  }
  Buffered = 0;
}

void AddChars(const char* chars, size_t count) {
  for (size_t i = 0; i < count; ++i) {
    if (Buffered == kOutputBufferSize) Flush();
    Buffer[Buffered++] = chars[i];
  }
}

// The output status test that follows every line.
void CheckStatus() {
  if (machine::BreakPending()) {
    // The lines finished so far still reach the output; nothing after them.
    Flush();
    machine::Halt(kExitBreak);
  }
  if (FailureStatus != kExitDone) {
    WriteToHandle(kStderr, kWriteFailedMessage, sizeof(kWriteFailedMessage) - 1);
    machine::Halt(FailureStatus);
  }
}

}  // namespace

void StartOutput() {
  Buffered = 0;
  FailureStatus = kExitDone;
  machine::Regs regs = {};
  regs.ax = 0x4400;
  regs.bx = kStdout;
  drives::DosCall(regs);
  Console = !machine::Carry(regs) && (regs.dx & kCharacterDevice) != 0;
}

bool OutputIsConsole() {
  return Console;
}

void WriteText(const format::Text& text) {
  AddChars(text.chars, text.length);
}

void EndLine() {
  AddChars("\r\n", 2);
  if (Console) Flush();
  CheckStatus();
}

void WriteLine(const format::Text& text) {
  WriteText(text);
  EndLine();
}

void FinishOutput() {
  Flush();
  CheckStatus();
}

}  // namespace report
