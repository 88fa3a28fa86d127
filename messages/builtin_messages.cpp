#include "messages/builtin_messages.h"

#include "machine/exit_hooks.h"
#include "messages/message_table.h"

namespace messages {

// Every entry ends with its NUL; the literal's own NUL is the empty entry
// that closes the table.
const char BuiltinMessages[] =
    "; LONG.COLUMN.WIDTH= is a setting and not text\0"
    "LONG.COLUMN.WIDTH=16\0"
    "APP.DESCRIPTION=(a programmer's disk diagnostic utility, work in progress)\0"
    "APP.DONE=Done for now. :-)\0"
    "TRUE=TRUE\0"
    "FALSE=false\0"
    "SEPARATOR.LONG= \0"
    "SEPARATOR.RESULTS=, \0"
    "BIOS.EQUIP.FLOP.LONG=INT 11\0"
    "BIOS.EQUIP.FLOP=Floppy Present: \0"
    "BIOS.DRIVE.CHECK.LONG=INT 13,08\0"
    "BIOS.DRIVE.CHECK=Drive %0: %1\0"
    "MEM.FIXED.TOTAL.LONG=MEM 0040:0075\0"
    "MEM.FIXED.TOTAL=Total Fixed Drives: \0"
    "BIOS.ERROR.MSG=BIOS Error #%0: %1\0"
    "BIOS.ERROR.?=unknown error\0"
    "BIOS.ERROR.0=no error\0"
    "BIOS.ERROR.1=invalid request to controller\0"
    "BIOS.DRIVE.KIND=type: %0, %1 [%2]\0"
    "BIOS.DRIVE.COUNT=drives: %0\0"
    "BIOS.DRIVE.CHS=%0 heads, %1 sectors, %2 cylinders\0"
    "BIOS.DRIVE.KIND.?=unknown\0"
    "BIOS.DRIVE.KIND.01=360K\0"
    "BIOS.DRIVE.KIND.02=1.2M\0"
    "BIOS.DRIVE.KIND.03=720K\0"
    "BIOS.DRIVE.KIND.04=1.44M\0"
    "BIOS.DRIVE.KIND.05=sometimes 2.88M\0"
    "BIOS.DRIVE.KIND.06=2.88M\0"
    "BIOS.DRIVE.KIND.10=ATAPI\0"
    "DOS.ERROR.MSG=DOS Error #%0: %1\0"
    "DOS.ERROR.?=unknown error\0"
    "DOS.ERROR.1=invalid function number\0"
    "DOS.ERROR.15=invalid drive\0"
    "DRIVE.LETTER=Drive %0:\0"
    "DRIVE.REMOVABLE.LONG=INT 21,4408\0"
    "DRIVE.REMOVABLE=Removable: %0\0"
    "DRIVE.REMOTE.LONG=INT 21,4409\0"
    "DRIVE.REMOTE=Remote flags: %0 %1\0"
    "DRIVE.REMOTE.FLAG=%0 %1\0"
    "DRIVE.REMOTE.FLAG.?=unknown\0"
    "DRIVE.REMOTE.FLAG.NONE=none\0"
    "DRIVE.REMOTE.FLAG.0200=No Direct I/O\0"
    "DRIVE.REMOTE.FLAG.1000=Is Remote\0"
    "DRIVE.REMOTE.FLAG.2000=Media ID Required\0"
    "DRIVE.REMOTE.FLAG.8000=Is Substituted\0"
    "DRIVE.CDROM.LONG=INT 2F,1500\0"
    "DRIVE.CDROM=CD-ROM Drives: %0\0"
    "DRIVE.CDROM.NONE=not present\0";

const size_t kBuiltinMessagesSize = sizeof(BuiltinMessages);

namespace {
// The exit hook that was current before ours, to run after it.
machine::ExitHook RememberedExitHook = nullptr;
}  // namespace

void RegisterBuiltinMessages() {
  ActiveTable = BuiltinMessages;
  RememberedExitHook = machine::CurrentExitHook;
  machine::CurrentExitHook = UnregisterBuiltinMessages;
}

void UnregisterBuiltinMessages() {
  machine::CurrentExitHook = RememberedExitHook;
  ActiveTable = nullptr;
}

}  // namespace messages
