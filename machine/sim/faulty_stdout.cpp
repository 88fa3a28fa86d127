#include "machine/sim/faulty_stdout.h"

#include <algorithm>

namespace sim {

WriteResult FaultyStdout::Write(Host& host, const char* data, size_t count) {
  // Once a write has been refused the device stays broken.
  if (faults_.stdout_error &&
      (refusing_ || accepted_ + count > uint64_t{faults_.stdout_error->at_byte})) {
    refusing_ = true;
    WriteResult refused = WriteResult::Failed(faults_.stdout_error->code);
    if (faults_.stdout_error->critical) refused.critical = *faults_.stdout_error->critical;
    return refused;
  }
  size_t offered = count;
  if (faults_.stdout_limit) {
    const uint32_t room = *faults_.stdout_limit - std::min(accepted_, *faults_.stdout_limit);
    offered = std::min<size_t>(count, room);
  }
  WriteResult result = WriteResult::Accepted(0);
  if (offered > 0) {
    result = host.Write(kStdout, data, offered);
    if (result.failed) return result;
  }
  accepted_ += result.value;
  // Line ends are counted only to know where a scheduled break arrives.
  if (faults_.break_at_line) CountLineEnds(data, result.value);
  return result;
}

void FaultyStdout::CountLineEnds(const char* data, size_t count) {
  for (size_t i = 0; i < count; ++i) {
    if (data[i] == '\n' && after_cr_) {
      ++line_ends_;
      if (faults_.break_at_line && line_ends_ == *faults_.break_at_line) break_arrived_ = true;
    }
    after_cr_ = data[i] == '\r';
  }
}

}  // namespace sim
