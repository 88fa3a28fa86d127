// The world outside the simulated PC: where the bytes that its DOS accepts
// for standard output and standard error end up, whether those handles are
// character devices, and where keyboard breaks come from.
#pragma once

#include <cstddef>
#include <cstdint>

namespace sim {

// Outcome of handing bytes to a handle, in DOS terms.
struct WriteResult {
  bool failed = false;    // carry set: nothing written, value is a DOS error code
  uint16_t value = 0;     // bytes accepted, or the DOS error code
  int16_t critical = -1;  // the critical device error the write raised, if any

  static WriteResult Accepted(size_t count) { return {false, static_cast<uint16_t>(count)}; }
  static WriteResult Failed(uint16_t code) { return {true, code}; }
};

constexpr uint16_t kStdout = 1;
constexpr uint16_t kStderr = 2;

class Host {
 public:
  virtual ~Host() = default;

  // handle is kStdout or kStderr; count fits in 16 bits.
  virtual WriteResult Write(uint16_t handle, const char* data, size_t count) = 0;
  virtual bool IsCharacterDevice(uint16_t handle) = 0;

  // Between these two calls the program's own break handler is installed,
  // so a break of the host is delivered to BreakArrived instead of ending
  // the process.
  virtual void CatchBreaks() {}
  virtual void ReleaseBreaks() {}
  virtual bool BreakArrived() const { return false; }
};

}  // namespace sim
