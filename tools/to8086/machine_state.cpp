#include "tools/to8086/machine_state.h"

namespace to8086 {

bool operator==(const MachineState& a, const MachineState& b) {
  return a.reached == b.reached && a.carry == b.carry && a.zero == b.zero &&
         a.negative == b.negative && a.overflow == b.overflow && a.bp == b.bp &&
         a.bp_value == b.bp_value && a.flags_of == b.flags_of && a.flags_clear == b.flags_clear;
}

MachineState Meet(const MachineState& a, const MachineState& b) {
  if (!a.reached) return b;
  if (!b.reached) return a;
  MachineState state = a;
  if (a.carry != b.carry) state.carry = Carry::Unknown;
  state.zero = a.zero && b.zero;
  state.negative = a.negative && b.negative;
  state.overflow = a.overflow && b.overflow;
  if (a.bp != b.bp || a.bp_value != b.bp_value) state.ForgetBp();
  if (a.flags_of != b.flags_of) state.flags_of = -1;
  state.flags_clear = state.flags_of >= 0 && a.flags_clear && b.flags_clear;
  return state;
}

}  // namespace to8086
