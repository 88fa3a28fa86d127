// A critical device error raised during either drive query of any letter,
// for every device error number: no prompt, the query fails with 150 plus
// the number, the report shows it on that line alone and ends normally.
#include <gtest/gtest.h>

#include <string>

#include "fault_support.h"
#include "report/program.h"

namespace {

using tarnwick_fault::Subject;
using tarnwick_fault::Subjects;

struct Query {
  const char* name;
  sim::DosAnswer sim::LetterAnswers::*answer;
  size_t line_after_letter;  // 1: the removable line, 2: the remote-flags line
  const char* shown;         // the line up to the error number
  const char* tail;          // and after it
};

const Query kQueries[] = {
    {"4408h", &sim::LetterAnswers::removable, 1, "INT 21,4408     Removable: DOS Error #",
     ": unknown error"},
    {"4409h", &sim::LetterAnswers::remote, 2, "INT 21,4409     Remote flags: DOS Error #",
     ": unknown error "},
};

// The report with line number index (0-based) replaced by text.
std::string WithLine(const Subject& s, size_t index, const std::string& text) {
  const size_t start = s.line_starts[index];
  return s.report.substr(0, start) + text + "\r\n" + s.report.substr(s.line_ends[index]);
}

// Index of the line "Drive X:", or -1 when the report skips the letter.
int LetterLine(const Subject& s, char letter) {
  const std::string line = std::string("Drive ") + letter + ":\r\n";
  for (size_t i = 0; i < s.line_starts.size(); ++i) {
    if (s.report.compare(s.line_starts[i], line.size(), line) == 0) return static_cast<int>(i);
  }
  return -1;
}

TEST(FaultCriticalTest, EveryDeviceErrorOnEitherQueryOfEachLetterIsReportedAs150PlusIt) {
  for (const Subject& s : Subjects()) {
    if (s.machine.console.value()) continue;  // where the output goes does not matter here
    for (char letter = 'A'; letter <= 'Z'; ++letter) {
      const int letter_line = LetterLine(s, letter);
      if (letter_line < 0) continue;
      for (const Query& q : kQueries) {
        for (int error = 0; error < tarnwick_fault::kDeviceErrors; ++error) {
          const std::string what =
              s.name + ", " + letter + ": " + q.name + " critical error " + std::to_string(error);
          sim::Machine m = s.machine;
          m.letters[letter - 'A'].*q.answer = sim::DosCritical(static_cast<uint8_t>(error));
          const sim::RunResult run = sim::RunProgram(report::ProgramMain, m);
          EXPECT_EQ(run.status, 0) << what;
          EXPECT_EQ(run.err, "") << what;
          const std::string shown = q.shown + std::to_string(150 + error) + q.tail;
          EXPECT_EQ(run.out, WithLine(s, letter_line + q.line_after_letter, shown)) << what;
          tarnwick_fault::ExpectEndedThroughTheHooks(run, what);
          if (HasFailure()) return;
        }
      }
    }
  }
}

}  // namespace
