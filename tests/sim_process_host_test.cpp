// Handles 1 and 2 on real file descriptors, as tarnwick-sim runs them: host
// write failures become DOS answers, and SIGINT becomes the keyboard break.
#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <csignal>
#include <memory>
#include <string>

#include "door_calls.h"
#include "machine/door.h"
#include "machine/sim/process_host.h"
#include "machine/sim/session.h"

namespace {

using machine::Regs;
using sim::Machine;
using sim::ProcessHost;
using sim::Session;

Regs Write(uint16_t handle, const std::string& data) {
  return tarnwick_test::WriteThroughDoor(handle, data);
}

bool IsDevice(uint16_t handle) {
  return (tarnwick_test::Query(0x4400, handle).dx & 0x0080) != 0;
}

class Pipe {
 public:
  Pipe() { EXPECT_EQ(pipe(fds_), 0); }
  ~Pipe() {
    CloseRead();
    CloseWrite();
  }
  int read_fd() const { return fds_[0]; }
  int write_fd() const { return fds_[1]; }
  void CloseRead() { Close(fds_[0]); }
  void CloseWrite() { Close(fds_[1]); }
  std::string ReadAll() {
    CloseWrite();
    std::string data;
    char buffer[256];
    ssize_t n;
    while ((n = read(fds_[0], buffer, sizeof buffer)) > 0) data.append(buffer, n);
    return data;
  }

 private:
  static void Close(int& fd) {
    if (fd >= 0) close(fd);
    fd = -1;
  }
  int fds_[2] = {-1, -1};
};

TEST(SimProcessHostTest, WritesReachTheirDescriptors) {
  Pipe out;
  Pipe err;
  {
    Session pc(Machine{}, {}, std::make_unique<ProcessHost>(out.write_fd(), err.write_fd()));
    EXPECT_EQ(Write(1, "report\r\n").ax, 8);
    EXPECT_EQ(Write(2, "oops\r\n").ax, 6);
  }
  EXPECT_EQ(out.ReadAll(), "report\r\n");
  EXPECT_EQ(err.ReadAll(), "oops\r\n");
}

TEST(SimProcessHostTest, FullDeviceAcceptsNothingWithoutError) {
  const int full = open("/dev/full", O_WRONLY);
  ASSERT_GE(full, 0);
  {
    Session pc(Machine{}, {}, std::make_unique<ProcessHost>(full, full));
    const Regs regs = Write(1, "report\r\n");
    EXPECT_FALSE(machine::Carry(regs));
    EXPECT_EQ(regs.ax, 0);
  }
  close(full);
}

TEST(SimProcessHostTest, ClosedPipeIsAWriteFault) {
  Pipe out;
  out.CloseRead();
  Session pc(Machine{}, {}, std::make_unique<ProcessHost>(out.write_fd(), 2));
  const Regs regs = Write(1, "report\r\n");  // would raise SIGPIPE if it were not ignored
  EXPECT_TRUE(machine::Carry(regs));
  EXPECT_EQ(regs.ax, 29);
}

TEST(SimProcessHostTest, BadDescriptorIsAnInvalidHandle) {
  Pipe spare;
  const int closed = dup(spare.write_fd());
  close(closed);
  Session pc(Machine{}, {}, std::make_unique<ProcessHost>(closed, closed));
  const Regs regs = Write(1, "x");
  EXPECT_TRUE(machine::Carry(regs));
  EXPECT_EQ(regs.ax, 6);
}

TEST(SimProcessHostTest, FaultsApplyInFrontOfTheDescriptor) {
  Pipe out;
  {
    Machine m;
    m.faults.stdout_limit = 4;
    Session pc(m, {}, std::make_unique<ProcessHost>(out.write_fd(), 2));
    EXPECT_EQ(Write(1, "report\r\n").ax, 4);
  }
  EXPECT_EQ(out.ReadAll(), "repo");
}

TEST(SimProcessHostTest, CharacterDeviceIsAskedOfTheDescriptor) {
  const int null_device = open("/dev/null", O_WRONLY);
  ASSERT_GE(null_device, 0);
  Pipe pipe;
  {
    Session pc(Machine{}, {}, std::make_unique<ProcessHost>(null_device, pipe.write_fd()));
    EXPECT_TRUE(IsDevice(1));
    EXPECT_FALSE(IsDevice(2));
  }
  {
    Machine m;
    m.console = false;  // the machine file overrides what fd 1 is
    Session pc(m, {}, std::make_unique<ProcessHost>(null_device, pipe.write_fd()));
    EXPECT_FALSE(IsDevice(1));
  }
  close(null_device);
}

volatile std::sig_atomic_t outer_interrupts = 0;
void CountInterrupt(int) {
  outer_interrupts = outer_interrupts + 1;
}

TEST(SimProcessHostTest, SigintIsTheBreakWhileTheHandlersAreTakenOver) {
  struct sigaction outer {};
  outer.sa_handler = CountInterrupt;
  sigemptyset(&outer.sa_mask);
  struct sigaction saved {};
  sigaction(SIGINT, &outer, &saved);
  outer_interrupts = 0;
  {
    Machine break_on;
    break_on.break_on = true;
    Session pc(break_on, {}, std::make_unique<ProcessHost>());
    machine::TakeOverHandlers();
    EXPECT_FALSE(machine::BreakPending());
    raise(SIGINT);
    EXPECT_EQ(outer_interrupts, 0);
    // DOS notices the break at the next call that looks at the keyboard,
    // with BREAK ON any but a few.
    EXPECT_FALSE(machine::BreakPending());
    EXPECT_FALSE(IsDevice(2));
    EXPECT_TRUE(machine::BreakPending());
    machine::GiveBackHandlers();
    raise(SIGINT);
    EXPECT_EQ(outer_interrupts, 1) << "the handler from before is back";
  }
  Session next(Machine{}, {}, std::make_unique<ProcessHost>());
  EXPECT_FALSE(machine::BreakPending()) << "a new run starts without a break";
  sigaction(SIGINT, &saved, nullptr);
}

TEST(SimProcessHostTest, SignalDispositionsAreRestoredWithTheHost) {
  struct sigaction before {};
  sigaction(SIGPIPE, nullptr, &before);
  {
    ProcessHost host;
    struct sigaction during {};
    sigaction(SIGPIPE, nullptr, &during);
    EXPECT_EQ(during.sa_handler, SIG_IGN);
  }
  struct sigaction after {};
  sigaction(SIGPIPE, nullptr, &after);
  EXPECT_EQ(after.sa_handler, before.sa_handler);
}

}  // namespace
