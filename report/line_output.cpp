#include "report/line_output.h"

#include "format/templates.h"
#include "machine/bytes.h"
#include "machine/door.h"
#include "machine/dos_handles.h"
#include "machine/dos_numbers.h"
#include "machine/exit_hooks.h"
#include "machine/scratch.h"
#include "report/exit_statuses.h"

namespace report {

namespace {

using dos::kStderr;
using dos::kStdout;

// Only the bytes before Buffered are read. Past its end, room for a piece of
// a line (at most a Text's 255 characters): a piece is written whole, and
// what went past the end waits there while the full buffer is handed over.
constexpr uint16_t kPieceRoom = text::kTextCapacity;
SCRATCH_STORAGE("buffer") char Buffer[kOutputBufferSize + kPieceRoom];
uint16_t Buffered = 0;
// How many bytes at the start of the buffer are whole lines.
uint16_t Completed = 0;
// Standard output is a file still open: it takes the report in blocks, and
// the program closes it before it ends. False for a character device,
// which takes each line at its end, until DOS has said which it is, and
// once the file is closed.
bool File = false;
// 0 while every hand-over succeeded, else the exit status the failure calls for.
uint8_t FailureStatus = kExitDone;

constexpr char kWriteFailedMessage[] = "Tarnwick: cannot write to standard output\r\n";

// INT 21h/40h of count bytes of data to handle: the registers DOS gave back.
machine::Regs WriteToHandle(uint16_t handle, const char* data, uint16_t count) {
  machine::Regs regs = {0x4000, handle, count, 0, 0, 0, 0, 0};
  machine::DosCall(regs, data);
  return regs;
}

// Hands the buffer's first count bytes over; after a failure nothing more
// is written.
void HandOver(uint16_t count) {
  if (FailureStatus == kExitDone && count != 0) {
    const machine::Regs written = WriteToHandle(kStdout, Buffer, count);
    if (machine::Carry(written)) {
      FailureStatus = kExitWriteError;
    } else if (written.ax < count) {
      FailureStatus = kExitShortWrite;
    }
  }
}

// A file's output on the disk before the program gives its INT 24h handler
// back. DOS takes a file's writes into its buffers and reports them done;
// it puts them on the disk when a handle of the file is committed or
// closed, at the latest when it ends the program and closes its handles,
// with the handlers given back by then: a disk failing there asks the user
// "Abort, Retry, Fail?" after the program has ended as if its report were
// there. So the program closes standard output itself, its own handler
// answering the critical error, and a failure is a refused write. It
// closes handle 1 rather than committing it (INT 21h/68h, DOS 3.30 on) or
// closing a duplicate of it (45h, 3Eh): those put the file on the disk as
// well, but on the FreeDOS kernel and on MS-DOS a write that failed there
// stays pending, and DOS tries it again as it closes handle 1 at the
// program's end, with the user's handler. Closing handle 1 is the same
// call on every DOS from 2.0 and leaves DOS nothing of the file to write
// then. Nothing goes to standard output after it.
void CloseOutput() {
  if (!File) return;
  const bool closed = machine::CloseHandle(kStdout);
  // Only now: a break during the call ends the run through EndOnBreak,
  // which closes it then.
  File = false;
  if (!closed && FailureStatus == kExitDone) FailureStatus = kExitWriteError;
}

// The end of the run on a keyboard break, from inside the DOS call during
// which DOS acted on it; the INT 23h handler then has DOS end the program
// with the status returned, and the program's code is not taken up again.
uint8_t EndOnBreak() {
  // On a character device each line went to DOS at its end, so the buffer
  // holds the line in flight (DOS may have shown part of it before its ^C)
  // or the one being built: neither goes out. A file, where DOS looks for a
  // break only as a call begins, gets the whole lines of the buffer. What
  // it has already is a line end short of them at most: a line is shorter
  // than the buffer, so a hand-over that cut one left its end in the buffer
  // before the next call to DOS.
  if (File) HandOver(Completed);
  CloseOutput();
  machine::WindUp();
  return kExitBreak;
}

void Flush() {
  HandOver(Buffered);
  Buffered = 0;
  Completed = 0;
}

// After a piece that went past the buffer's end: the full buffer handed
// over and the rest moved to its start, as if the piece had filled the
// buffer, the buffer gone out, and the rest followed. No call to DOS comes
// between, so DOS sees what it would have seen then.
__attribute__((noinline)) void HandOverFullBuffer() {
  HandOver(kOutputBufferSize);
  Buffered = static_cast<uint16_t>(Buffered - kOutputBufferSize);
  Completed = 0;
  machine::CopyBytes(Buffer, Buffer + kOutputBufferSize, Buffered);
}

// After each piece; the hand-over only now and then, in a file.
inline void HandOverFull() {
  if (Buffered > kOutputBufferSize) HandOverFullBuffer();
}

// A piece of at most kPieceRoom characters. Kept out of line: each of its
// callers would hold a copy.
__attribute__((noinline)) void AddChars(const char* chars, size_t count) {
  machine::CopyBytes(Buffer + Buffered, chars, count);
  Buffered = static_cast<uint16_t>(Buffered + count);
  HandOverFull();
}

// The end of the run after a failed hand-over. What DOS holds of a file
// still goes to the disk, as far as it can, before the handlers are given
// back.
__attribute__((noinline)) void EndOnFailure() {
  CloseOutput();
  WriteToHandle(kStderr, kWriteFailedMessage, sizeof(kWriteFailedMessage) - 1);
  machine::EndProgram(FailureStatus);
}

// The output status test that follows every line. A keyboard break is not
// among it: it ends the run from inside the DOS call (EndOnBreak).
inline void CheckStatus() {
  if (FailureStatus != kExitDone) EndOnFailure();
}

// The one-pass fill (machine::FillTemplate) where the line goes, with no
// copy of it on the way: it writes at most 255 characters, which the buffer
// has room for. false where it hands over to the passes.
inline bool FillIntoBuffer(const text::Text& templateText, const text::Text& arguments) {
  const char* end =
      machine::FillTemplate(Buffer + Buffered, &templateText.length, &arguments.length);
  if (end == nullptr) return false;
  Buffered = static_cast<uint16_t>(end - Buffer);
  HandOverFull();
  return true;
}

}  // namespace

void StartOutput() {
  Buffered = 0;
  Completed = 0;
  FailureStatus = kExitDone;
  File = false;
  machine::SetBreakEnd(EndOnBreak);
}

void FindOutputDevice() {
  machine::Regs regs = {0x4400, kStdout, 0, 0, 0, 0, 0, 0};
  machine::DosCall(regs);
  File = machine::Carry(regs) || (regs.dx & dos::kDeviceIsCharacter) == 0;
}

void WriteText(const text::Text& text) {
  AddChars(text.chars, text.length);
}

void WriteString(const char* text) {
  AddChars(text, machine::StringLength(text));
}

void EndLine() {
  Buffer[Buffered] = '\r';
  Buffer[Buffered + 1] = '\n';
  Buffered = static_cast<uint16_t>(Buffered + 2);
  HandOverFull();
  Completed = Buffered;
  if (!File) Flush();
  CheckStatus();
}

void WriteMessageLine(const char* key, size_t keyLength, const text::Text& arguments,
                      bool withColumn) {
  // The template in a scratch Text (text/text.h), filled where the line
  // goes. An empty list leaves the one pass nothing to do but what the
  // passes do, unless it hands over to them: at "%%".
  SCRATCH_STORAGE("message") static text::Text unfilled;
  format::MessageTemplate(unfilled, key, keyLength, withColumn);
  if (!FillIntoBuffer(unfilled, arguments)) {
    SCRATCH_STORAGE("filled") static text::Text filled;  // a scratch Text (text/text.h)
    format::FormatTemplateInto(filled, unfilled, arguments);
    WriteText(filled);
  }
  EndLine();
}

void FinishOutput() {
  Flush();
  CloseOutput();
  CheckStatus();
}

}  // namespace report
