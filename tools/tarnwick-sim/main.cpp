// tarnwick-sim: runs the program against a simulated PC (the sample machine
// when no file is given) with its report on the real standard output: the
// host build, or with --com a DOS .COM on the emulated processor. The exit
// status is the program's own, or one of the harness's (session.h).
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <exception>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "machine/sim/com_cpu.h"
#include "machine/sim/com_run.h"
#include "machine/sim/guarded_run.h"
#include "machine/sim/instruction_set.h"
#include "machine/sim/machine_file.h"
#include "machine/sim/process_host.h"
#include "machine/sim/session.h"
#include "report/program.h"

namespace {

constexpr char kUsage[] =
    "usage: tarnwick-sim [OPTION...] [MACHINE.json] [-- ARGUMENT...]\n"
    "Runs Tarnwick against a simulated PC, the sample machine unless MACHINE.json\n"
    "describes another, and writes its report to standard output.\n"
    "\n"
    "  --com PROGRAM.COM  run that DOS program on an emulated processor instead of\n"
    "                     the host build; the ARGUMENTs become its command tail\n"
    "  --cpu CPU          with --com: 8086, 286 or 386 (the default); every\n"
    "                     instruction run must be one that processor has\n"
    "  --hostile          every answer also changes the registers and flags its\n"
    "                     interface does not promise to keep\n"
    "  --count-instructions\n"
    "                     with --com: at the end, one line on standard error with\n"
    "                     the instructions run (a REP string instruction once,\n"
    "                     and once more per iteration) and the stack's depth\n"
    "  --profile FILE     with --count-instructions: FILE gets the count at each\n"
    "                     offset of the program's segment that instructions began\n"
    "                     at, one \"OFFSET COUNT\" a line (the offset in hex)\n"
    "  --help             show this text\n"
    "\n"
    "Exit status: the program's own (Tarnwick's are 0, 101, 102 and 255, and 8\n"
    "  with --com for too little memory; another .COM given to --com ends with its\n"
    "  own), or the harness's: 2 bad command line, machine file or program file\n"
    "  (or memory that cannot hold the program), 110 a question the simulated PC\n"
    "  does not serve, 111 a hang, 112 a write or a jump outside the program's\n"
    "  memory, 113 an instruction the chosen processor does not have,\n"
    "  114 the emulated processor could not go on. A run on the emulated processor\n"
    "  that takes longer than 30 seconds is a hang too.\n";

// A report takes some 20 ms on the emulated processor.
constexpr unsigned kSecondsOnTheEmulator = 30;

struct CommandLine {
  std::optional<std::string> com;
  std::optional<std::string> machine;
  sim::Options options;
  std::optional<std::string> profile;
  bool help = false;
};

int Refuse(const std::string& problem) {
  std::fprintf(stderr, "tarnwick-sim: %s\n%s", problem.c_str(), kUsage);
  return sim::kStatusUsage;
}

// Reads the command line into line; a problem with it, or empty.
std::string Parse(int argc, char** argv, CommandLine& line) {
  bool cpu_given = false;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--") {
      std::string tail;
      for (int rest = i + 1; rest < argc; ++rest) tail += std::string(" ") + argv[rest];
      line.options.tail = tail.substr(0, sim::kLongestTail);
      break;
    }
    if (arg == "--help" || arg == "-h") {
      line.help = true;
    } else if (arg == "--hostile") {
      line.options.hostile = true;
    } else if (arg == "--count-instructions") {
      line.options.count_instructions = true;
    } else if (arg == "--profile") {
      if (i + 1 == argc) return arg + " needs a value";
      line.profile = argv[++i];
    } else if (arg == "--com" || arg == "--cpu") {
      if (i + 1 == argc) return arg + " needs a value";
      const std::string value = argv[++i];
      if (arg == "--com") {
        line.com = value;
      } else if (const auto cpu = sim::ProcessorNamed(value)) {
        line.options.cpu = *cpu;
      } else {
        return "--cpu " + value + ": the processors are 8086, 286 and 386";
      }
      cpu_given = cpu_given || arg == "--cpu";
    } else if (arg.size() > 1 && arg[0] == '-') {
      return "unknown option " + arg;
    } else if (line.machine) {
      return "one machine file at most";
    } else {
      line.machine = arg;
    }
  }
  if (cpu_given && !line.com)
    return "--cpu needs --com: the host build runs on the host's processor";
  if (line.options.count_instructions && !line.com)
    return "--count-instructions needs --com: it counts the emulated processor's";
  if (line.profile && !line.options.count_instructions)
    return "--profile needs --count-instructions: it is that count by offset";
  return "";
}

// The count at each offset instructions began at, "OFFSET COUNT" a line.
bool WriteProfile(const std::string& path, const sim::ComCpu::Count& count) {
  std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(path.c_str(), "w"), std::fclose);
  if (!file) return false;
  for (size_t offset = 0; offset < count.at_offset.size(); ++offset) {
    if (count.at_offset[offset] == 0) continue;
    std::fprintf(file.get(), "%04zX %llu\n", offset,
                 static_cast<unsigned long long>(count.at_offset[offset]));
  }
  return std::fflush(file.get()) == 0;
}

// The whole file, or nullopt with the problem in problem.
std::optional<std::vector<uint8_t>> ReadProgram(const std::string& path, std::string& problem) {
  std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(path.c_str(), "rb"), std::fclose);
  if (!file) {
    problem = path + ": cannot open: " + std::strerror(errno);
    return std::nullopt;
  }
  std::vector<uint8_t> image;
  uint8_t buffer[4096];
  size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, file.get())) > 0) {
    image.insert(image.end(), buffer, buffer + n);
  }
  if (std::ferror(file.get())) {
    problem = path + ": cannot read: " + std::strerror(errno);
    return std::nullopt;
  }
  const std::string unloadable = sim::ComImageProblem(image);
  if (!unloadable.empty()) {
    problem = path + ": " + unloadable;
    return std::nullopt;
  }
  return image;
}

}  // namespace

int main(int argc, char** argv) {
  CommandLine line;
  const std::string problem = Parse(argc, argv, line);
  if (!problem.empty()) return Refuse(problem);
  if (line.help) {
    std::fputs(kUsage, stdout);
    return 0;
  }
  sim::Machine machine = sim::SampleMachine();
  std::optional<std::vector<uint8_t>> image;
  try {
    if (line.machine) machine = sim::LoadMachineFile(*line.machine);
  } catch (const sim::MachineFileError& error) {
    std::fprintf(stderr, "tarnwick-sim: %s\n", error.what());
    return sim::kStatusUsage;
  }
  if (line.com) {
    std::string unreadable;
    image = ReadProgram(*line.com, unreadable);
    if (!image) {
      std::fprintf(stderr, "tarnwick-sim: %s\n", unreadable.c_str());
      return sim::kStatusUsage;
    }
  }
  const auto run = [&] {
    sim::RunResult result;
    try {
      sim::Session session(machine, line.options, std::make_unique<sim::ProcessHost>());
      if (image) {
        sim::ComCpu cpu(*image, line.options);
        sim::RunCom(session, cpu);
        if (line.options.count_instructions) {
          std::fprintf(stderr, "tarnwick-sim: %llu instructions, stack %u bytes deep\n",
                       static_cast<unsigned long long>(cpu.counted().instructions),
                       static_cast<unsigned>(cpu.counted().stack_bytes));
          if (line.profile && !WriteProfile(*line.profile, cpu.counted())) {
            std::fprintf(stderr, "tarnwick-sim: cannot write %s\n", line.profile->c_str());
            return sim::kStatusUsage;
          }
        }
      } else {
        session.Run(report::ProgramMain);
      }
      result = session.Result();
    } catch (const std::exception& error) {
      std::fprintf(stderr, "tarnwick-sim: %s\n", error.what());
      return sim::kStatusProcessorFault;
    }
    if (!result.failure.empty()) std::fprintf(stderr, "tarnwick-sim: %s\n", result.failure.c_str());
    return result.status;
  };
  return image ? sim::RunGuarded(run, kSecondsOnTheEmulator) : run();
}
