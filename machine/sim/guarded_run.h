// A run of tarnwick-sim --com in a child process of its own. Unicorn 2.0.1
// can crash on code that keeps rewriting itself (unicorn-engine/unicorn
// #1946), and such code runs slowly enough to outlast any budget of blocks
// for minutes; in a child, a crash or a run past the time limit still ends
// with the harness's own status and one line on standard error.
#pragma once

#include <functional>

namespace sim {

// Runs run in a child process and returns its status. A child that dies
// of a signal other than SIGINT gives kStatusProcessorFault, one still
// running after seconds is killed and gives kStatusHang, each with its line
// on standard error; one that dies of SIGINT (a Ctrl-C no handler of the
// program's caught) ends this process the same way.
int RunGuarded(const std::function<int()>& run, unsigned seconds);

}  // namespace sim
