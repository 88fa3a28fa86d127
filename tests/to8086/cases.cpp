#include "tests/to8086/cases.h"

#include <cstddef>
#include <cstdint>

// Kept out of line so that each operation is compiled as such, with its
// operands unknown: the inputs live in tables the compiler cannot see
// through (they are not const).
#define CASE __attribute__((noinline))

namespace cases {

namespace {

// `unsigned` is 16 bits on the MSP430 and 32 on the host: 16-bit products
// and shifts go through it so that the MSP430 code works in 16 bits while
// the host's never overflows a signed int.
using Word = unsigned;

// --- 16-bit arithmetic, logic and shifts --------------------------------
CASE uint16_t Add16(uint16_t a, uint16_t b) {
  return static_cast<uint16_t>(Word{a} + b);
}
CASE uint16_t Sub16(uint16_t a, uint16_t b) {
  return static_cast<uint16_t>(Word{a} - b);
}
CASE uint16_t Mul16(uint16_t a, uint16_t b) {
  return static_cast<uint16_t>(Word{a} * Word{b});
}
CASE uint16_t DivU16(uint16_t a, uint16_t b) {
  return b == 0 ? 0 : a / b;
}
CASE uint16_t RemU16(uint16_t a, uint16_t b) {
  return b == 0 ? 0 : a % b;
}
CASE int16_t DivS16(int16_t a, int16_t b) {
  return b == 0 || (a == INT16_MIN && b == -1) ? 0 : static_cast<int16_t>(a / b);
}
CASE int16_t RemS16(int16_t a, int16_t b) {
  return b == 0 || b == -1 ? 0 : static_cast<int16_t>(a % b);
}
CASE uint16_t And16(uint16_t a, uint16_t b) {
  return a & b;
}
CASE uint16_t Or16(uint16_t a, uint16_t b) {
  return a | b;
}
CASE uint16_t Xor16(uint16_t a, uint16_t b) {
  return a ^ b;
}
CASE uint16_t AndNot16(uint16_t a, uint16_t b) {
  return static_cast<uint16_t>(a & ~b);
}
CASE uint16_t Neg16(uint16_t a, uint16_t) {
  return static_cast<uint16_t>(0u - a);
}
CASE uint16_t Shl16(uint16_t a, uint16_t n) {
  return static_cast<uint16_t>(Word{a} << (n & 15));
}
CASE uint16_t ShrU16(uint16_t a, uint16_t n) {
  return static_cast<uint16_t>(a >> (n & 15));
}
CASE int16_t ShrS16(int16_t a, int16_t n) {
  return static_cast<int16_t>(a >> (n & 15));
}
CASE uint16_t ConstShifts16(uint16_t a, uint16_t) {
  const Word w = a;
  return static_cast<uint16_t>((w << 1) ^ (w >> 1) ^ (w << 3) ^ (w >> 7) ^ (w << 8) ^ (w >> 8) ^
                               (w << 9) ^ (w >> 15) ^
                               static_cast<Word>(static_cast<int16_t>(a) >> 5));
}

// --- comparisons --------------------------------------------------------
CASE uint16_t CompareU16(uint16_t a, uint16_t b) {
  return static_cast<uint16_t>((a < b) | (a <= b) << 1 | (a > b) << 2 | (a >= b) << 3 |
                               (a == b) << 4 | (a != b) << 5);
}
CASE uint16_t CompareS16(int16_t a, int16_t b) {
  return static_cast<uint16_t>((a < b) | (a <= b) << 1 | (a > b) << 2 | (a >= b) << 3 |
                               (a == b) << 4 | (a != b) << 5);
}
CASE int16_t MinS16(int16_t a, int16_t b) {
  return a < b ? a : b;
}
CASE uint16_t MaxU16(uint16_t a, uint16_t b) {
  return a > b ? a : b;
}
CASE int16_t Abs16(int16_t a, int16_t) {
  return a < 0 ? static_cast<int16_t>(0 - a) : a;
}

// --- bytes --------------------------------------------------------------
CASE uint16_t AddU8(uint16_t a, uint16_t b) {
  return static_cast<uint8_t>(static_cast<uint8_t>(a) + static_cast<uint8_t>(b));
}
CASE uint16_t CompareBytes(uint16_t a, uint16_t b) {
  const uint8_t ua = static_cast<uint8_t>(a), ub = static_cast<uint8_t>(b);
  const int8_t sa = static_cast<int8_t>(a), sb = static_cast<int8_t>(b);
  return static_cast<uint16_t>((ua < ub) | (sa < sb) << 1 | (ua == ub) << 2 | (sa >= sb) << 3);
}
CASE int16_t SignExtend8(uint16_t a, uint16_t) {
  return static_cast<int8_t>(a);
}
CASE uint16_t HighByte(uint16_t a, uint16_t) {
  return static_cast<uint8_t>(a >> 8);
}
CASE uint16_t SwapBytes(uint16_t a, uint16_t) {
  return static_cast<uint16_t>((Word{a} << 8) | (a >> 8));
}

// --- 32 bits, through the helpers and inline ----------------------------
CASE uint32_t Add32(uint32_t a, uint32_t b) {
  return a + b;
}
CASE uint32_t Sub32(uint32_t a, uint32_t b) {
  return a - b;
}
CASE uint32_t Mul32(uint32_t a, uint32_t b) {
  return a * b;
}
CASE uint32_t DivU32(uint32_t a, uint32_t b) {
  return b == 0 ? 0 : a / b;
}
CASE uint32_t RemU32(uint32_t a, uint32_t b) {
  return b == 0 ? 0 : a % b;
}
CASE int32_t DivS32(int32_t a, int32_t b) {
  return b == 0 || (a == INT32_MIN && b == -1) ? 0 : a / b;
}
CASE int32_t RemS32(int32_t a, int32_t b) {
  return b == 0 || b == -1 ? 0 : a % b;
}
CASE uint32_t Shl32(uint32_t a, uint32_t n) {
  return a << (n & 31);
}
CASE uint32_t ShrU32(uint32_t a, uint32_t n) {
  return a >> (n & 31);
}
CASE int32_t ShrS32(int32_t a, int32_t n) {
  return a >> (n & 31);
}
CASE uint32_t ConstShifts32(uint32_t a, uint32_t) {
  return (a << 1) ^ (a >> 4) ^ (a << 8) ^ (a >> 12) ^ (a << 16) ^ (a >> 17) ^ (a << 24) ^
         (a >> 31) ^ static_cast<uint32_t>(static_cast<int32_t>(a) >> 3);
}
CASE uint32_t Compare32(uint32_t a, uint32_t b) {
  const int32_t sa = static_cast<int32_t>(a), sb = static_cast<int32_t>(b);
  return static_cast<uint32_t>((a < b) | (sa < sb) << 1 | (a == b) << 2 | (sa >= sb) << 3 |
                               (a > b) << 4);
}
CASE uint32_t MulWide(uint32_t a, uint32_t b) {
  return static_cast<uint32_t>(static_cast<uint16_t>(a)) * static_cast<uint16_t>(b);
}

// --- memory: every addressing mode the compiler uses --------------------
struct Record {
  uint8_t tag;
  uint16_t value;
  uint32_t wide;
  char name[5];
};

Record Records[3] = {{1, 0x1111, 0x11112222, "abcd"},
                     {2, 0x2222, 0x33334444, "efgh"},
                     {3, 0x3333, 0x55556666, "ijkl"}};
uint8_t Bytes[16] = {0x01, 0x80, 0xFF, 0x7F, 0x10, 0x20, 0x30, 0x40,
                     0xA5, 0x5A, 0x00, 0x99, 0xC3, 0x3C, 0xEE, 0x11};
uint16_t Words[16] = {0x0001, 0x8000, 0xFFFF, 0x1234, 0x00FF, 0xFF00, 0x7FFF, 0x5555,
                      0xAAAA, 0x0F0F, 0xF0F0, 0x4000, 0x0002, 0xFFFE, 0x8001, 0x6666};

// Fields by index: indexed addressing off a computed base.
CASE uint32_t ReadRecord(uint32_t index, uint32_t) {
  const Record& r = Records[index % 3];
  return r.tag ^ r.value ^ r.wide ^ static_cast<uint8_t>(r.name[index % 4]);
}

// Writes through a pointer argument, then reads back.
CASE void Fill(Record* r, uint16_t seed) {
  r->tag = static_cast<uint8_t>(seed);
  r->value = static_cast<uint16_t>(seed * 3u);
  r->wide = static_cast<uint32_t>(seed) << 12;
  for (uint16_t i = 0; i < 4; ++i) {
    r->name[i] = static_cast<char>('a' + static_cast<uint16_t>(seed + i) % 26);
  }
  r->name[4] = 0;
}
CASE uint32_t WriteRecord(uint32_t seed, uint32_t) {
  Record r;  // on the stack, its address taken
  Fill(&r, static_cast<uint16_t>(seed));
  return uint32_t{r.tag} + r.value + r.wide + static_cast<uint8_t>(r.name[1]);
}

// A walk over bytes with a moving pointer: autoincrement.
CASE uint32_t SumBytes(uint32_t from, uint32_t count) {
  const uint8_t* p = Bytes + (from % 8);
  uint16_t sum = 0;
  for (uint16_t n = static_cast<uint16_t>(count % 9); n != 0; --n) {
    sum = static_cast<uint16_t>(sum * 3u + *p++);
  }
  return sum;
}
CASE uint32_t SumSignedBytes(uint32_t from, uint32_t count) {
  const int8_t* p = reinterpret_cast<const int8_t*>(Bytes) + (from % 8);
  int16_t sum = 0;
  for (uint16_t n = static_cast<uint16_t>(count % 9); n != 0; --n) {
    sum = static_cast<int16_t>(sum + *p++);
  }
  return static_cast<uint16_t>(sum);
}

CASE uint32_t SumWords(uint32_t from, uint32_t count) {
  const uint16_t* p = Words + (from % 8);
  uint32_t sum = 0;
  for (uint16_t n = static_cast<uint16_t>(count % 9); n != 0; --n) sum = sum * 5 + *p++;
  return sum;
}

// Words read through the second argument.
CASE uint16_t Around(uint16_t k, const uint16_t* p) {
  return static_cast<uint16_t>(p[1] ^ p[2] ^ k) + p[0];
}
CASE uint32_t ReadAround(uint32_t i, uint32_t k) {
  return Around(static_cast<uint16_t>(k), Words + (i % 6));
}

// A global array indexed by a variable: symbolic indexed addressing.
CASE uint32_t IndexWords(uint32_t i, uint32_t j) {
  return static_cast<uint32_t>(Words[i % 8]) * 0x10000u + Words[j % 8] + Bytes[(i + j) % 16];
}

// Bytes moved between memory places, a local buffer reversed.
CASE uint32_t ReverseBytes(uint32_t from, uint32_t count) {
  char buffer[9];
  const uint16_t n = static_cast<uint16_t>(count % 9);
  for (uint16_t i = 0; i < n; ++i) buffer[i] = static_cast<char>(Bytes[(from + i) % 16]);
  for (uint16_t i = 0; i < n / 2; ++i) {
    const char t = buffer[i];
    buffer[i] = buffer[n - 1 - i];
    buffer[n - 1 - i] = t;
  }
  uint32_t folded = n;
  for (uint16_t i = 0; i < n; ++i) folded = folded * 7 + static_cast<uint8_t>(buffer[i]);
  return folded;
}

// Whole records copied and cleared: memcpy and memset.
CASE uint32_t CopyRecords(uint32_t a, uint32_t b) {
  Record copy = Records[a % 3];
  Record cleared = {};
  Records[2] = Records[b % 3];
  const uint32_t result = copy.value + copy.wide + cleared.wide + cleared.tag + Records[2].value;
  Records[2] = Record{3, 0x3333, 0x55556666, "ijkl"};
  return result;
}

// Byte and word stores into a global through a variable index.
CASE uint32_t StoreAndLoad(uint32_t i, uint32_t value) {
  static uint8_t small[8];
  static uint16_t wide[8];
  small[i % 8] = static_cast<uint8_t>(value);
  wide[i % 8] = static_cast<uint16_t>(value >> 3);
  return small[i % 8] + (static_cast<uint32_t>(wide[i % 8]) << 8);
}

// --- control flow and calls ---------------------------------------------
CASE uint32_t Switch(uint32_t a, uint32_t) {
  switch (a % 9) {
    case 0:
      return 11;
    case 1:
      return 23;
    case 2:
      return 37;
    case 3:
      return 41;
    case 4:
      return 59;
    case 5:
      return 67;
    case 6:
      return 73;
    default:
      return a;
  }
}

CASE uint16_t Twice(uint16_t x) {
  return static_cast<uint16_t>(x * 2u);
}
CASE uint16_t Square(uint16_t x) {
  return static_cast<uint16_t>(Word{x} * Word{x});
}
uint16_t (*Operations[2])(uint16_t) = {Twice, Square};
CASE uint32_t CallThrough(uint32_t which, uint32_t x) {
  return Operations[which % 2](static_cast<uint16_t>(x));
}

CASE uint32_t Factorial(uint32_t n) {
  return n <= 1 ? 1 : n * Factorial(n - 1);
}
CASE uint32_t Recursion(uint32_t n, uint32_t) {
  return Factorial(n % 13);
}

CASE uint32_t ManyArguments(uint16_t a, uint8_t b, uint32_t c, uint16_t d, uint8_t e, uint32_t f) {
  return uint32_t{a} + uint32_t{b} * 3 + c * 5 + uint32_t{d} * 7 + uint32_t{e} * 11 + f * 13;
}
CASE uint32_t Arguments(uint32_t a, uint32_t b) {
  return ManyArguments(static_cast<uint16_t>(a), static_cast<uint8_t>(b), b,
                       static_cast<uint16_t>(b), static_cast<uint8_t>(a >> 8), a ^ b);
}

// More values alive at once than the 8086 has registers.
CASE uint32_t ManyLive(uint32_t a, uint32_t b) {
  uint16_t v[10];
  for (int i = 0; i < 10; ++i) v[i] = static_cast<uint16_t>(a * (i + 1u) + b);
  uint16_t x0 = v[0], x1 = v[1], x2 = v[2], x3 = v[3], x4 = v[4];
  uint16_t x5 = v[5], x6 = v[6], x7 = v[7], x8 = v[8], x9 = v[9];
  for (int round = 0; round < 3; ++round) {
    x0 = static_cast<uint16_t>(x0 + x9);
    x1 = static_cast<uint16_t>(x1 ^ x0);
    x2 = static_cast<uint16_t>(x2 - x1);
    x3 = static_cast<uint16_t>(x3 + (x2 >> 3));
    x4 = static_cast<uint16_t>(x4 ^ (Word{x3} << 2));
    x5 = static_cast<uint16_t>(x5 + x4);
    x6 = static_cast<uint16_t>(x6 - x5);
    x7 = static_cast<uint16_t>(x7 ^ x6);
    x8 = static_cast<uint16_t>(x8 + (x7 >> 1));
    x9 = static_cast<uint16_t>(x9 - x8);
  }
  return (static_cast<uint32_t>(x0 ^ x2 ^ x4 ^ x6 ^ x8) << 16) | (x1 ^ x3 ^ x5 ^ x7 ^ x9);
}

// --- the tables of inputs -----------------------------------------------
uint16_t Pairs16[][2] = {
    {0, 0},           {1, 1},           {0xFFFF, 1},      {1, 0xFFFF},      {0x7FFF, 1},
    {0x8000, 1},      {0x8000, 0xFFFF}, {0x1234, 0x5678}, {0xFFFF, 0xFFFF}, {100, 7},
    {0x00FF, 0x0001}, {0x007F, 0x0080}, {0x0080, 0x007F}, {0xFF80, 0x0001}, {3, 15},
    {0xABCD, 4},      {0x8001, 0x8000}, {0x0100, 0x00FF}, {12345, 0},       {0x5A5A, 0xA5A5},
};
uint32_t Pairs32[][2] = {
    {0, 0},
    {1, 1},
    {0xFFFFFFFF, 1},
    {1, 0xFFFFFFFF},
    {0x7FFFFFFF, 1},
    {0x80000000, 0xFFFFFFFF},
    {0x12345678, 0x9ABCDEF0},
    {0x0000FFFF, 0x00010000},
    {0x00010000, 0x0000FFFF},
    {1000000, 7},
    {0xFFFFFFFF, 0xFFFFFFFF},
    {0x80000000, 0x00000003},
    {0xDEADBEEF, 0x00001234},
    {5, 31},
    {0x87654321, 17},
    {0xFFFF0000, 0x0000FFFF},
    {123456789, 0},
    {0x00000100, 0xFFFFFF00},
};

// --- output -------------------------------------------------------------
struct Line {
  char chars[96];
  uint16_t length;
};

void Put(Line& line, const char* text) {
  while (*text != '\0' && line.length < sizeof line.chars) line.chars[line.length++] = *text++;
}

void PutHex(Line& line, uint32_t value, int digits) {
  while (digits-- > 0) {
    const uint8_t nibble = (value >> (4 * digits)) & 0xF;
    line.chars[line.length++] = static_cast<char>(nibble < 10 ? '0' + nibble : 'A' + nibble - 10);
  }
}

void Report(Sink sink, const char* name, uint32_t a, uint32_t b, uint32_t result, int digits) {
  Line line;
  line.length = 0;
  Put(line, name);
  Put(line, "(");
  PutHex(line, a, digits);
  Put(line, ",");
  PutHex(line, b, digits);
  Put(line, ")=");
  PutHex(line, result, digits);
  Put(line, "\n");
  sink(line.chars, line.length);
}

struct Op16 {
  const char* name;
  uint16_t (*unsigned_op)(uint16_t, uint16_t);
  int16_t (*signed_op)(int16_t, int16_t);
};

struct Op32 {
  const char* name;
  uint32_t (*unsigned_op)(uint32_t, uint32_t);
  int32_t (*signed_op)(int32_t, int32_t);
};

const Op16 kOps16[] = {
    {"Add16", Add16, nullptr},
    {"Sub16", Sub16, nullptr},
    {"Mul16", Mul16, nullptr},
    {"DivU16", DivU16, nullptr},
    {"RemU16", RemU16, nullptr},
    {"DivS16", nullptr, DivS16},
    {"RemS16", nullptr, RemS16},
    {"And16", And16, nullptr},
    {"Or16", Or16, nullptr},
    {"Xor16", Xor16, nullptr},
    {"AndNot16", AndNot16, nullptr},
    {"Neg16", Neg16, nullptr},
    {"Shl16", Shl16, nullptr},
    {"ShrU16", ShrU16, nullptr},
    {"ShrS16", nullptr, ShrS16},
    {"ConstShifts16", ConstShifts16, nullptr},
    {"CompareU16", CompareU16, nullptr},
    {"CompareS16", nullptr,
     [](int16_t a, int16_t b) -> int16_t { return static_cast<int16_t>(CompareS16(a, b)); }},
    {"MinS16", nullptr, MinS16},
    {"MaxU16", MaxU16, nullptr},
    {"Abs16", nullptr, Abs16},
    {"AddU8", AddU8, nullptr},
    {"CompareBytes", CompareBytes, nullptr},
    {"SignExtend8", nullptr,
     [](int16_t a, int16_t b) -> int16_t {
       return SignExtend8(static_cast<uint16_t>(a), static_cast<uint16_t>(b));
     }},
    {"HighByte", HighByte, nullptr},
    {"SwapBytes", SwapBytes, nullptr},
};

const Op32 kOps32[] = {
    {"Add32", Add32, nullptr},
    {"Sub32", Sub32, nullptr},
    {"Mul32", Mul32, nullptr},
    {"DivU32", DivU32, nullptr},
    {"RemU32", RemU32, nullptr},
    {"DivS32", nullptr, DivS32},
    {"RemS32", nullptr, RemS32},
    {"Shl32", Shl32, nullptr},
    {"ShrU32", ShrU32, nullptr},
    {"ShrS32", nullptr, ShrS32},
    {"ConstShifts32", ConstShifts32, nullptr},
    {"Compare32", Compare32, nullptr},
    {"MulWide", MulWide, nullptr},
    {"ReadRecord", ReadRecord, nullptr},
    {"WriteRecord", WriteRecord, nullptr},
    {"SumBytes", SumBytes, nullptr},
    {"SumSignedBytes", SumSignedBytes, nullptr},
    {"SumWords", SumWords, nullptr},
    {"ReadAround", ReadAround, nullptr},
    {"IndexWords", IndexWords, nullptr},
    {"ReverseBytes", ReverseBytes, nullptr},
    {"CopyRecords", CopyRecords, nullptr},
    {"StoreAndLoad", StoreAndLoad, nullptr},
    {"Switch", Switch, nullptr},
    {"CallThrough", CallThrough, nullptr},
    {"Recursion", Recursion, nullptr},
    {"Arguments", Arguments, nullptr},
    {"ManyLive", ManyLive, nullptr},
};

}  // namespace

void RunCases(Sink sink) {
  for (const Op16& op : kOps16) {
    for (const auto& pair : Pairs16) {
      const uint16_t result =
          op.unsigned_op != nullptr
              ? op.unsigned_op(pair[0], pair[1])
              : static_cast<uint16_t>(
                    op.signed_op(static_cast<int16_t>(pair[0]), static_cast<int16_t>(pair[1])));
      Report(sink, op.name, pair[0], pair[1], result, 4);
    }
  }
  for (const Op32& op : kOps32) {
    for (const auto& pair : Pairs32) {
      const uint32_t result =
          op.unsigned_op != nullptr
              ? op.unsigned_op(pair[0], pair[1])
              : static_cast<uint32_t>(
                    op.signed_op(static_cast<int32_t>(pair[0]), static_cast<int32_t>(pair[1])));
      Report(sink, op.name, pair[0], pair[1], result, 8);
    }
  }
}

}  // namespace cases
