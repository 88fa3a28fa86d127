// The text primitives, templates, lookups and result texts on inputs of any
// length, against a message table drawn from the input as well. Each result
// must equal the plain step-by-step version (so a result that would pass 255
// characters is cut exactly there), no operation may write past a Text or
// read past the table (AddressSanitizer sees both: every Text and the table
// sit in allocations of their exact size), and none may loop (the fuzzer's
// time-out).
#include <fuzzer/FuzzedDataProvider.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "format/primitives.h"
#include "format/result_texts.h"
#include "format/templates.h"
#include "fuzz_check.h"
#include "messages/message_table.h"
#include "text/text.h"
#include "text_reference.h"

namespace {

using tarnwick_fuzz::Check;
using tarnwick_fuzz::Shown;
using text::Text;

// A Text on the heap, exactly as large as a Text.
std::unique_ptr<Text> NewText(const std::string& s) {
  std::unique_ptr<Text> text(new Text);
  text->length = 0;
  text::AppendChars(*text, s.data(), s.size());
  return text;
}

std::string S(const Text& text) {
  return std::string(text.chars, text.length);
}

void Same(const std::string& got, const std::string& want, const std::string& what) {
  Check(got == want, what + ": got " + Shown(got) + ", want " + Shown(want));
}

// Names the lookups of templates and result texts ask for, so that a small
// input already reaches them.
const char* const kNames[] = {
    "LONG.COLUMN.WIDTH",
    "SEPARATOR.LONG",
    "SEPARATOR.RESULTS",
    "BIOS.ERROR.MSG",
    "BIOS.ERROR.?",
    "BIOS.ERROR.1",
    "DOS.ERROR.MSG",
    "DOS.ERROR.?",
    "DOS.ERROR.15",
    "P.FLAG",
    "P.FLAG.?",
    "P.FLAG.NONE",
    "P.FLAG.0001",
    "P.FLAG.8000",
    "K",
    "K.LONG",
};

std::string Piece(FuzzedDataProvider& in) {
  return in.ConsumeRandomLengthString(300);
}

reference::Table TableFrom(FuzzedDataProvider& in) {
  reference::Table table;
  const int count = in.ConsumeIntegralInRange(0, 24);
  for (int i = 0; i < count; ++i) {
    std::string entry;
    if (in.ConsumeBool()) {
      entry = kNames[in.ConsumeIntegralInRange<size_t>(0, sizeof kNames / sizeof kNames[0] - 1)];
      entry += '=';
    }
    entry += Piece(in);
    // NUL ends an entry, and an empty entry the whole table.
    for (char& c : entry) {
      if (c == '\0') c = '=';
    }
    if (!entry.empty()) table.entries.push_back(entry);
  }
  return table;
}

// The table block: entries, each with its NUL, and the closing NUL.
std::vector<char> Block(const reference::Table& table) {
  std::vector<char> block;
  for (const std::string& entry : table.entries) {
    block.insert(block.end(), entry.begin(), entry.end());
    block.push_back('\0');
  }
  block.push_back('\0');
  block.shrink_to_fit();
  return block;
}

// A key that often names an entry of the table, whole or in part.
std::string KeyFrom(FuzzedDataProvider& in, const reference::Table& table) {
  if (table.entries.empty() || in.ConsumeBool()) return Piece(in);
  const std::string& entry =
      table.entries[in.ConsumeIntegralInRange<size_t>(0, table.entries.size() - 1)];
  const size_t equals = entry.find('=');
  std::string key = entry.substr(0, equals);
  if (in.ConsumeBool()) key.resize(in.ConsumeIntegralInRange<size_t>(0, key.size()));
  return key;
}

void CheckPrimitives(FuzzedDataProvider& in) {
  const std::string a = Piece(in);
  const std::string b = Piece(in);
  const std::string c = Piece(in);
  const char fill = in.ConsumeIntegral<char>();
  const uint8_t width = in.ConsumeIntegral<uint8_t>();
  const uint32_t value = in.ConsumeIntegral<uint32_t>();
  const int32_t number = in.ConsumeIntegral<int32_t>();
  const int start = in.ConsumeIntegralInRange(-2, 260);

  auto ta = NewText(a);
  auto tb = NewText(b);
  auto tc = NewText(c);
  const std::string ca = S(*ta), cb = S(*tb), cc = S(*tc);
  Same(ca, reference::Cut(a), "a Text keeps the first 255 characters");

  auto joined = NewText(a);
  text::Append(*joined, *tb);
  Same(S(*joined), reference::Cut(ca + cb), "Append");
  text::AppendChar(*joined, fill);
  Same(S(*joined), reference::Cut(ca + cb + fill), "AppendChar");
  text::Append(*joined, format::Hex32(value));
  Same(S(*joined), reference::Cut(ca + cb + fill + "0x" + reference::Hex(value, 8)),
       "Append at the limit");

  Same(S(format::DecimalText(number)), std::to_string(number), "DecimalText");
  Same(S(format::Hex32(value)), "0x" + reference::Hex(value, 8), "Hex32");
  Same(S(format::Hex16(static_cast<uint16_t>(value))), "0x" + reference::Hex(value, 4), "Hex16");
  Same(S(format::Hex8(static_cast<uint8_t>(value))), "0x" + reference::Hex(value, 2), "Hex8");
  Same(S(format::HexWord(static_cast<uint16_t>(value))), reference::Hex(value, 4), "HexWord");
  Same(S(format::HexByte(static_cast<uint8_t>(value))), reference::Hex(value, 2), "HexByte");

  Same(S(format::RepeatChar(fill, width)), std::string(width, fill), "RepeatChar");
  Same(S(format::PadRight(*ta, fill, width)), reference::PadRight(ca, fill, width), "PadRight");

  Check(format::Find(*tb, *ta) == reference::Find(cb, ca),
        "Find " + Shown(cb) + " in " + Shown(ca));
  Check(format::FindFrom(*tb, *ta, start) == reference::FindFrom(cb, ca, start),
        "FindFrom " + Shown(cb) + " in " + Shown(ca) + " from " + std::to_string(start));

  Same(S(format::ReplaceAll(*ta, *tb, *tc)), reference::ReplaceAll(ca, cb, cc),
       "ReplaceAll " + Shown(cb) + " by " + Shown(cc) + " in " + Shown(ca));

  auto list = NewText(a);
  std::string reference_list = ca;
  const Text item = format::SplitFirst(*tb, *list);
  Same(S(item), reference::SplitFirst(cb, reference_list), "SplitFirst item");
  Same(S(*list), reference_list, "SplitFirst rest");

  Same(S(format::FormatTemplate(*ta, *tb)), reference::FormatTemplate(ca, cb),
       "FormatTemplate " + Shown(ca) + " with " + Shown(cb));
}

void CheckTableTexts(FuzzedDataProvider& in) {
  const reference::Table table = TableFrom(in);
  const std::vector<char> block = Block(table);
  messages::ActiveTable = block.data();
  format::StartTemplates();

  const std::string key = reference::Cut(KeyFrom(in, table));
  const std::string arguments = reference::Cut(Piece(in));
  const std::string prefix = reference::Cut(in.ConsumeBool() ? "P" : Piece(in));
  const uint16_t code = in.ConsumeIntegral<uint16_t>();
  const uint16_t value = in.ConsumeIntegral<uint16_t>();
  const uint16_t error = in.ConsumeBool() ? 0 : in.ConsumeIntegral<uint16_t>();
  const bool withColumn = in.ConsumeBool();
  auto tkey = NewText(key);
  auto targs = NewText(arguments);
  auto tprefix = NewText(prefix);

  Same(S(messages::MessageText(*tkey)), table.MessageText(key), "MessageText " + Shown(key));

  Same(S(format::LabelText(*tkey)), reference::LabelText(table, key), "LabelText " + Shown(key));
  Same(S(format::FormatMessage(*tkey, *targs, withColumn)),
       reference::FormatMessage(table, key, arguments, withColumn),
       "FormatMessage " + Shown(key) + " with " + Shown(arguments));
  Same(S(format::BiosErrorText(code)), reference::ErrorText(table, "BIOS.ERROR", code),
       "BiosErrorText " + std::to_string(code));
  Same(S(format::DosErrorText(code)), reference::ErrorText(table, "DOS.ERROR", code),
       "DosErrorText " + std::to_string(code));
  Same(S(format::FlagsText(*tprefix, value, error)),
       reference::FlagsText(table, prefix, value, error),
       "FlagsText " + Shown(prefix) + " " + std::to_string(value) + " " + std::to_string(error));
  messages::ActiveTable = nullptr;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzedDataProvider in(data, size);
  CheckPrimitives(in);
  CheckTableTexts(in);
  return 0;
}
