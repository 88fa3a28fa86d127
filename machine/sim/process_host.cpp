#include "machine/sim/process_host.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace sim {

namespace {

volatile std::sig_atomic_t break_arrived = 0;

void OnInterrupt(int) {
  break_arrived = 1;
}

void Ignore(int signal, struct sigaction& old) {
  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  sigaction(signal, &ignore, &old);
}

}  // namespace

ProcessHost::ProcessHost(int out_fd, int err_fd) : out_fd_(out_fd), err_fd_(err_fd) {
  break_arrived = 0;
  Ignore(SIGPIPE, old_pipe_);
  Ignore(SIGXFSZ, old_xfsz_);
}

ProcessHost::~ProcessHost() {
  ReleaseBreaks();
  sigaction(SIGPIPE, &old_pipe_, nullptr);
  sigaction(SIGXFSZ, &old_xfsz_, nullptr);
}

WriteResult ProcessHost::Write(uint16_t handle, const char* data, size_t count) {
  const int fd = Fd(handle);
  size_t done = 0;
  while (done < count) {
    const ssize_t n = ::write(fd, data + done, count - done);
    if (n > 0) {
      done += static_cast<size_t>(n);
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    // Whatever went through before the failure is a short write.
    if (done > 0 || n == 0) break;
    // DOS reports a full disk as a write that accepts nothing, not as an error.
    if (errno == ENOSPC || errno == EFBIG) break;
    return WriteResult::Failed(errno == EBADF ? dos::kErrorInvalidHandle : dos::kErrorWriteFault);
  }
  return WriteResult::Accepted(done);
}

bool ProcessHost::IsCharacterDevice(uint16_t handle) {
  struct stat st {};
  return fstat(Fd(handle), &st) == 0 && S_ISCHR(st.st_mode);
}

void ProcessHost::CatchBreaks() {
  if (catching_) return;
  struct sigaction on_int {};
  on_int.sa_handler = OnInterrupt;
  on_int.sa_flags = SA_RESTART;
  sigemptyset(&on_int.sa_mask);
  sigaction(SIGINT, &on_int, &old_int_);
  catching_ = true;
}

void ProcessHost::ReleaseBreaks() {
  if (!catching_) return;
  sigaction(SIGINT, &old_int_, nullptr);
  catching_ = false;
}

bool ProcessHost::TakeBreak() {
  if (break_arrived == 0) return false;
  break_arrived = 0;
  return true;
}

}  // namespace sim
