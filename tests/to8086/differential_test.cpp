// The same C++ (cases.cpp) run on the host and as XLATCASE.COM, translated
// from clang's MSP430 code: every line of results must agree. The program's
// MSP430 assembly must use every addressing mode and operand home the
// translator knows, so that none goes unchecked.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "machine/sim/com_run.h"
#include "machine/sim/session.h"
#include "tests/com_support.h"
#include "tests/to8086/cases.h"
#include "tools/to8086/msp430_source.h"
#include "tools/to8086/passes.h"
#include "tools/to8086/register_map.h"

namespace to8086_test {
namespace {

std::string HostOutput() {
  static std::string output;
  output.clear();
  cases::RunCases([](const char* text, uint16_t length) { output.append(text, length); });
  return output;
}

class Differential : public testing::TestWithParam<const char*> {};

// On the simulated PC's emulated 8086, which also refuses any instruction
// the 8086 lacks and any write outside the program's segment.
TEST_P(Differential, TranslatedCodeComputesWhatTheHostComputes) {
  const std::string host = HostOutput();
  ASSERT_GT(tarnwick_com::Lines(host).size(), 800u);
  tarnwick_com::ExpectTheHostsLinesOnThe8086(GetParam(), host);
}

// XLATCASE.COM compiled for speed (-Os), XLATCASZ.COM for size (-Oz).
INSTANTIATE_TEST_SUITE_P(Builds, Differential, testing::Values("XLATCASE.COM", "XLATCASZ.COM"));

// An operand form as the translator tells them apart, with the registers
// where the operand's routine keeps them.
std::string Form(const to8086::Operand& operand, to8086::Width width,
                 const to8086::RegisterMap& homes) {
  const char* size = width == to8086::Width::Byte ? ".b " : ".w ";
  auto home = [&](int reg) -> std::string {
    if (reg == 1) return "stack";
    if (reg == 2) return "status";
    const to8086::RegisterHome& h = homes.HomeOf(reg);
    if (h.kind == to8086::RegisterHome::Memory) return "memory register";
    if (h.kind != to8086::RegisterHome::Cpu) return "other";
    return h.addresses ? "base register" : h.low.empty() ? "word register" : "byte register";
  };
  switch (operand.mode) {
    case to8086::Mode::Register:
      return size + std::string("register in ") + home(operand.reg);
    case to8086::Mode::Indexed: {
      long value;
      const bool symbolic = !to8086::IntegerValue(operand.expr, value);
      return size + std::string(symbolic ? "symbol" : "number") + "(" + home(operand.reg) + ")";
    }
    case to8086::Mode::Indirect:
      return size + std::string("@") + home(operand.reg);
    case to8086::Mode::IndirectIncrement:
      return size + std::string("@+") + home(operand.reg);
    case to8086::Mode::Immediate:
      return size + std::string("#");
    case to8086::Mode::Absolute:
      return size + std::string("&");
    case to8086::Mode::Symbolic:
      return size + std::string("symbolic");
  }
  return "";
}

TEST(DifferentialCoverage, CoversEveryOperandForm) {
  std::ifstream in(XLATCASE_MSP430_DIR "/tests_to8086_cases.cpp.msp430.s");
  ASSERT_TRUE(in.good());
  std::stringstream text;
  text << in.rdbuf();
  const std::vector<to8086::SourceLine> lines = to8086::ParseSource(text.str());
  const std::vector<to8086::LineSection> sections = to8086::Sections(lines);
  std::vector<to8086::CodeNode> nodes =
      to8086::FuseIdioms(lines, to8086::Normalise(lines, sections));
  to8086::ControlFlow(lines, sections, nodes);
  to8086::AllocateRegisters(lines, sections, nodes);
  std::map<size_t, to8086::RegisterMap> homes;
  for (const to8086::CodeNode& node : nodes) homes[node.line] = node.homes;
  std::set<std::string> seen;
  for (size_t i = 0; i < lines.size(); ++i) {
    const to8086::SourceLine& line = lines[i];
    if (line.kind != to8086::SourceLine::Code || line.instruction.mnemonic[0] == 'j') continue;
    for (const to8086::Operand& operand : line.instruction.operands) {
      seen.insert(Form(operand, line.instruction.width, homes[i]));
    }
  }
  for (const char* form : {".w register in base register",
                           ".w register in byte register",
                           ".w register in memory register",
                           ".w register in stack",
                           ".w register in status",
                           ".b register in base register",
                           ".b register in byte register",
                           ".b register in memory register",
                           ".w number(base register)",
                           ".w number(byte register)",
                           ".w number(memory register)",
                           ".w number(stack)",
                           ".b number(base register)",
                           ".b number(byte register)",
                           ".b number(memory register)",
                           ".b number(stack)",
                           ".w symbol(base register)",
                           ".w symbol(byte register)",
                           ".b symbol(base register)",
                           ".b symbol(byte register)",
                           ".w @+base register",
                           ".b @+base register",
                           ".b @+byte register",
                           ".w #",
                           ".b #",
                           ".w &",
                           ".b &"}) {
    EXPECT_EQ(seen.count(form), 1u) << "no " << form;
  }
}

}  // namespace
}  // namespace to8086_test
