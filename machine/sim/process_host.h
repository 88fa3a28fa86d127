// The host process itself: standard output and error are real file
// descriptors, and Ctrl-C (SIGINT) is the keyboard break.
#pragma once

#include <csignal>

#include "machine/dos_numbers.h"
#include "machine/sim/host.h"

namespace sim {

class ProcessHost : public Host {
 public:
  // out_fd and err_fd stand for handles 1 and 2. SIGPIPE and SIGXFSZ are
  // ignored while the host lives, so a closed pipe or a file size limit
  // shows up as a failed or short write, as DOS would report it.
  explicit ProcessHost(int out_fd = 1, int err_fd = 2);
  ~ProcessHost() override;
  ProcessHost(const ProcessHost&) = delete;
  ProcessHost& operator=(const ProcessHost&) = delete;

  WriteResult Write(uint16_t handle, const char* data, size_t count) override;
  bool IsCharacterDevice(uint16_t handle) override;

  void CatchBreaks() override;
  void ReleaseBreaks() override;
  bool TakeBreak() override;

 private:
  int Fd(uint16_t handle) const { return handle == dos::kStderr ? err_fd_ : out_fd_; }

  int out_fd_;
  int err_fd_;
  struct sigaction old_pipe_ {};
  struct sigaction old_xfsz_ {};
  struct sigaction old_int_ {};
  bool catching_ = false;
};

}  // namespace sim
