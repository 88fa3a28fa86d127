// What the translator knows about the 8086 machine between two translated
// instructions: where each MSP430 flag can be read in the 8086 flags, and
// what BP holds. The lowering of one instruction turns the state before it
// into the state after it; the flag-state pass (FlagStates, passes.h)
// carries states along jumps and meets them at labels.
#pragma once

#include <cstdint>

namespace to8086 {

// MSP430 status flags, as a bit set.
enum Flag : unsigned { kC = 1, kZ = 2, kN = 4, kV = 8, kAllFlags = 15 };

// Where the MSP430 carry is. MSP430 subtracts with carry = "no borrow" and
// its AND, BIT and XOR set carry when the result is not zero, so after an
// 8086 SUB, CMP, AND, TEST or XOR the carry is the opposite of CF or of ZF.
enum class Carry : uint8_t { Unknown, InCf, NotCf, NotZf };

struct MachineState {
  bool reached = false;  // false until some path reaches this point
  Carry carry = Carry::Unknown;
  bool zero = false;      // Z is ZF
  bool negative = false;  // N is SF
  bool overflow = false;  // V is OF

  // BP: unknown; SP + bp_value (the frame); or a copy of MSP430 register
  // bp_value, which cannot address memory itself.
  enum class Bp : uint8_t { Unknown, Frame, Copy } bp = Bp::Unknown;
  int bp_value = 0;

  // The MSP430 register whose whole value the 8086 ZF and SF were last set
  // from (-1 for none), as a TEST of it would set them; flags_clear: CF and
  // OF are clear besides, as after TEST, AND, OR and XOR.
  int flags_of = -1;
  bool flags_clear = false;

  void ForgetFlags() {
    carry = Carry::Unknown;
    zero = negative = overflow = false;
    flags_of = -1;
    flags_clear = false;
  }
  void ForgetBp() {
    bp = Bp::Unknown;
    bp_value = 0;
  }
  // State at a function entry or after a call: nothing is known.
  static MachineState Entry() {
    MachineState state;
    state.reached = true;
    return state;
  }
};

bool operator==(const MachineState& a, const MachineState& b);
inline bool operator!=(const MachineState& a, const MachineState& b) {
  return !(a == b);
}

// What holds on both paths into a label.
MachineState Meet(const MachineState& a, const MachineState& b);

}  // namespace to8086
