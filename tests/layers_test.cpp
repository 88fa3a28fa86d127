// The layers of the tree point down: each folder of the program includes
// only from itself and the folders below it, so that the text type does
// not sit above one of its users and the simulated PC does not know the
// program it runs. From the bottom: machine/ (the door, and machine/dos/
// behind it), text/, messages/, format/, drives/, report/; machine/sim/,
// host-only, stands on machine/ alone, and no folder of the program
// includes it. Tests and tools stand above them all and are not checked.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Each checked folder and the folders it may include from.
const std::map<std::string, std::set<std::string>>& Layers() {
  static const std::map<std::string, std::set<std::string>> layers = {
      {"machine", {"machine"}},
      {"machine/dos", {"machine", "machine/dos"}},
      {"machine/sim", {"machine", "machine/sim"}},
      {"text", {"machine", "text"}},
      {"messages", {"machine", "text", "messages"}},
      {"format", {"machine", "text", "messages", "format"}},
      {"drives", {"machine", "text", "messages", "format", "drives"}},
      {"report", {"machine", "text", "messages", "format", "drives", "report"}},
  };
  return layers;
}

// "FILE includes PATH" for each include of the tree's own headers in text
// (from file, a path below the root) that its folder may not include.
std::vector<std::string> UpwardIncludes(const std::string& file, const std::string& text) {
  static const std::regex kInclude(R"(^\s*#\s*include\s*"([^"]+)\")");
  const std::string folder = fs::path(file).parent_path().generic_string();
  const auto layer = Layers().find(folder);
  std::vector<std::string> found;
  std::istringstream lines(text);
  std::string line;
  while (std::getline(lines, line)) {
    std::smatch match;
    if (!std::regex_search(line, match, kInclude)) continue;
    const std::string included = fs::path(match[1].str()).parent_path().generic_string();
    if (layer == Layers().end() || layer->second.count(included) == 0) {
      found.push_back(file + " includes " + match[1].str());
    }
  }
  return found;
}

TEST(LayersTest, TheRuleRefusesWhatRunsUpAndKeepsWhatRunsDown) {
  struct Case {
    const char* file;
    const char* text;
    std::vector<std::string> upward;
  };
  const Case cases[] = {
      {"messages/message_table.h", "#include \"text/text.h\"\n#include <cstddef>\n", {}},
      {"messages/message_table.h",
       "#include \"format/text.h\"\n",
       {"messages/message_table.h includes format/text.h"}},
      {"machine/sim/session.cpp",
       "#include \"machine/door.h\"\n  #  include \"report/program.h\"\n",
       {"machine/sim/session.cpp includes report/program.h"}},
      {"report/program.cpp",
       "#include \"machine/sim/session.h\"\n",
       {"report/program.cpp includes machine/sim/session.h"}},
      {"format/templates.cpp", "#include \"messages/message_table.h\"\n", {}},
      {"text/text.cpp",
       "#include \"format/primitives.h\"\n",
       {"text/text.cpp includes format/primitives.h"}},
      // A folder the rule does not know is refused, not passed.
      {"strings/text.h",
       "#include \"machine/bytes.h\"\n",
       {"strings/text.h includes machine/bytes.h"}},
  };
  for (const Case& c : cases) EXPECT_EQ(UpwardIncludes(c.file, c.text), c.upward) << c.file;
}

TEST(LayersTest, NoIncludeOfTheTreeRunsFromALowerLayerToAHigherOne) {
  const fs::path root = TARNWICK_SOURCE_DIR;
  std::vector<std::string> upward;
  int files = 0;
  for (const auto& [folder, below] : Layers()) {
    for (const auto& entry : fs::directory_iterator(root / folder)) {
      const std::string ext = entry.path().extension().string();
      if (ext != ".h" && ext != ".cpp") continue;
      std::ifstream in(entry.path());
      const std::string text((std::istreambuf_iterator<char>(in)),
                             std::istreambuf_iterator<char>());
      const std::string file = fs::relative(entry.path(), root).generic_string();
      for (const std::string& found : UpwardIncludes(file, text)) upward.push_back(found);
      ++files;
    }
  }
  EXPECT_GT(files, 0) << "no source files under " << root;
  EXPECT_EQ(upward, std::vector<std::string>{});
}

}  // namespace
