// Byte-block primitives: the inner loops of the message scan and of the text
// operations. On DOS they are built on the string instructions (machine/dos/
// bytes.s); on the host they are the C library's memchr, strncmp, memmove,
// memset and strlen and std::search (machine/sim/bytes.cpp). Blocks are
// below 64 KB.
#pragma once

#include <cstddef>

namespace machine {

// The first of the count bytes at block that equals c, or nullptr.
const char* FindByte(const char* block, char c, size_t count);

// The first place in the count bytes at block where the length bytes at
// pattern (length at least 1) begin, or nullptr.
const char* FindBytes(const char* block, size_t count, const char* pattern, size_t length);

// The byte after the first NUL at or after block.
const char* PastNul(const char* block);

// The length of the NUL-terminated string at text.
inline size_t StringLength(const char* text) {
  return static_cast<size_t>(PastNul(text) - text - 1);
}

// In a list of NUL-terminated strings closed by an empty one: the first
// string at or after list that begins with the count bytes at prefix
// (count at least 1, none of them NUL), or the empty one. A string is
// passed over whole when its first byte differs from prefix's.
const char* NextStringWith(const char* list, const char* prefix, size_t count);

// A counted string: a length byte, then room for 255 characters.
constexpr size_t kCountedCapacity = 255;

// Appends count bytes of source to the counted string at counted, as many
// as it has room for. source is not among the bytes appended to.
void AppendBytes(unsigned char* counted, const char* source, size_t count);

// In a list as NextStringWith's: appends to the counted string at counted
// what follows the first string's first count bytes where they are the
// count bytes at key (none of them NUL) and "=" follows them, as much of
// it as the counted string has room for. Nothing when list is nullptr,
// count is 0 or no string begins so. The walk, the "=" and the copy in
// one, for the message lookup; a name ends at its first "=", so a key that
// holds one is no name, and the lookup keeps such keys out itself.
void AppendValue(unsigned char* counted, const char* list, const char* key, size_t count);

// A template's placeholders in one pass: the characters of the counted
// string from with each "%d" (d a digit less than the number of items)
// replaced by item d of the counted string list, whose items are separated
// by "|" (a "|" at its end adds none; an empty list has none), written at
// to; the end of what was written. nullptr, with to's bytes changed in any
// way, where this could differ from replacing "%0" everywhere, then "%1"
// and so on, each pass capped at 255 characters: more than ten items, a
// "%" in list, "%%" in from, or a pass that could pass 255 characters (the
// template's length and, for each placeholder, what its item is longer
// than it, above 255). Either way nothing past to's first 255 bytes is
// written. to does not lie in from or list.
char* FillTemplate(char* to, const unsigned char* from, const unsigned char* list);

// Copies count bytes from from to to; the two blocks may overlap.
void CopyBytes(char* to, const char* from, size_t count);

// Sets count bytes at to to c.
void FillBytes(char* to, char c, size_t count);

}  // namespace machine
