// The layers of the tree point down: each folder includes only from itself
// and the folders below it, so that the text type does not sit above one
// of its users and the simulated PC does not know the program it runs; and
// no two files include each other, even through others. The core's folders
// and what each stands on are cmake/core-folders.txt; every other folder
// that holds sources has its floor here. The whole tree is walked, every
// folder and subfolder: a folder with sources and no floor is refused until
// it is given one.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Each folder, below the root, and the folders its files may include from,
// its own among them.
using Floors = std::map<std::string, std::set<std::string>>;
// The tree's source files, below the root, and their text.
using Tree = std::map<std::string, std::string>;

// The rows of cmake/core-folders.txt: a folder, then the core folders it
// stands on.
Floors CoreFloors(std::istream& list) {
  Floors floors;
  std::string line;
  while (std::getline(list, line)) {
    std::istringstream words(line);
    std::string folder;
    if (!(words >> folder) || folder[0] == '#') continue;
    std::set<std::string>& floor = floors[folder];
    floor.insert(folder);
    for (std::string below; words >> below;) floor.insert(below);
  }
  return floors;
}

// The core's floors and those of the rest of the tree. machine/sim, host
// only, stands on machine/ alone, and no folder of the program includes it;
// the tests and tools stand on the core and the simulated PC; the DOS
// programs written in assembly and the translator stand alone.
Floors TreeFloors(const Floors& core) {
  std::set<std::string> program;
  for (const auto& [folder, floor] : core) program.insert(folder);
  const auto with_program = [&program](std::set<std::string> own) {
    own.insert(program.begin(), program.end());
    return own;
  };
  const auto on_program = [&with_program](std::set<std::string> own) {
    own.insert("machine/sim");
    return with_program(own);
  };
  Floors floors = core;
  floors.insert({
      {"machine/dos", {"machine", "machine/dos"}},
      // The C++ library's headers for the DOS build: <cstdint>, <cstddef>.
      {"machine/dos/include", {"machine/dos/include"}},
      {"machine/sim", {"machine", "machine/sim"}},
      // The host tests also share what the fuzz targets and HOTPATH.COM check
      // against.
      {"tests", on_program({"tests", "tests/fuzz", "tests/hot_paths"})},
      {"tests/com", {"tests/com"}},
      {"tests/dos", {"machine", "tests/dos"}},
      {"tests/dos/faults", {"tests/dos/faults"}},
      {"tests/fuzz", on_program({"tests/fuzz"})},
      // HOTPATH.COM: core functions run on DOS, without the simulated PC.
      {"tests/hot_paths", with_program({"tests/hot_paths"})},
      {"tests/real-dos", {"tests/real-dos"}},
      {"tests/to8086", {"machine", "machine/sim", "tests", "tests/to8086", "tools/to8086"}},
      {"tools/bench", on_program({"tools/bench"})},
      {"tools/dosbox", {"tools/dosbox"}},
      {"tools/tarnwick-sim", on_program({"tools/tarnwick-sim"})},
      {"tools/to8086", {"tools/to8086"}},
  });
  return floors;
}

std::string FolderOf(const std::string& file) {
  return fs::path(file).parent_path().generic_string();
}

std::string Shown(const std::string& folder) {
  return folder.empty() ? "the root" : folder + "/";
}

// Whether the tree holds path: made whole and plain, below the root.
std::optional<std::string> InTree(const Tree& tree, const fs::path& path) {
  const std::string plain = path.lexically_normal().generic_string();
  if (tree.count(plain) == 0) return std::nullopt;
  return plain;
}

// Each include of the tree's own files in file, as the compilers and the
// assembler find it: "..." and .include "..." from the file's folder first,
// then from the root; <...> from the root, the one include folder of the
// tree (the library's headers and generated files are not the tree's).
std::vector<std::string> IncludesOf(const Tree& tree, const std::string& file) {
  static const std::regex kInclude(R"(^\s*#\s*include\s*([<"])([^>"]+)[>"])");
  static const std::regex kAsmInclude(R"(^\s*\.include\s+"([^"]+)\")");
  std::vector<std::string> found;
  std::istringstream lines(tree.at(file));
  std::string line;
  while (std::getline(lines, line)) {
    std::smatch match;
    std::string written;
    bool from_root_only = false;
    if (std::regex_search(line, match, kInclude)) {
      from_root_only = match[1] == "<";
      written = match[2];
    } else if (std::regex_search(line, match, kAsmInclude)) {
      written = match[1];
    } else {
      continue;
    }
    std::optional<std::string> included;
    if (!from_root_only) included = InTree(tree, fs::path(FolderOf(file)) / written);
    if (!included) included = InTree(tree, written);
    if (included) found.push_back(*included);
  }
  return found;
}

using Edges = std::map<std::string, std::set<std::string>>;

// What each member reaches along edges: what it includes, directly or
// through others.
Edges Reaches(const Edges& edges) {
  Edges reaches;
  std::function<void(const std::string&, const std::string&)> walk = [&](const std::string& from,
                                                                         const std::string& at) {
    const auto out = edges.find(at);
    if (out == edges.end()) return;
    for (const std::string& next : out->second) {
      if (reaches[from].insert(next).second) walk(from, next);
    }
  };
  for (const auto& [from, to] : edges) walk(from, from);
  return reaches;
}

// The groups of more than one member that reach each other.
std::vector<std::set<std::string>> Rings(Edges reaches) {
  std::set<std::set<std::string>> rings;
  for (const auto& [member, reached] : reaches) {
    std::set<std::string> ring;
    for (const std::string& other : reached) {
      if (other != member && reaches[other].count(member)) ring.insert(other);
    }
    if (ring.empty()) continue;
    ring.insert(member);
    rings.insert(ring);
  }
  return {rings.begin(), rings.end()};
}

std::string Listed(const std::set<std::string>& names) {
  std::string text;
  for (const std::string& name : names) text += (text.empty() ? "" : ", ") + name;
  return text;
}

// Files (a .h and its .cpp are one) that must not include each other, not
// even one way or through others: the session and the emulated processor
// meet only in machine/sim/cpu.h.
using Apart = std::vector<std::pair<std::string, std::string>>;
const Apart kKeptApart = {{"machine/sim/session", "machine/sim/com_cpu"}};

// Everything the rule refuses in tree under floors, one line each:
//   "FOLDER/: no floor" for a folder with sources that floors does not know,
//   "FILE includes PATH" for an include its folder may not make,
//   "A, B include each other" for files (a .h and its .cpp are one) in a ring,
//   "A reaches B" for files of apart that include one way,
//   "A/, B/ stand on each other" for floors that let folders include in a ring.
std::vector<std::string> Refusals(const Tree& tree, const Floors& floors,
                                  const Apart& apart = kKeptApart) {
  std::vector<std::string> refused;
  Edges folder_edges;
  for (const auto& [folder, floor] : floors) {
    for (const std::string& below : floor) {
      if (below != folder) folder_edges[Shown(folder)].insert(Shown(below));
    }
  }
  for (const auto& ring : Rings(Reaches(folder_edges)))
    refused.push_back(Listed(ring) + " stand on each other");

  std::set<std::string> without_floor;
  Edges file_edges;
  const auto unit = [](const std::string& file) {
    return fs::path(file).replace_extension().generic_string();
  };
  for (const auto& [file, text] : tree) {
    const std::string folder = FolderOf(file);
    const auto floor = floors.find(folder);
    if (floor == floors.end()) {
      if (without_floor.insert(folder).second) refused.push_back(Shown(folder) + ": no floor");
    }
    for (const std::string& included : IncludesOf(tree, file)) {
      if (floor != floors.end() && floor->second.count(FolderOf(included)) == 0) {
        refused.push_back(file + " includes " + included);
      }
      if (unit(included) != unit(file)) file_edges[unit(file)].insert(unit(included));
    }
  }
  Edges reaches = Reaches(file_edges);
  for (const auto& ring : Rings(reaches)) refused.push_back(Listed(ring) + " include each other");
  for (const auto& [a, b] : apart) {
    for (const auto& [from, to] : {std::pair{a, b}, std::pair{b, a}}) {
      if (reaches[from].count(to) && !reaches[to].count(from)) {
        refused.push_back(from + " reaches " + to);
      }
    }
  }
  return refused;
}

// A source file: C++, a list a C++ file expands (.def), assembly, an
// assembly include, or one of the C++ library's headers, which have no
// extension.
bool IsSource(const fs::path& path) {
  static const std::set<std::string> kExtensions = {".h", ".cpp", ".def", ".s", ".inc"};
  if (kExtensions.count(path.extension().string())) return true;
  return !path.has_extension() && path.parent_path().filename() == "include";
}

// The tree's sources below root, every folder and subfolder, leaving out
// hidden folders and build trees (which hold a CMakeCache.txt).
Tree ReadTree(const fs::path& root) {
  Tree tree;
  for (auto entry = fs::recursive_directory_iterator(root);
       entry != fs::recursive_directory_iterator(); ++entry) {
    const fs::path& path = entry->path();
    if (entry->is_directory()) {
      if (path.filename().string()[0] == '.' || fs::exists(path / "CMakeCache.txt")) {
        entry.disable_recursion_pending();
      }
      continue;
    }
    if (!entry->is_regular_file() || !IsSource(path)) continue;
    std::ifstream in(path);
    tree[fs::relative(path, root).generic_string()] = {std::istreambuf_iterator<char>(in),
                                                       std::istreambuf_iterator<char>()};
  }
  return tree;
}

Floors TheFloors(const fs::path& root) {
  std::ifstream list(root / "cmake/core-folders.txt");
  return TreeFloors(CoreFloors(list));
}

// A small core for the cases: machine below text below format below report.
Floors CaseFloors() {
  std::istringstream list(
      "# comment\n"
      "format  machine text\n"
      "text    machine\n"
      "machine\n"
      "report  machine text format\n");
  return TreeFloors(CoreFloors(list));
}

TEST(LayersTest, TheCoreFoldersListGivesEachFolderItsFloor) {
  std::istringstream list("# the core\ndrives  machine text\n\nmachine\ntext machine\n");
  const Floors expected = {{"drives", {"drives", "machine", "text"}},
                           {"machine", {"machine"}},
                           {"text", {"machine", "text"}}};
  EXPECT_EQ(CoreFloors(list), expected);
}

TEST(LayersTest, TheRuleRefusesEachWayUpAndKeepsWhatRunsDown) {
  struct Case {
    const char* name;
    Tree tree;
    std::vector<std::string> refused;
  };
  const Tree base = {{"machine/door.h", ""},
                     {"text/text.h", "#include \"machine/door.h\"\n#include <cstdint>\n"},
                     {"format/templates.h", "#include \"text/text.h\"\n"},
                     {"format/hex.h", ""},
                     {"report/program.h", ""},
                     {"machine/sim/session.h", "#include \"machine/door.h\"\n"}};
  const auto with = [&base](Tree more) {
    more.insert(base.begin(), base.end());
    return more;
  };
  const Case cases[] = {
      {"down, from the folder and from the root",
       with({{"report/sections.h",
              "#include \"program.h\"\n  #  include \"format/templates.h\"\n"}}),
       {}},
      {"a header the tree does not hold (library, generated)",
       with({{"tools/bench/floor.s", "        .include \"floor-lines.inc\"\n"},
             {"format/hex.cpp", "#include <format>\n#include \"hex_table.inc\"\n"}}),
       {}},
      {"quoted, up",
       with({{"text/text.cpp", "#include \"format/hex.h\"\n"}}),
       {"text/text.cpp includes format/hex.h"}},
      {"angle brackets: the root is an include folder",
       with({{"text/text.cpp", "#include <format/hex.h>\n"}}),
       {"text/text.cpp includes format/hex.h"}},
      {"a path through ..",
       with({{"text/text.cpp", "#include \"../report/program.h\"\n"}}),
       {"text/text.cpp includes report/program.h"}},
      {"assembly's .include",
       with({{"machine/dos/start.s", "        .include \"tests/com/output.inc\"\n"},
             {"tests/com/output.inc", ""}}),
       {"machine/dos/start.s includes tests/com/output.inc"}},
      {"the program on the simulated PC",
       with({{"report/program.cpp", "#include \"machine/sim/session.h\"\n"}}),
       {"report/program.cpp includes machine/sim/session.h"}},
      {"the simulated PC on the program",
       with({{"machine/sim/session.cpp", "#include \"report/program.h\"\n"}}),
       {"machine/sim/session.cpp includes report/program.h"}},
      {"a new top-level folder, however it includes",
       with({{"strings/text.h", "#include \"report/program.h\"\n"}}),
       {"strings/: no floor"}},
      {"a new subfolder of a core folder",
       with({{"format/detail/digits.h", "#include \"report/program.h\"\n"}}),
       {"format/detail/: no floor"}},
      {"a source at the root",
       with({{"main.cpp", "#include \"report/program.h\"\n"}}),
       {"the root: no floor"}},
      {"two files of a folder each way (a .h and its .cpp are one)",
       with({{"machine/sim/cpu.h", "#include \"machine/sim/session.h\"\n"},
             {"machine/sim/session.cpp", "#include \"machine/sim/cpu.h\"\n"}}),
       {"machine/sim/cpu, machine/sim/session include each other"}},
      {"the session on the emulated processor, through a third file",
       with({{"machine/sim/com_run.h", "#include \"machine/sim/com_cpu.h\"\n"},
             {"machine/sim/com_cpu.h", ""},
             {"machine/sim/session.cpp", "#include \"machine/sim/com_run.h\"\n"}}),
       {"machine/sim/session reaches machine/sim/com_cpu"}},
      {"the emulated processor on the session",
       with({{"machine/sim/com_cpu.cpp", "#include \"machine/sim/session.h\"\n"}}),
       {"machine/sim/com_cpu reaches machine/sim/session"}},
      {"both on a third, the one that knows both",
       with({{"machine/sim/cpu.h", ""},
             {"machine/sim/com_cpu.h", "#include \"machine/sim/cpu.h\"\n"},
             {"machine/sim/session.h", "#include \"machine/sim/cpu.h\"\n"},
             {"machine/sim/com_run.cpp",
              "#include \"machine/sim/com_cpu.h\"\n#include \"machine/sim/session.h\"\n"}}),
       {}},
      {"a ring through a third file",
       with({{"text/a.h", "#include \"text/b.h\"\n"},
             {"text/b.h", "#include \"c.h\"\n"},
             {"text/c.h", "#include \"text/a.h\"\n"}}),
       {"text/a, text/b, text/c include each other"}},
  };
  for (const Case& c : cases) EXPECT_EQ(Refusals(c.tree, CaseFloors()), c.refused) << c.name;
}

TEST(LayersTest, FloorsThatLetTwoFoldersIncludeEachOtherAreRefused) {
  std::istringstream list("text machine format\nformat machine text\nmachine\n");
  const std::vector<std::string> refused = {"format/, text/ stand on each other"};
  EXPECT_EQ(Refusals({}, TreeFloors(CoreFloors(list))), refused);
}

TEST(LayersTest, NoIncludeOfTheTreeRunsUpOrInARing) {
  const fs::path root = TARNWICK_SOURCE_DIR;
  const Tree tree = ReadTree(root);
  const Floors floors = TheFloors(root);
  // The walk saw the tree: sources in every core folder, assembly included.
  std::ifstream list(root / "cmake/core-folders.txt");
  std::set<std::string> read;
  for (const auto& [file, text] : tree) read.insert(FolderOf(file));
  for (const auto& [folder, floor] : CoreFloors(list)) {
    EXPECT_EQ(read.count(folder), 1u) << "no sources read in " << folder;
  }
  EXPECT_EQ(tree.count("machine/dos/start.s"), 1u);
  EXPECT_EQ(tree.count("machine/dos/include/cstdint"), 1u);
  EXPECT_EQ(tree.count("tests/com/output.inc"), 1u);
  EXPECT_EQ(Refusals(tree, floors), std::vector<std::string>{});
}

TEST(LayersTest, EveryFloorIsAFolderOfTheTree) {
  const fs::path root = TARNWICK_SOURCE_DIR;
  for (const auto& [folder, floor] : TheFloors(root)) {
    EXPECT_TRUE(fs::is_directory(root / folder)) << folder << " has a floor but is not in the tree";
  }
}

}  // namespace
