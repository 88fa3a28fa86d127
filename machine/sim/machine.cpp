#include "machine/sim/machine.h"

#include <tuple>

namespace sim {

bool BiosAnswer::operator==(const BiosAnswer& o) const {
  return std::tie(carry, ax, bx, cx, dx, es, di) ==
         std::tie(o.carry, o.ax, o.bx, o.cx, o.dx, o.es, o.di);
}

bool DosAnswer::operator==(const DosAnswer& o) const {
  return std::tie(carry, ax, dx, critical) == std::tie(o.carry, o.ax, o.dx, o.critical);
}

bool LetterAnswers::operator==(const LetterAnswers& o) const {
  return removable == o.removable && remote == o.remote;
}

bool StdoutError::operator==(const StdoutError& o) const {
  return at_byte == o.at_byte && code == o.code && critical == o.critical;
}

bool Faults::operator==(const Faults& o) const {
  return std::tie(break_at_line, stdout_limit, stdout_error) ==
         std::tie(o.break_at_line, o.stdout_limit, o.stdout_error);
}

bool Machine::operator==(const Machine& o) const {
  return std::tie(equipment, fixed_disks, bios, letters, cdrom_bx, cdrom_cx, console, faults) ==
         std::tie(o.equipment, o.fixed_disks, o.bios, o.letters, o.cdrom_bx, o.cdrom_cx, o.console,
                  o.faults);
}

std::array<BiosAnswer, 256> Machine::FilledBios(const BiosAnswer& answer) {
  std::array<BiosAnswer, 256> all;
  all.fill(answer);
  return all;
}

std::array<LetterAnswers, 26> Machine::FilledLetters(const LetterAnswers& answers) {
  std::array<LetterAnswers, 26> all;
  all.fill(answers);
  return all;
}

}  // namespace sim
