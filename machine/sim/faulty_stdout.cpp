#include "machine/sim/faulty_stdout.h"

#include <algorithm>

namespace sim {

namespace {

// Line ends (CR LF, possibly split between writes) in data, counted on from
// what came before.
uint32_t CountLineEnds(const char* data, size_t count, bool& after_cr) {
  uint32_t ends = 0;
  for (size_t i = 0; i < count; ++i) {
    if (data[i] == '\n' && after_cr) ++ends;
    after_cr = data[i] == '\r';
  }
  return ends;
}

}  // namespace

FaultyStdout::Offer FaultyStdout::Consider(uint16_t count) const {
  Offer offer;
  const auto& error = faults_.stdout_error;
  if (error && (state_.refusing || accepted_ + uint64_t{count} > error->at_byte)) {
    offer.refused = true;
    offer.code = error->code;
    offer.critical = error->critical;
    return offer;
  }
  offer.room = count;
  if (faults_.stdout_limit) {
    const uint32_t left = *faults_.stdout_limit - std::min(accepted_, *faults_.stdout_limit);
    offer.room = static_cast<uint16_t>(std::min<uint32_t>(count, left));
  }
  return offer;
}

bool FaultyStdout::CompletesBreakLine(const char* data, size_t count) const {
  if (!faults_.break_at_line || state_.break_delivered || *faults_.break_at_line <= line_ends_) {
    return false;
  }
  bool after_cr = after_cr_;
  return line_ends_ + CountLineEnds(data, count, after_cr) >= *faults_.break_at_line;
}

std::optional<uint16_t> FaultyStdout::BytesBeforeBreak(uint16_t room) const {
  if (!faults_.break_at_byte || state_.break_delivered) return std::nullopt;
  const uint32_t at = *faults_.break_at_byte;
  if (at < accepted_ || at >= accepted_ + uint64_t{room}) return std::nullopt;
  return static_cast<uint16_t>(at - accepted_);
}

void FaultyStdout::Recount(const std::string& accepted) {
  accepted_ = static_cast<uint32_t>(accepted.size());
  after_cr_ = false;
  line_ends_ = CountLineEnds(accepted.data(), accepted.size(), after_cr_);
}

void FaultyStdout::Passed(const char* data, size_t accepted) {
  accepted_ += static_cast<uint32_t>(accepted);
  // Line ends matter only to a scheduled break.
  if (faults_.break_at_line) line_ends_ += CountLineEnds(data, accepted, after_cr_);
}

}  // namespace sim
