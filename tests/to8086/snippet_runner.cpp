#include "tests/to8086/snippet_runner.h"

#include <unicorn/unicorn.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "tools/to8086/register_map.h"
#include "tools/to8086/translate.h"

namespace to8086_test {

namespace {

constexpr uint32_t kSegment = 0x1000;
constexpr uint32_t kBase = kSegment * 16;

std::vector<uint8_t> ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + path);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

std::string Source(const std::vector<Snippet>& snippets) {
  std::string text = "\t.text\n";
  for (size_t i = 0; i < snippets.size(); ++i) {
    const std::string name = "snippet_" + std::to_string(i);
    text += "\t.globl\t" + name + "\n" + name + ":\n";
    std::istringstream lines(snippets[i].code);
    std::string line;
    while (std::getline(lines, line)) {
      // Local labels get the snippet's number.
      for (size_t at = line.find(".L"); at != std::string::npos; at = line.find(".L", at + 3)) {
        line.insert(at + 2, std::to_string(i) + "_");
      }
      text += "\t" + line + "\n";
    }
    text += "\tret\n";
  }
  text +=
      "\t.section\t.bss.scratch,\"aw\",@nobits\n"
      "\t.globl\tscratch\n"
      "scratch:\n"
      "\t.skip\t64\n";
  return text;
}

void Write(const std::string& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary);
  out << text;
  if (!out) throw std::runtime_error("cannot write " + path);
}

std::string Command(const std::string& command, const std::string& dir) {
  const std::string log = dir + "/command.log";
  const bool ran = std::system((command + " > " + log + " 2>&1").c_str()) == 0;
  std::ifstream in(log);
  std::stringstream output;
  output << in.rdbuf();
  if (!ran) throw std::runtime_error(command + ":\n" + output.str());
  return output.str();
}

std::map<std::string, uint32_t> Symbols(const std::string& nm_output) {
  std::map<std::string, uint32_t> symbols;
  std::istringstream lines(nm_output);
  std::string address, type, name;
  while (lines >> address >> type >> name) symbols[name] = std::stoul(address, nullptr, 16);
  return symbols;
}

uint16_t Read16(uc_engine* uc, int reg) {
  uint16_t value = 0;
  uc_reg_read(uc, reg, &value);
  return value;
}

int UnicornRegister(const std::string& name) {
  if (name == "%bx") return UC_X86_REG_BX;
  if (name == "%cx") return UC_X86_REG_CX;
  if (name == "%dx") return UC_X86_REG_DX;
  if (name == "%si") return UC_X86_REG_SI;
  if (name == "%di") return UC_X86_REG_DI;
  throw std::logic_error("no Unicorn register for " + name);
}

}  // namespace

std::string TranslateSnippet(const std::string& code) {
  return to8086::Translate(Source({Snippet{code, {}}}));
}

std::vector<SnippetResult> RunSnippets(const std::vector<Snippet>& snippets) {
  const char* tmp = std::getenv("TMPDIR");
  std::string dir_template = std::string(tmp != nullptr ? tmp : "/tmp") + "/to8086-snippets.XXXXXX";
  const char* made = mkdtemp(dir_template.data());
  if (made == nullptr) throw std::runtime_error("no temporary folder");
  const std::string dir = made;
  // Gone however the build of the snippets ends, a refusal included.
  struct RemoveAll {
    const std::string& dir;
    ~RemoveAll() { std::filesystem::remove_all(dir); }
  } remove_all{dir};
  const std::string runtime = std::string(TARNWICK_SOURCE_DIR) + "/machine/dos/";

  Write(dir + "/snippets.s", to8086::Translate(Source(snippets)));
  Write(dir + "/stop.s",
        "\t.code16\n\t.section .text.start,\"ax\"\n\t.globl _start\n_start:\n\tnop\n");
  std::string objects;
  for (const std::string& source : {dir + "/snippets.s", dir + "/stop.s", runtime + "status.s",
                                    runtime + "registers.s", runtime + "arith.s"}) {
    const std::string object = dir + "/" + std::to_string(objects.size()) + ".o";
    Command("as --32 " + source + " -o " + object, dir);
    objects += " " + object;
  }
  Command("ld -m elf_i386 -T " + runtime + "com.ld --no-warn-rwx-segments -z noexecstack -o " +
              dir + "/snippets.elf" + objects,
          dir);
  Command("objcopy -O binary " + dir + "/snippets.elf " + dir + "/snippets.bin", dir);
  const auto symbols = Symbols(Command("nm " + dir + "/snippets.elf", dir));
  const std::vector<uint8_t> image = ReadFile(dir + "/snippets.bin");

  std::vector<SnippetResult> results;
  for (size_t i = 0; i < snippets.size(); ++i) {
    SnippetResult result;
    uc_engine* uc = nullptr;
    uc_open(UC_ARCH_X86, UC_MODE_16, &uc);
    uc_mem_map(uc, 0, 1 << 20, UC_PROT_ALL);
    uc_mem_write(uc, kBase + 0x100, image.data(), image.size());
    for (int reg : {UC_X86_REG_CS, UC_X86_REG_DS, UC_X86_REG_ES, UC_X86_REG_SS}) {
      const uint16_t segment = kSegment;
      uc_reg_write(uc, reg, &segment);
    }
    const uint16_t stop = static_cast<uint16_t>(symbols.at("_start"));
    const uint16_t sp = 0xFFFC;
    uc_mem_write(uc, kBase + sp, &stop, 2);
    uc_reg_write(uc, UC_X86_REG_SP, &sp);
    for (const auto& [number, value] : snippets[i].in) {
      const to8086::RegisterHome& home = to8086::HomeOf(number);
      if (home.kind == to8086::RegisterHome::Cpu) {
        uc_reg_write(uc, UnicornRegister(home.word), &value);
      } else {
        uc_mem_write(uc, kBase + symbols.at(home.word), &value, 2);
      }
    }
    const uint32_t entry = kBase + symbols.at("snippet_" + std::to_string(i));
    const uc_err error = uc_emu_start(uc, entry, kBase + stop, 0, 100000);
    uint16_t ip = Read16(uc, UC_X86_REG_IP);
    if (error != UC_ERR_OK) {
      result.fault = uc_strerror(error);
    } else if (ip != stop) {
      result.fault = "did not return";
    }
    for (int number = 4; number <= 15; ++number) {
      const to8086::RegisterHome& home = to8086::HomeOf(number);
      uint16_t value = 0;
      if (home.kind == to8086::RegisterHome::Cpu) {
        value = Read16(uc, UnicornRegister(home.word));
      } else {
        uc_mem_read(uc, kBase + symbols.at(home.word), &value, 2);
      }
      result.regs[number] = value;
    }
    uc_close(uc);
    results.push_back(result);
  }
  return results;
}

}  // namespace to8086_test
