#include "machine/sim/guarded_run.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>

#include "machine/sim/session.h"

namespace sim {

namespace {

volatile std::sig_atomic_t out_of_time = 0;
volatile pid_t running = 0;

void OnAlarm(int) {
  out_of_time = 1;
}

// A SIGINT for this process is the child's: the keyboard break of the run.
// A terminal's Ctrl-C (sent by the kernel, si_code > 0) goes to the whole
// foreground process group and so reaches the child already; passing it on
// would be a second break, which could come after the program gave its
// handler back and so kill it. One sent to this process alone is passed on.
void OnInterrupt(int, siginfo_t* info, void*) {
  if (running > 0 && info->si_code <= 0) kill(running, SIGINT);
}

}  // namespace

int RunGuarded(const std::function<int()>& run, unsigned seconds) {
  // The child decides what a Ctrl-C does. A SIGINT that comes before the
  // child is known waits until it is.
  sigset_t interrupt, before;
  sigemptyset(&interrupt);
  sigaddset(&interrupt, SIGINT);
  sigprocmask(SIG_BLOCK, &interrupt, &before);
  struct sigaction forward {};
  forward.sa_sigaction = OnInterrupt;
  forward.sa_flags = SA_SIGINFO;
  sigemptyset(&forward.sa_mask);
  struct sigaction old_int {};
  sigaction(SIGINT, &forward, &old_int);
  struct sigaction alarm_action {};
  alarm_action.sa_handler = OnAlarm;  // no SA_RESTART: waitpid returns
  sigemptyset(&alarm_action.sa_mask);
  struct sigaction old_alarm {};
  sigaction(SIGALRM, &alarm_action, &old_alarm);

  std::fflush(nullptr);
  const pid_t child = fork();
  if (child == 0) {
    sigaction(SIGINT, &old_int, nullptr);
    sigaction(SIGALRM, &old_alarm, nullptr);
    sigprocmask(SIG_SETMASK, &before, nullptr);
    const int status = run();
    std::fflush(nullptr);
    _exit(status);
  }
  running = child;
  out_of_time = 0;
  if (child > 0) alarm(seconds);
  sigprocmask(SIG_SETMASK, &before, nullptr);
  if (child < 0) {
    sigaction(SIGINT, &old_int, nullptr);
    sigaction(SIGALRM, &old_alarm, nullptr);
    std::fprintf(stderr, "tarnwick-sim: cannot start the run: %s\n", std::strerror(errno));
    return kStatusProcessorFault;
  }

  int how = 0;
  while (waitpid(child, &how, 0) < 0) {
    if (errno != EINTR) break;
    if (out_of_time) {
      kill(child, SIGKILL);
      waitpid(child, &how, 0);
      break;
    }
  }
  alarm(0);
  running = 0;
  sigaction(SIGALRM, &old_alarm, nullptr);
  sigaction(SIGINT, &old_int, nullptr);

  if (out_of_time) {
    std::fprintf(stderr, "tarnwick-sim: still running after %u s: a hang\n", seconds);
    return kStatusHang;
  }
  if (WIFEXITED(how)) return WEXITSTATUS(how);
  if (WIFSIGNALED(how) && WTERMSIG(how) == SIGINT) {
    std::signal(SIGINT, SIG_DFL);
    raise(SIGINT);
  }
  std::fprintf(stderr, "tarnwick-sim: the emulator crashed (%s)\n",
               WIFSIGNALED(how) ? strsignal(WTERMSIG(how)) : "no status");
  return kStatusProcessorFault;
}

}  // namespace sim
