#include "machine/sim/machine.h"

namespace sim {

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
