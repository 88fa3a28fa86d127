// A host that keeps everything written in memory, for tests. Neither handle
// is a character device, and no break ever comes from outside.
#pragma once

#include <string>

#include "machine/sim/host.h"

namespace sim {

class CaptureHost : public Host {
 public:
  WriteResult Write(uint16_t handle, const char* data, size_t count) override;
  bool IsCharacterDevice(uint16_t) override { return false; }

  const std::string& out() const { return out_; }
  const std::string& err() const { return err_; }

 private:
  std::string out_;
  std::string err_;
};

}  // namespace sim
