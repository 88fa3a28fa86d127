#include "tools/to8086/msp430_source.h"

#include <cctype>
#include <cstdlib>

namespace to8086 {

TranslateError::TranslateError(int line, const std::string& text, const std::string& reason)
    : std::runtime_error("cannot translate \"" + text + "\": " + reason), line(line) {}

namespace {

std::string Trim(const std::string& s) {
  size_t begin = 0, end = s.size();
  while (begin < end && std::isspace(static_cast<unsigned char>(s[begin]))) ++begin;
  while (end > begin && std::isspace(static_cast<unsigned char>(s[end - 1]))) --end;
  return s.substr(begin, end - begin);
}

// The line without its ";" comment; a ";" inside a string literal stays.
std::string StripComment(const std::string& line) {
  bool quoted = false;
  for (size_t i = 0; i < line.size(); ++i) {
    const char c = line[i];
    if (quoted && c == '\\') {
      ++i;
    } else if (c == '"') {
      quoted = !quoted;
    } else if (c == ';' && !quoted) {
      return line.substr(0, i);
    }
  }
  return line;
}

// Splits operands at the commas outside parentheses.
std::vector<std::string> SplitOperands(const std::string& text) {
  std::vector<std::string> parts;
  int depth = 0;
  std::string current;
  for (char c : text) {
    if (c == '(') ++depth;
    if (c == ')') --depth;
    if (c == ',' && depth == 0) {
      parts.push_back(Trim(current));
      current.clear();
    } else {
      current += c;
    }
  }
  if (!Trim(current).empty()) parts.push_back(Trim(current));
  return parts;
}

}  // namespace

bool IsSymbolChar(char c) {
  return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '.' || c == '$';
}

int RegisterNumber(const std::string& name) {
  if (name == "pc") return 0;
  if (name == "sp") return 1;
  if (name == "sr") return 2;
  if (name == "cg") return 3;
  if (name.size() < 2 || name.size() > 3 || name[0] != 'r') return -1;
  for (size_t i = 1; i < name.size(); ++i) {
    if (!std::isdigit(static_cast<unsigned char>(name[i]))) return -1;
  }
  if (name.size() == 3 && name[1] == '0') return -1;
  const int number = std::atoi(name.c_str() + 1);
  return number <= 15 ? number : -1;
}

bool IntegerValue(const std::string& expr, long& value) {
  if (expr.empty()) return false;
  char* end = nullptr;
  value = std::strtol(expr.c_str(), &end, 0);
  return *end == '\0';
}

Operand ParseOperand(const std::string& written) {
  const std::string text = Trim(written);
  Operand operand;
  auto fail = [&]() -> Operand { throw std::invalid_argument("unknown operand \"" + text + "\""); };
  if (text.empty()) return fail();
  if (text[0] == '#' || text[0] == '&') {
    operand.mode = text[0] == '#' ? Mode::Immediate : Mode::Absolute;
    operand.expr = Trim(text.substr(1));
    if (operand.expr.empty()) return fail();
    return operand;
  }
  if (text[0] == '@') {
    const bool increment = text.back() == '+';
    operand.mode = increment ? Mode::IndirectIncrement : Mode::Indirect;
    operand.reg = RegisterNumber(text.substr(1, text.size() - 1 - (increment ? 1 : 0)));
    if (operand.reg < 0) return fail();
    return operand;
  }
  if (RegisterNumber(text) >= 0) {
    operand.mode = Mode::Register;
    operand.reg = RegisterNumber(text);
    return operand;
  }
  if (text.back() == ')') {
    const size_t open = text.rfind('(');
    if (open == std::string::npos) return fail();
    operand.mode = Mode::Indexed;
    operand.reg = RegisterNumber(text.substr(open + 1, text.size() - open - 2));
    operand.expr = Trim(text.substr(0, open));
    if (operand.reg < 0 || operand.expr.empty()) return fail();
    return operand;
  }
  for (char c : text) {
    if (!IsSymbolChar(c) && c != '+' && c != '-') return fail();
  }
  operand.mode = Mode::Symbolic;
  operand.expr = text;
  return operand;
}

std::vector<SourceLine> ParseSource(const std::string& text) {
  std::vector<SourceLine> lines;
  size_t start = 0;
  int number = 0;
  while (start <= text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    const std::string raw = text.substr(start, end - start);
    start = end + 1;
    ++number;
    std::string rest = Trim(StripComment(raw));
    // A label may share its line with what follows it.
    size_t label_end = 0;
    while (label_end < rest.size() && IsSymbolChar(rest[label_end])) ++label_end;
    if (label_end > 0 && label_end < rest.size() && rest[label_end] == ':') {
      SourceLine label;
      label.kind = SourceLine::Label;
      label.number = number;
      label.text = Trim(raw);
      label.name = rest.substr(0, label_end);
      lines.push_back(label);
      rest = Trim(rest.substr(label_end + 1));
    }
    SourceLine line;
    line.number = number;
    line.text = Trim(raw);
    if (rest.empty()) {
      if (lines.empty() || lines.back().number != number) lines.push_back(line);
      if (end == text.size()) break;
      continue;
    }
    size_t word_end = 0;
    while (word_end < rest.size() && !std::isspace(static_cast<unsigned char>(rest[word_end]))) {
      ++word_end;
    }
    const std::string word = rest.substr(0, word_end);
    const std::string arguments = Trim(rest.substr(word_end));
    if (word[0] == '.') {
      line.kind = SourceLine::Directive;
      line.name = word;
      line.arguments = arguments;
    } else {
      line.kind = SourceLine::Code;
      std::string mnemonic = word;
      Width width = Width::Word;
      if (mnemonic.size() > 2 && mnemonic[mnemonic.size() - 2] == '.') {
        const char suffix = mnemonic.back();
        if (suffix != 'b' && suffix != 'w') {
          throw TranslateError(number, line.text,
                               "unknown operand size ." + std::string(1, suffix));
        }
        width = suffix == 'b' ? Width::Byte : Width::Word;
        mnemonic.resize(mnemonic.size() - 2);
      }
      line.instruction.mnemonic = mnemonic;
      line.instruction.op = OpNamed(mnemonic);
      line.instruction.width = width;
      try {
        for (const std::string& part : SplitOperands(arguments)) {
          line.instruction.operands.push_back(ParseOperand(part));
        }
      } catch (const std::invalid_argument& e) {
        throw TranslateError(number, line.text, e.what());
      }
    }
    lines.push_back(line);
    if (end == text.size()) break;
  }
  return lines;
}

}  // namespace to8086
