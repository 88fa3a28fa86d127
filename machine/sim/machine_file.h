// The machine file: a JSON description of a simulated PC.
//
// Every key is optional; a key the format does not know, at any level, is
// refused, and so is a key given twice in one object. Numbers are JSON
// integers (decimal) or strings "0x" followed by hex digits ("0x4F12"); a
// decimal number in a string is refused, so that "10" cannot be misread as
// 0x10. Each number is checked against the width of what it stands for.
//
//   equipment        AX of INT 11h (16 bits)
//   fixed_disks      byte at 0040:0075 (8 bits)
//   bios_drives      {"0x00".."0xFF": BIOS}, keys "0x" and two hex digits
//   bios_default     BIOS for every number not listed (default: carry, AX 0x0100)
//   letters          {"A".."Z": {"removable": DOS, "remote": DOS}}
//   letters_default  the same for letters not listed, and for a query a
//                    listed letter leaves out (default: carry, AX 15, for both)
//   cdrom            {"bx", "cx"} of INT 2Fh AX=1500h (default BX 0, CX untouched)
//   console          whether standard output is a character device (bool)
//   break_on         DOS's BREAK ON (bool, default false: BREAK OFF)
//   break_at_line    a keyboard break arrives with the write of line n's
//                    (1-based) line end; 0: it is waiting when the program starts
//   break_at_byte    a keyboard break arrives once standard output has taken
//                    n bytes; on a character device DOS notices it right there
//   break_at_call    a keyboard break arrives just before INT 21h call n
//                    (1-based)
//                    (at most one of the three break keys)
//   stdout_limit     standard output accepts n bytes in all, then falls short
//   stdout_error     {"at_byte": n, "code": c} or {"at_byte": n, "critical": e}:
//                    a write that would take standard output past n bytes
//                    fails with DOS error c (16 bits), or raises critical
//                    device error e (0..31), and so does every write after it
//   stdout_flush_error  {"at_byte": n, "code": c} or {"at_byte": n, "critical": e}:
//                    standard output a file whose disk fails once it has taken
//                    n bytes: writes are still taken and reported done, and
//                    the first time after that that DOS puts the file on the
//                    disk (INT 21h/68h, a handle's close, the program's end)
//                    fails with c or raises e; the bytes from n on are lost
//   dos_version      the version DOS says it is, "M.mm" ("2.11", "7.10"; from
//                    2.00, default "5.00"): INT 21h/68h from 3.30, the INT 24h
//                    answer "fail" from 3.10
//   program_memory   bytes of the memory block DOS gives a .COM, PSP included:
//                    a multiple of 16 from 272 to 589,824 (0x90000, the
//                    default: from the PSP at 1000:0000 up to A000:0000)
//   dos_habits       what the DOS kernel does its own way (default: as FreeDOS's):
//     break_calls          which INT 21h functions look for a waiting break
//                          with BREAK ON: "freedos" (all but 25h, 35h, 4Ch,
//                          62h), "microsoft" (those above 0Ch but 33h, 50h,
//                          51h, 62h) or "edr" (every one)
//     break_echo           where DOS writes its ^C CR LF: "console", or
//                          "stdout" (into the file when output is redirected)
//     console_break_every  a console write looks for a break before every
//                          nth character of the run's console output (1, the
//                          default: before each; 64 for Microsoft's kernels)
//     com_stack_below_top  SP for a .COM whose block is under 64 KB: this many
//                          bytes below the block's top (2, the default, to
//                          65,280), on the zero word DOS pushes there
//
//   BIOS  {"carry": bool, "ax", "bx", "cx", "dx", "es", "di"}
//   DOS   {"carry": bool, "ax", "dx"} or {"critical": 0..31}
//
// Within an answer, registers not given are 0 and carry is false.
// The fault counts are 32-bit.
#pragma once

#include <stdexcept>
#include <string>

#include "machine/sim/machine.h"

namespace sim {

// A machine file that cannot be used. what() is one line: the key path
// ("bios_drives.0x80.ax") or the position in the text, and what is wrong;
// LoadMachineFile puts the file name in front.
struct MachineFileError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

Machine ParseMachine(const std::string& json_text);
Machine LoadMachineFile(const std::string& path);

}  // namespace sim
