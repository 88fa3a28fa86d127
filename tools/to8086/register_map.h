// Where each MSP430 register lives in the 8086 program, and so the calling
// convention every routine of TARNWICK.COM follows, translated or written by
// hand (machine/dos/*.s).
//
//   MSP430  8086            role in clang's MSP430 convention
//   r0      (IP)            program counter: only call, ret and br reach it
//   r1      SP              stack pointer; the stack layouts are the same
//                           (full descending, a call pushes one word)
//   r2      (FLAGS)         status register: its flags live in the 8086
//                           flags; read as data it is built on demand
//   r12     BX              1st argument, result (a 32-bit result: BX low,
//                           CX high)
//   r13     CX              2nd argument
//   r14     DX              3rd argument
//   r15     word msp430_r15 4th argument (memory)
//   r11     word msp430_r11 scratch (memory)
//   r10     SI              callee-saved
//   r9      DI              callee-saved
//   r4..r8  words msp430_r4 callee-saved (memory)
//           .. msp430_r8
//   -       AX              the translator's scratch: any instruction may
//                           change it
//   -       BP              the translator's base register: the frame
//                           (x(r1) becomes x-d(BP) with BP = SP + d) or a
//                           copy of a register that cannot address memory
//
// A routine keeps SI, DI, SP and the memory words of r4..r8, and may change
// AX, BX, CX, DX, BP, the words of r11 and r15, and the flags. Further
// arguments are on the stack above the return address. Whenever compiled
// code runs, DS = ES = SS = CS (one segment, as DOS loads a .COM) and the
// direction flag is clear.
//
// Within a routine, r4..r10 may trade homes (RegisterMap below): the
// routine still keeps every one of the homes above for its caller.
//
// The registers with byte halves (BX, CX, DX) hold the three registers
// clang uses most for bytes; SI and DI hold the ones it uses most as
// pointers, so that x(r10) and @r9 are plain 8086 addressing.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "tools/to8086/x86.h"

namespace to8086 {

struct RegisterHome {
  enum Kind { Cpu, Memory, StackPointer, Status, None } kind;
  x86::Reg reg;        // Cpu, StackPointer: the 8086 register
  x86::Reg byte;       // Cpu: its low byte, None if it has none
  std::string memory;  // Memory: the word's symbol ("msp430_r15")
  bool addresses;      // whether an 8086 addressing mode can use it as a base
  // As the 8086 assembly names it, for the tools and tests that name homes:
  std::string word;  // the 8086 register ("%bx") or the memory word ("msp430_r15")
  std::string low;   // its low byte ("%bl", the same word in memory), empty if none
};

// The home of MSP430 register number (0..15) in the map above.
const RegisterHome& HomeOf(int number);

// The homes in one routine: the map above, or one in which callee-saved
// registers (r4..r10) have traded homes. A trade is invisible to the
// routine's callers and callees: the routine keeps every callee-saved home,
// whichever of its registers lives there, and the argument, result and
// scratch registers never trade (allocate_registers.cpp chooses).
struct RegisterMap {
  // taken[n]: the register of the map above whose home register n takes.
  std::array<uint8_t, 16> taken = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15};

  const RegisterHome& HomeOf(int number) const;
  // Registers a and b trade homes.
  void Trade(int a, int b);
  bool operator==(const RegisterMap& other) const { return taken == other.taken; }
};

// Whether number is one of the registers a routine keeps for its caller
// (r4..r10).
bool IsCalleeSaved(int number);

// Whether number is the MSP430 register that is the 8086 stack pointer; false
// for -1, the register of an operand that has none.
bool IsStackPointer(int number);

}  // namespace to8086
