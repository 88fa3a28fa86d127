// One run of a program against a simulated PC: the machine it asks, the
// world its output goes to, everything the simulated BIOS and DOS keep
// between calls (the break and critical-error vectors, a waiting break, the
// faults of standard output) and the log of calls. A session makes itself
// the PC that machine/door.h talks to for as long as it lives, so that tests
// can also call core functions directly:
//
//   sim::Session pc(machine);
//   drives::GetDriveParams(0x80);
//   EXPECT_EQ(pc.calls().size(), 1u);
//
// Run() runs the host build of a program, given by its entry (the report's
// is report::ProgramMain), RunOn() a processor of another kind, such as the
// emulated one of com_run.h; both meet the same answers (answers.cpp), and
// the processor sees the session as its Bus (cpu.h). Only one session lives
// at a time.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "machine/door.h"
#include "machine/sim/call_log.h"
#include "machine/sim/cpu.h"
#include "machine/sim/faulty_stdout.h"
#include "machine/sim/harness_status.h"
#include "machine/sim/host.h"
#include "machine/sim/host_cpu.h"
#include "machine/sim/instruction_set.h"
#include "machine/sim/machine.h"
#include "machine/sim/pc_state.h"
#include "machine/sim/run_options.h"

namespace sim {

struct RunResult {
  int status = -1;      // the program's exit status, or one of the harness's
  std::string out;      // bytes accepted on handle 1
  std::string err;      // bytes accepted on handle 2
  std::string failure;  // why the harness stopped the run; empty when the program ended it
  std::vector<Call> calls;
  // The break and critical-error vectors were taken over and are DOS's
  // own again at the end.
  bool handlers_given_back = false;
  // The bytes of out that reached the disk when standard output is a file:
  // all of them, unless the disk failed under them (stdout_flush_error)
  // when DOS put them there.
  std::string disk;
};

// Thrown on the host build when the program has ended (machine::Exit, DOS
// ending it, or the harness stopping it); the session knows how.
struct ProgramEnded {};

// The entry of a program's host build: it ends through the door, with
// ProgramEnded, and never returns.
using Program = void (*)();

// Thrown by a door function when no session lives.
struct NoMachine : std::logic_error {
  NoMachine() : std::logic_error("no simulated machine is installed") {}
};

class Session : public Bus {
 public:
  // world nullptr: output is only kept in memory, and standard output is no
  // console unless the machine says so.
  explicit Session(const Machine& machine, const Options& options = {},
                   std::unique_ptr<Host> world = nullptr);
  ~Session() override;
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;

  // Runs the program to its end; Result() then says how it went. The host
  // build, or whatever run runs on cpu: the session's questions come from
  // cpu while it runs.
  void Run(Program program);
  void RunOn(Cpu& cpu, const std::function<void()>& run);
  RunResult Result() const;

  // The state of the simulated PC, to be put back into another session.
  PcState Save() const override;
  void Restore(const PcState& state);

  // The processor's way in: interrupt vector with regs and DS, as the
  // program issued it. Afterwards the run may have ended (ended()).
  void Interrupt(uint8_t vector, machine::Regs& regs, uint16_t ds) override;
  // A read of memory outside the program's segment; only the BIOS data
  // area's fixed-disk count and the vector table are the program's business.
  uint8_t PeekByte(uint16_t segment, uint16_t offset) override;
  // A write there; only the vector table is the program's to write.
  void PokeByte(uint16_t segment, uint16_t offset, uint8_t value) override;
  // The harness stops the run: status is one of its own.
  void Fail(int status, const std::string& why) override;

  bool ended() const override { return end_.has_value(); }
  // Where vector points: its BIOS stub, or what the program set.
  FarPointer Vector(uint8_t vector) const override { return state_.vectors[vector]; }
  const Machine& machine() const override { return machine_; }
  size_t call_count() const override { return state_.calls.size(); }
  const Options& options() const { return options_; }
  HostCpu& host_cpu() { return host_cpu_; }
  const std::string& out() const { return state_.out; }
  const std::string& err() const { return state_.err; }
  const std::vector<Call>& calls() const { return state_.calls; }
  // How the run ended: the status, and the harness's reason when it stopped it.
  int status() const { return end_ ? end_->status : -1; }
  const std::string& failure() const { return end_ ? end_->failure : kNoFailure; }

 private:
  struct End {
    int status;
    std::string failure;
  };
  static const std::string kNoFailure;

  // The simulated BIOS's and DOS's answers, one per function, and what DOS
  // does around them (answers.cpp).
  struct Answers;
  void EndProgram(uint8_t status);

  Machine machine_;
  Options options_;
  std::unique_ptr<Host> world_;
  PcState state_;
  FaultyStdout stdout_;  // keeps its own state in state_.faulty_stdout
  HostCpu host_cpu_;
  Cpu* cpu_ = &host_cpu_;  // the processor of the run in progress
  std::optional<End> end_;
};

// The session door functions act on; throws NoMachine when none lives.
Session& CurrentSession();

// The whole program against machine, output kept in memory.
RunResult RunProgram(Program program, const Machine& machine, const Options& options = {});

}  // namespace sim
