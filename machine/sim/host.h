// The world outside the simulated PC: where the bytes that its DOS accepts
// for standard output and standard error end up, whether those handles are
// character devices, and where keyboard breaks come from. Without one, a
// session keeps the output in memory only.
#pragma once

#include <cstddef>
#include <cstdint>

namespace sim {

// Outcome of handing bytes to a handle, in DOS terms.
struct WriteResult {
  bool failed = false;  // carry set: nothing written, value is a DOS error code
  uint16_t value = 0;   // bytes accepted, or the DOS error code

  static WriteResult Accepted(size_t count) { return {false, static_cast<uint16_t>(count)}; }
  static WriteResult Failed(uint16_t code) { return {true, code}; }
};

class Host {
 public:
  virtual ~Host() = default;

  // handle is dos::kStdout or dos::kStderr; count fits in 16 bits.
  virtual WriteResult Write(uint16_t handle, const char* data, size_t count) = 0;
  virtual bool IsCharacterDevice(uint16_t handle) = 0;

  // While the program's own break handler is installed, a break of the host
  // is kept for the simulated DOS instead of ending the process.
  virtual void CatchBreaks() {}
  virtual void ReleaseBreaks() {}
  // True once for each break that arrived since the last call.
  virtual bool TakeBreak() { return false; }
};

}  // namespace sim
