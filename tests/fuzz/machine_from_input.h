// Machine answers drawn from a fuzzer's input, register by register for
// every question the program asks; the answers that shape the report most
// are drawn first, so that short inputs already vary them.
#pragma once

#include <fuzzer/FuzzedDataProvider.h>

#include <cstddef>
#include <cstdint>
#include <vector>

#include "machine/sim/machine.h"

namespace tarnwick_fuzz {

inline sim::BiosAnswer BiosAnswerFrom(FuzzedDataProvider& in) {
  sim::BiosAnswer answer;
  // Once the input runs out every unit fails, as most numbers do on a real PC.
  answer.carry = !in.ConsumeBool();
  answer.ax = in.ConsumeIntegral<uint16_t>();
  answer.bx = in.ConsumeIntegral<uint16_t>();
  answer.cx = in.ConsumeIntegral<uint16_t>();
  answer.dx = in.ConsumeIntegral<uint16_t>();
  answer.es = in.ConsumeIntegral<uint16_t>();
  answer.di = in.ConsumeIntegral<uint16_t>();
  return answer;
}

inline sim::DosAnswer DosAnswerFrom(FuzzedDataProvider& in) {
  sim::DosAnswer answer;
  const uint8_t kind = in.ConsumeIntegral<uint8_t>();
  if (kind % 8 == 7) {
    answer.critical = static_cast<uint8_t>(kind / 8);  // 0..31
    return answer;
  }
  answer.carry = kind % 2 == 1;
  answer.ax = in.ConsumeIntegral<uint16_t>();
  answer.dx = in.ConsumeIntegral<uint16_t>();
  return answer;
}

inline sim::Machine MachineFrom(FuzzedDataProvider& in) {
  sim::Machine m;
  m.equipment = in.ConsumeIntegral<uint16_t>();
  m.fixed_disks = in.ConsumeIntegral<uint8_t>();
  m.cdrom_bx = in.ConsumeIntegral<uint16_t>();
  if (in.ConsumeBool()) m.cdrom_cx = in.ConsumeIntegral<uint16_t>();
  const int first_units[] = {0x00, 0x01, 0x02, 0x80, 0x81, 0x82};
  std::vector<bool> drawn(m.bios.size());
  for (int unit : first_units) {
    m.bios[unit] = BiosAnswerFrom(in);
    drawn[unit] = true;
  }
  for (sim::LetterAnswers& letter : m.letters) {
    for (const sim::LetterQuery& query : sim::kLetterQueries)
      letter.*query.answer = DosAnswerFrom(in);
  }
  for (size_t unit = 0; unit < m.bios.size(); ++unit) {
    if (!drawn[unit]) m.bios[unit] = BiosAnswerFrom(in);
  }
  return m;
}

}  // namespace tarnwick_fuzz
