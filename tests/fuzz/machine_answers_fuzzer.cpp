// Whatever the simulated PC answers, register by register for every question
// the program asks, the report keeps its frame: banner, description and an
// empty line first, the CD-ROM line and the closing line last, every line
// ended by CR LF and at most 255 characters, a line for each of C: to Z:
// and one under it for each of DOS's queries about it, status 0, and the same bytes for the same
// answers on the console and redirected.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <iterator>
#include <string>
#include <vector>

#include "fuzz_check.h"
#include "machine/sim/machine.h"
#include "machine/sim/session.h"
#include "machine_from_input.h"
#include "report/program.h"

namespace {

using tarnwick_fuzz::Check;
using tarnwick_fuzz::MachineFrom;
using tarnwick_fuzz::Shown;

const std::string kColumnOfBlanks(16, ' ');
// A letter's head line and a line for each query about it.
constexpr size_t kLinesPerLetter = 1 + std::size(sim::kLetterQueries);

bool StartsWith(const std::string& text, const std::string& head) {
  return text.compare(0, head.size(), head) == 0;
}

std::vector<std::string> Lines(const std::string& out) {
  Check(out.size() >= 2 && out.compare(out.size() - 2, 2, "\r\n") == 0,
        "the report ends with CR LF");
  std::vector<std::string> lines;
  size_t start = 0;
  while (start < out.size()) {
    const size_t end = out.find("\r\n", start);
    const std::string line = out.substr(start, end - start);
    Check(line.find_first_of("\r\n") == std::string::npos, "a lone CR or LF in " + Shown(line));
    Check(line.size() <= 255, "a line longer than 255 characters: " + Shown(line));
    lines.push_back(line);
    start = end + 2;
  }
  return lines;
}

void CheckFrame(const std::vector<std::string>& lines) {
  Check(lines.size() >= 3 + 2 + 1 + 24 * kLinesPerLetter + 3, "too few lines");
  Check(lines[0] == "Tarnwick (2021-08-26)", "banner " + Shown(lines[0]));
  Check(lines[1] == "(a programmer's disk diagnostic utility, work in progress)",
        "description " + Shown(lines[1]));
  Check(lines[2].empty(), "the third line is not empty");
  Check(StartsWith(lines[3], "INT 11          Floppy Present: "), "equipment " + Shown(lines[3]));
  Check(StartsWith(lines[4], "MEM 0040:0075   Total Fixed Drives: 0x"),
        "fixed disks " + Shown(lines[4]));

  const size_t n = lines.size();
  Check(lines[n - 1] == "Done for now. :-)", "closing line " + Shown(lines[n - 1]));
  Check(StartsWith(lines[n - 2], "INT 2F,1500     CD-ROM Drives: "),
        "CD-ROM line " + Shown(lines[n - 2]));
  Check(lines[n - 3].empty(), "no empty line before the CD-ROM section");

  // Between the fixed-disk line and the letters: BIOS drive lines only.
  size_t i = 5;
  while (i < n && !lines[i].empty()) {
    Check(StartsWith(lines[i], "INT 13,08       Drive 0x") || StartsWith(lines[i], kColumnOfBlanks),
          "BIOS section line " + Shown(lines[i]));
    ++i;
  }
  Check(i < n, "no letter section");
  ++i;  // the letter section's empty line
  // The lines of each letter shown, up to the CD-ROM section: its head, then
  // a line for each query in the order it is asked, headed by its function.
  std::string letters;
  for (; i < n - 3; i += kLinesPerLetter) {
    Check(i + kLinesPerLetter <= n - 3, "a letter without all its lines");
    const std::string& head = lines[i];
    Check(head.size() == 8 && StartsWith(head, "Drive ") && head[7] == ':',
          "letter line " + Shown(head));
    letters += head[6];
    for (size_t q = 0; q < std::size(sim::kLetterQueries); ++q) {
      const sim::LetterQuery& query = sim::kLetterQueries[q];
      const std::string& line = lines[i + 1 + q];
      char function[17];
      std::snprintf(function, sizeof function, "INT 21,%04X     ", query.function);
      Check(StartsWith(line, function) && line.find(": ", 16) != std::string::npos,
            std::string(query.key) + " line " + Shown(line));
      // The attribute word's names each end with a blank, as does "none".
      if (query.answer == &sim::LetterAnswers::remote) {
        Check(line.back() == ' ', "remote line " + Shown(line));
      }
    }
  }
  // Only the diskette letters may be skipped, B: never without A:.
  const std::string always = "CDEFGHIJKLMNOPQRSTUVWXYZ";
  Check(letters == always || letters == "A" + always || letters == "AB" + always,
        "letters shown: " + letters);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzedDataProvider in(data, size);
  const bool console = in.ConsumeBool();
  sim::Machine m = MachineFrom(in);

  m.console = console;
  const sim::RunResult first = sim::RunProgram(report::ProgramMain, m);
  Check(first.status == 0, "status " + std::to_string(first.status));
  Check(first.err.empty(), "standard error " + Shown(first.err));
  Check(first.failure.empty(), first.failure);
  CheckFrame(Lines(first.out));

  m.console = !console;
  const sim::RunResult second = sim::RunProgram(report::ProgramMain, m);
  Check(second.status == 0 && second.out == first.out,
        "the same answers gave other bytes on the other kind of output");
  return 0;
}
