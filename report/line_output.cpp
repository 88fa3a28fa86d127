#include "report/line_output.h"

#include "machine/bytes.h"
#include "machine/door.h"
#include "machine/dos_numbers.h"
#include "machine/exit_hooks.h"
#include "report/program.h"

namespace report {

namespace {

using dos::kStderr;
using dos::kStdout;

char Buffer[kOutputBufferSize];
uint16_t Buffered = 0;
bool Console = false;
// 0 while every hand-over succeeded, else the exit status the failure calls for.
uint8_t FailureStatus = kExitDone;

constexpr char kWriteFailedMessage[] = "Tarnwick: cannot write to standard output\r\n";

// INT 21h/40h of count bytes of data to handle: the registers DOS gave back.
machine::Regs WriteToHandle(uint16_t handle, const char* data, uint16_t count) {
  machine::Regs regs = {0x4000, handle, count, 0, 0, 0, 0, 0};
  machine::DosCall(regs, data);
  return regs;
}

// Hands the buffer over; after a failure nothing more is written.
void Flush() {
  if (FailureStatus == kExitDone && Buffered != 0) {
    const machine::Regs written = WriteToHandle(kStdout, Buffer, Buffered);
    if (machine::Carry(written)) {
      FailureStatus = kExitWriteError;
    } else if (written.ax < Buffered) {
      FailureStatus = kExitShortWrite;
    }
  }
  Buffered = 0;
}

// Fills the buffer, handing it over whenever it is full and more is to come.
void AddChars(const char* chars, size_t count) {
  while (count != 0) {
    if (Buffered == kOutputBufferSize) Flush();
    size_t part = kOutputBufferSize - Buffered;
    if (part > count) part = count;
    machine::CopyBytes(Buffer + Buffered, chars, part);
    Buffered = static_cast<uint16_t>(Buffered + part);
    chars += part;
    count -= part;
  }
}

void AddChar(char c) {
  if (Buffered == kOutputBufferSize) Flush();
  Buffer[Buffered++] = c;
}

// The output status test that follows every line.
void CheckStatus() {
  if (machine::BreakPending()) {
    // The lines finished so far still reach the output; nothing after them.
    Flush();
    machine::EndProgram(kExitBreak);
  }
  if (FailureStatus != kExitDone) {
    WriteToHandle(kStderr, kWriteFailedMessage, sizeof(kWriteFailedMessage) - 1);
    machine::EndProgram(FailureStatus);
  }
}

}  // namespace

void StartOutput() {
  Buffered = 0;
  FailureStatus = kExitDone;
  machine::Regs regs = {0x4400, kStdout, 0, 0, 0, 0, 0, 0};
  machine::DosCall(regs);
  Console = !machine::Carry(regs) && (regs.dx & dos::kDeviceIsCharacter) != 0;
}

void WriteText(const text::Text& text) {
  AddChars(text.chars, text.length);
}

void WriteString(const char* text) {
  AddChars(text, machine::StringLength(text));
}

void EndLine() {
  AddChar('\r');
  AddChar('\n');
  if (Console) Flush();
  CheckStatus();
}

void WriteLine(const text::Text& text) {
  WriteText(text);
  EndLine();
}

void FinishOutput() {
  Flush();
  CheckStatus();
}

}  // namespace report
