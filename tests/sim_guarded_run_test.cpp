// tarnwick-sim --com runs in a child process: its status comes back, a
// crash of the emulator and a run past the time limit each end with the
// harness's status and one line, whatever the child was doing.
#include <gtest/gtest.h>

#include <unistd.h>

#include <csignal>
#include <string>

#include "machine/sim/guarded_run.h"
#include "machine/sim/session.h"

namespace {

int Guarded(int (*run)(), unsigned seconds, std::string& err) {
  testing::internal::CaptureStderr();
  const int status = sim::RunGuarded(run, seconds);
  err = testing::internal::GetCapturedStderr();
  return status;
}

TEST(GuardedRunTest, TheChildsStatusComesBack) {
  std::string err;
  EXPECT_EQ(Guarded([] { return 102; }, 10, err), 102);
  EXPECT_EQ(err, "");
}

// (SIGKILL stands for the crash: the sanitizers would take a SIGSEGV.)
TEST(GuardedRunTest, AChildKilledBySignalIsTheHarnesssProcessorFault) {
  std::string err;
  EXPECT_EQ(Guarded([] { return raise(SIGKILL); }, 10, err), sim::kStatusProcessorFault);
  EXPECT_EQ(err, "tarnwick-sim: the emulator crashed (Killed)\n");
}

// A SIGINT for the parent is the child's keyboard break.
TEST(GuardedRunTest, ASigintGoesToTheChild) {
  std::string err;
  const auto run = [] {
    std::signal(SIGINT, [](int) { _exit(42); });
    kill(getppid(), SIGINT);
    pause();
    return 0;
  };
  EXPECT_EQ(Guarded(run, 10, err), 42);
  EXPECT_EQ(err, "");
}

TEST(GuardedRunTest, AChildStillRunningAtTheLimitIsAHang) {
  std::string err;
  EXPECT_EQ(Guarded([] { return pause(); }, 1, err), sim::kStatusHang);
  EXPECT_EQ(err, "tarnwick-sim: still running after 1 s: a hang\n");
}

}  // namespace
