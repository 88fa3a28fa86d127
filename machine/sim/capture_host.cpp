#include "machine/sim/capture_host.h"

namespace sim {

WriteResult CaptureHost::Write(uint16_t handle, const char* data, size_t count) {
  (handle == kStderr ? err_ : out_).append(data, count);
  return WriteResult::Accepted(count);
}

}  // namespace sim
