// The routines written twice for speed, in C++ for the host and in 8086
// assembly for TARNWICK.COM (machine/dos/bytes.s), held equal: the same
// cases (tests/hot_paths/cases.cpp) run on the host and as HOTPATH.COM on
// the emulated 8086 must write the same lines.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "format/templates.h"
#include "machine/bytes.h"
#include "machine/sim/com_run.h"
#include "machine/sim/session.h"
#include "tests/com_support.h"
#include "tests/fuzz/text_reference.h"
#include "tests/hot_paths/cases.h"

namespace {

std::string HostOutput() {
  static std::string output;
  output.clear();
  hot_paths::RunCases([](const char* text, uint16_t length) { output.append(text, length); });
  return output;
}

TEST(HotPathTest, TheAssemblyComputesWhatTheHostComputes) {
  tarnwick_com::ExpectTheHostsLinesOnThe8086("HOTPATH.COM", HostOutput());
}

std::string S(const text::Text& text) {
  return std::string(text.chars, text.length);
}

// The one pass where the table says it takes the template, and there what
// the passes make of it, as the reference writes them step by step; taken
// or not, it writes nothing past its first 255 bytes (the output's buffer
// has that much room past its end for it).
TEST(HotPathTest, TheOnePassFillGivesWhatThePassesGive) {
  for (uint16_t i = 0; i < hot_paths::kFillCaseCount; ++i) {
    const hot_paths::FillCase& c = hot_paths::kFillCases[i];
    const text::Text templateText = hot_paths::Expand(c.templateText);
    const text::Text arguments = hot_paths::Expand(c.arguments);
    const std::string passes = reference::FormatTemplate(S(templateText), S(arguments));
    std::string block(300, '\xA5');
    char* end = machine::FillTemplate(block.data(), &templateText.length, &arguments.length);
    EXPECT_EQ(end != nullptr, c.onePass) << c.templateText << " with " << c.arguments;
    if (end != nullptr) {
      EXPECT_EQ(std::string(block.data(), static_cast<size_t>(end - block.data())), passes)
          << c.templateText << " with " << c.arguments;
    }
    EXPECT_EQ(block.substr(255), std::string(45, '\xA5'))
        << c.templateText << " with " << c.arguments;
    EXPECT_EQ(S(format::FormatTemplate(templateText, arguments)), passes)
        << c.templateText << " with " << c.arguments;
  }
}

}  // namespace
