#include "tests/hot_paths/cases.h"

#include "format/templates.h"
#include "machine/bytes.h"
#include "machine/digits.h"
#include "messages/builtin_messages.h"
#include "messages/message_table.h"
#include "text/text.h"

namespace hot_paths {

// "%9" with ten items (a "|" after the tenth adds none) and with eleven,
// "%10" and "%1" then "0"; placeholders at the ends, a lone "%", "%%", a
// "%" in an item, empty items and lists, digits past the items, and
// lengths at the 255-character cap of any pass: the template's length and
// what each item is longer than "%d".
const FillCase kFillCases[] = {
    {"%0 and %1", "a|b", true},
    {"%1 before %0", "first|second", true},
    {"%0%0%0", "xyz", true},
    {"", "a", true},
    {"no placeholders", "a|b", true},
    {"%0", "", true},
    {"100%", "a", true},
    {"%", "a", true},
    {"%x %0 %", "a", true},
    {"%2 stays, %1 goes", "a|b", true},
    {"%1%0", "|", true},
    {"[%0|%1]", "a||", true},
    {"[%0][%1][%2]", "||", true},
    {"%9 %0", "0|1|2|3|4|5|6|7|8|9", true},
    {"%9 %0", "0|1|2|3|4|5|6|7|8|9|10", false},
    {"%9 %0", "0|1|2|3|4|5|6|7|8|9|", true},
    {"%9 %0", "0|1|2|3|4|5|6|7|8|9||", false},
    {"[%0][%1]", "|b", true},
    {"%10 %1", "a|b", true},
    {"%%0", "a", false},
    {"50%% of %0", "a", false},
    {"50%% of %0", "", false},
    {"%0", "a%b", false},
    {"%0", "%1|b", false},
    {"%0%1", "%", false},
    {"%0:%1", "long item|", true},
    {"@248%0", "abc", true},      // 250 + 1 over "%d": within 255
    {"@250%0", "abcde", true},    // 252 + 3: 255 exactly
    {"@250%0", "abcdef", false},  // 256
    {"@251%0%0", "|", true},      // placeholders that shrink
    {"@253%0", "ab", true},       // 255 all through
    {"@253%0", "abc", false},
    {"@254%", "a", true},
    // The first pass would pass 255 and cut "%1"s that the second takes
    // out again: 246 characters in one pass, 247 in passes.
    {"@236%0%1%1%1%1%1%1%1", "abcdefghij||", false},
};
const uint16_t kFillCaseCount = sizeof kFillCases / sizeof kFillCases[0];

text::Text Expand(const char* text) {
  text::Text out;
  out.length = 0;
  if (*text == '@') {
    uint8_t count = 0;
    for (++text; *text >= '0' && *text <= '9'; ++text) {
      count = static_cast<uint8_t>(count * 10 + (*text - '0'));
    }
    while (out.length < count) out.chars[out.length++] = '.';
  }
  for (; *text != '\0'; ++text) out.chars[out.length++] = *text;
  return out;
}

namespace {

using text::Text;

Sink Out = nullptr;
char Line[1200];
uint16_t Used = 0;

void Put(const char* chars, uint16_t count, bool escaped) {
  constexpr char kHex[] = "0123456789ABCDEF";
  for (uint16_t i = 0; i < count; ++i) {
    const uint8_t c = static_cast<uint8_t>(chars[i]);
    if (Used + 4u > sizeof Line) return;  // a line is cut rather than overrun
    if (!escaped || (c >= 0x20 && c < 0x7F && c != '\\')) {
      Line[Used++] = static_cast<char>(c);
    } else {
      Line[Used++] = '\\';
      Line[Used++] = kHex[c >> 4];
      Line[Used++] = kHex[c & 0x0F];
    }
  }
}

void Put(const char* string) {
  uint16_t count = 0;
  while (string[count] != '\0') ++count;
  Put(string, count, false);
}

void PutNumber(uint16_t value) {
  char digits[5];
  uint8_t at = sizeof digits;
  do {
    digits[--at] = static_cast<char>('0' + value % 10);
    value = static_cast<uint16_t>(value / 10);
  } while (value != 0);
  Put(digits + at, static_cast<uint16_t>(sizeof digits - at), false);
}

// The length, then the characters, a leading run of "<" (Filled's) as its count.
void PutText(const Text& text) {
  PutNumber(text.length);
  uint16_t run = 0;
  while (run < text.length && text.chars[run] == '<') ++run;
  Put(" <*");
  PutNumber(run);
  Put(" \"");
  Put(text.chars + run, static_cast<uint16_t>(text.length - run), true);
  Put("\"");
}

void EndLine() {
  Line[Used++] = '\n';
  Out(Line, Used);
  Used = 0;
}

uint16_t Length(const char* string) {
  uint16_t count = 0;
  while (string[count] != '\0') ++count;
  return count;
}

// --- The lookup ------------------------------------------------------------

// A Text of start bytes "<" (the cap is 255: from 250 a long value is cut).
Text Filled(uint8_t start) {
  Text text;
  text.length = start;
  for (uint8_t i = 0; i < start; ++i) text.chars[i] = '<';
  return text;
}

// One lookup of the count bytes at key appended to a Text of start bytes:
// by the primitive, and by the message lookup of the key as a Text, which
// keeps out a key that holds "=" (the primitive finds the string that
// begins with such a key and one more "=").
void Lookup(const char* table, const char* what, const char* key, uint16_t count, uint8_t start) {
  messages::ActiveTable = table;
  Text text = Filled(start);
  machine::AppendValue(&text.length, table, key, count);
  Text name;
  name.length = static_cast<uint8_t>(count);
  for (uint16_t i = 0; i < count; ++i) name.chars[i] = key[i];
  Text named = Filled(start);
  messages::AppendMessage(named, name);
  Put("lookup ");
  Put(what);
  Put(" [");
  Put(key, count, true);
  Put("] after ");
  PutNumber(start);
  Put(": ");
  PutText(text);
  Put(", named ");
  PutText(named);
  EndLine();
}

// Every NAME of the built-in table, its NAME less its last byte and with
// one more: each entry is found where it lies, and none by a part of it.
void BuiltinLookups() {
  static char key[300];
  for (const char* entry = messages::BuiltinMessages; *entry != '\0';) {
    uint16_t name = 0;
    while (entry[name] != '=' && entry[name] != '\0') ++name;
    for (uint16_t i = 0; i < name; ++i) key[i] = entry[i];
    key[name] = 'X';
    Lookup(messages::BuiltinMessages, "builtin", key, name, 0);
    if (name > 1)
      Lookup(messages::BuiltinMessages, "builtin", key, static_cast<uint16_t>(name - 1), 0);
    Lookup(messages::BuiltinMessages, "builtin", key, static_cast<uint16_t>(name + 1), 0);
    Lookup(messages::BuiltinMessages, "builtin", key, name, 250);
    entry += Length(entry) + 1;
  }
}

// Tables made to trip the walk: entries that begin like the key but end
// inside it or go on past it, names with no "=", empty values, a key that
// holds "=", the first of two entries of one name, an empty key, no table,
// and values longer than a Text.
void AdversarialLookups() {
  static const char kPrefixes[] = "A\0AB\0ABC\0AB=x\0ABC=y\0A=z\0\0";
  static const char kNoEquals[] = "KEY\0KEYS\0KEY\0KEY=v\0\0";
  static const char kEmpty[] = "E=\0F=f\0=g\0\0";
  static const char kEquals[] = "A=B=c\0A=B\0A=d\0A==e\0==f\0\0";
  static const char kTwice[] = "N=first\0N=second\0\0";
  static const char kNothing[] = "\0";
  struct Case {
    const char* table;
    const char* what;
    const char* key;
  };
  static const Case kCases[] = {
      {kPrefixes, "prefixes", "A"},   {kPrefixes, "prefixes", "AB"},
      {kPrefixes, "prefixes", "ABC"}, {kPrefixes, "prefixes", "ABCD"},
      {kPrefixes, "prefixes", "B"},   {kNoEquals, "no-equals", "KEY"},
      {kNoEquals, "no-equals", "KE"}, {kNoEquals, "no-equals", "KEYS"},
      {kEmpty, "empty", "E"},         {kEmpty, "empty", "F"},
      {kEmpty, "empty", "G"},         {kEquals, "equals", "A"},
      {kEquals, "equals", "A=B"},     {kEquals, "equals", "A="},
      {kEquals, "equals", "="},       {kTwice, "twice", "N"},
      {kNothing, "nothing", "A"},     {kPrefixes, "prefixes", "AB=x"},
      {kEmpty, "empty", ""},          {nullptr, "no table", "A"},
  };
  static const uint8_t kStarts[] = {0, 254, 255};
  for (const Case& c : kCases) {
    for (uint8_t start : kStarts) Lookup(c.table, c.what, c.key, Length(c.key), start);
  }
  // A value of 300 bytes, after one of 255 that ends on an odd count
  // (the copy goes by words).
  static char longTable[700];
  uint16_t at = 0;
  static const char* const kNames[] = {"ODD", "LONG"};
  for (const char* name : kNames) {
    for (uint16_t i = 0; name[i] != '\0'; ++i) longTable[at++] = name[i];
    longTable[at++] = '=';
    const uint16_t count = name[0] == 'O' ? 255 : 300;
    for (uint16_t i = 0; i < count; ++i) longTable[at++] = static_cast<char>('a' + i % 26);
    longTable[at++] = '\0';
  }
  longTable[at] = '\0';
  static const uint8_t kLongStarts[] = {0, 1, 2, 100, 254};
  for (const char* key : kNames) {
    for (uint8_t start : kLongStarts) Lookup(longTable, "long", key, Length(key), start);
  }
}

// --- The append ------------------------------------------------------------

// Counts below and past the room left, by words and the odd byte, from an
// odd and an even source.
void AppendCases() {
  static char source[301];
  for (uint16_t i = 0; i < sizeof source; ++i) source[i] = static_cast<char>('A' + i % 26);
  static const uint8_t kStarts[] = {0, 1, 100, 253, 254, 255};
  static const uint16_t kCounts[] = {0, 1, 2, 3, 154, 155, 254, 255, 300};
  for (uint8_t start : kStarts) {
    for (uint16_t count : kCounts) {
      for (uint8_t from = 0; from < 2; ++from) {
        Text text = Filled(start);
        text::AppendChars(text, source + from, count);
        Put("append ");
        PutNumber(count);
        Put(from == 0 ? " even after " : " odd after ");
        PutNumber(start);
        Put(": ");
        PutText(text);
        EndLine();
      }
    }
  }
}

// --- The number appends and the padding -----------------------------------

// Numbers of one to five digits and their edges, from the empty Text to the
// full one: near the cap only the first digits have room. Below 100 the
// 8086 splits the digits in one step where two fit (up to 253 characters
// before them), else by division.
void DecimalCases() {
  static const uint16_t kValues[] = {0, 9, 10, 42, 99, 100, 255, 9999, 10000, 65535};
  static const uint8_t kStarts[] = {0, 1, 250, 251, 252, 253, 254, 255};
  for (uint8_t start : kStarts) {
    for (uint16_t value : kValues) {
      Text text = Filled(start);
      machine::AppendDecimal(&text.length, value);
      Put("decimal ");
      PutNumber(value);
      Put(" after ");
      PutNumber(start);
      Put(": ");
      PutText(text);
      EndLine();
    }
  }
}

// One to four hexadecimal digits of values with a different digit in each
// place, of letters and of the ends of the range, bare and after "0x", near
// the cap too.
void HexCases() {
  static const uint16_t kValues[] = {0, 0x000F, 0x00A9, 0x1234, 0xABCD, 0xFFFF};
  static const uint8_t kStarts[] = {0, 1, 249, 250, 251, 252, 253, 254, 255};
  for (uint8_t start : kStarts) {
    for (uint16_t value : kValues) {
      for (uint8_t digits = 1; digits <= 8; ++digits) {
        // 1 to 4: bare; 5 to 8: the same with "0x".
        const uint8_t count = static_cast<uint8_t>(digits > 4 ? digits - 4 : digits);
        Text text = Filled(start);
        if (digits > 4) {
          machine::AppendPrefixedHex(&text.length, value, count);
        } else {
          machine::AppendHex(&text.length, value, count);
        }
        Put(digits > 4 ? "prefixed hex " : "hex ");
        PutNumber(value);
        Put(" in ");
        PutNumber(count);
        Put(" after ");
        PutNumber(start);
        Put(": ");
        PutText(text);
        EndLine();
      }
    }
  }
}

// Widths below, at and past the length, up to the cap.
void PadCases() {
  static const uint8_t kStarts[] = {0, 1, 11, 16, 17, 254, 255};
  static const uint8_t kWidths[] = {0, 1, 2, 16, 17, 254, 255};
  for (uint8_t start : kStarts) {
    for (uint8_t width : kWidths) {
      Text text = Filled(start);
      machine::PadCounted(&text.length, '.', width);
      Put("pad ");
      PutNumber(start);
      Put(" to ");
      PutNumber(width);
      Put(": ");
      PutText(text);
      EndLine();
    }
  }
}

// --- The fill --------------------------------------------------------------

// The one-pass fill itself (whether it took the template, what it made,
// and whether it kept to its 255 bytes, past which the block it fills may
// end), then FormatTemplate's result, which falls back to the passes.
void Fill(const char* what, const Text& templateText, const Text& arguments) {
  constexpr uint16_t kGuarded = 260;
  constexpr char kGuard = '\xA5';  // in no case's template or items
  static char block[kGuarded];
  for (uint16_t i = 0; i < kGuarded; ++i) block[i] = kGuard;
  const char* end = machine::FillTemplate(block, &templateText.length, &arguments.length);
  Put("fill ");
  Put(what);
  Put(" [");
  Put(templateText.chars, templateText.length, true);
  Put("] with [");
  Put(arguments.chars, arguments.length, true);
  Put(end != nullptr ? "]: one pass " : "]: passes");
  if (end != nullptr) Put(block, static_cast<uint16_t>(end - block), true);
  bool kept = true;
  for (uint16_t i = text::kTextCapacity; i < kGuarded; ++i) kept = kept && block[i] == kGuard;
  Put(kept ? ", within 255" : ", past 255");
  EndLine();
  const Text result = format::FormatTemplate(templateText, arguments);
  Put("  formatted: ");
  PutText(result);
  EndLine();
}

void FillCases() {
  for (uint16_t i = 0; i < kFillCaseCount; ++i) {
    Fill("case", Expand(kFillCases[i].templateText), Expand(kFillCases[i].arguments));
  }
  // Every value of the built-in table as a template.
  const Text arguments = Expand("A|BB||DDDD|EEEEE|F");
  for (const char* entry = messages::BuiltinMessages; *entry != '\0'; entry += Length(entry) + 1) {
    const char* value = entry;
    while (*value != '=' && *value != '\0') ++value;
    if (*value == '=') Fill("builtin", Expand(value + 1), arguments);
  }
}

// --- Drawn cases -------------------------------------------------------------

// The same pseudo-random cases on both sides: a 16-bit linear congruential
// generator with a fixed start.
uint16_t Seed = 1;

uint16_t Draw(uint16_t below) {
  Seed = static_cast<uint16_t>(Seed * 25173u + 13849u);
  return static_cast<uint16_t>((Seed >> 8) % below);
}

// count characters drawn from alphabet into text.
void DrawInto(Text& text, const char* alphabet, uint16_t count) {
  const uint16_t size = Length(alphabet);
  for (uint16_t i = 0; i < count && text.length < text::kTextCapacity; ++i) {
    text.chars[text.length++] = alphabet[Draw(size)];
  }
}

// Templates thick with "%", digits and "|", item lists of up to a dozen
// short items, now and then a "%" in one, and long templates that bring
// the passes to the cap: whichever way the fill goes, the two sides agree.
void DrawnFills() {
  for (uint16_t i = 0; i < 600; ++i) {
    Text templateText;
    templateText.length = 0;
    if (Draw(4) == 0) DrawInto(templateText, ".", static_cast<uint16_t>(200 + Draw(56)));
    DrawInto(templateText, "%%%0123456789a|", Draw(24));
    Text arguments;
    arguments.length = 0;
    const uint16_t items = Draw(13);
    for (uint16_t item = 0; item < items; ++item) {
      if (item != 0) arguments.chars[arguments.length++] = '|';
      // One draw after the other: the order of a call's arguments is the
      // compiler's.
      const char* alphabet = Draw(16) == 0 ? "x%1" : "xyz01";
      DrawInto(arguments, alphabet, Draw(6));
    }
    Fill("drawn", templateText, arguments);
  }
}

// Small tables of names and values from two letters and "=", some with no
// "=", and keys from the same letters, now and then with "=": entries that
// begin like the key, end inside it, go past it and repeat.
void DrawnLookups() {
  static char table[200];
  for (uint16_t i = 0; i < 800; ++i) {
    uint16_t at = 0;
    const uint16_t entries = Draw(8);
    for (uint16_t entry = 0; entry < entries; ++entry) {
      const uint16_t name = static_cast<uint16_t>(1 + Draw(3));
      for (uint16_t c = 0; c < name; ++c) table[at++] = "AB"[Draw(2)];
      if (Draw(4) != 0) {
        table[at++] = '=';
        const uint16_t value = Draw(4);
        for (uint16_t c = 0; c < value; ++c) table[at++] = "AB="[Draw(3)];
      }
      table[at++] = '\0';
    }
    table[at] = '\0';
    Put("table ");
    Put(table, static_cast<uint16_t>(at + 1), true);
    EndLine();
    char key[3];
    const uint16_t count = static_cast<uint16_t>(1 + Draw(3));
    const char* alphabet = Draw(8) == 0 ? "AB=" : "AB";
    for (uint16_t c = 0; c < count; ++c) key[c] = alphabet[Draw(Length(alphabet))];
    const uint8_t start = Draw(3) == 0 ? 253 : 0;
    Lookup(table, "drawn", key, count, start);
  }
}

}  // namespace

void RunCases(Sink sink) {
  Out = sink;
  BuiltinLookups();
  AdversarialLookups();
  AppendCases();
  DecimalCases();
  HexCases();
  PadCases();
  FillCases();
  Seed = 1;
  DrawnFills();
  DrawnLookups();
  messages::ActiveTable = nullptr;
}

}  // namespace hot_paths
