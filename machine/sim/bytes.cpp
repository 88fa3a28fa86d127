// The byte-block primitives of machine/bytes.h on the host.
#include "machine/bytes.h"

#include <algorithm>
#include <cstring>

namespace machine {

namespace {

// NextStringWith's walk; AppendValue's too, so that the walk of a lookup is
// one call of AppendValue and no other entry point.
const char* Next(const char* list, const char* prefix, size_t count) {
  // strncmp stops at the string's NUL: nothing past it is read.
  while (*list != '\0' && (*list != *prefix || std::strncmp(list, prefix, count) != 0)) {
    // One step passes the entry and its NUL, landing on the next entry or on the empty string that
    // closes the list.
    list += std::strlen(list) + 1;
  }
  // Without a match this is the list's closing empty string, not null, so callers test the first
  // byte.
  return list;
}

}  // namespace

const char* FindByte(const char* block, char c, size_t count) {
  return static_cast<const char*>(std::memchr(block, c, count));
}

// An empty pattern is found at block itself, unless count is 0, which gives null.
const char* FindBytes(const char* block, size_t count, const char* pattern, size_t length) {
  const char* hit = std::search(block, block + count, pattern, pattern + length);
  return hit == block + count ? nullptr : hit;
}

const char* PastNul(const char* block) {
  return block + std::strlen(block) + 1;
}

const char* NextStringWith(const char* list, const char* prefix, size_t count) {
  return Next(list, prefix, count);
}

void AppendBytes(unsigned char* counted, const char* source, size_t count) {
  // The count byte must not exceed kCountedCapacity, or the difference wraps to a huge room.
  const size_t room = kCountedCapacity - *counted;
  if (count > room) count = room;
  std::memmove(counted + 1 + *counted, source, count);
  *counted = static_cast<unsigned char>(*counted + count);
}

void AppendValue(unsigned char* counted, const char* list, const char* key, size_t count) {
  if (list == nullptr || count == 0) return;
  // An entry that begins with the key but has no "=" after it is passed
  // from after the key, whose bytes it holds.
  for (const char* entry = Next(list, key, count); *entry != '\0';
       entry = Next(PastNul(entry + count), key, count)) {
    // With key PATH, the entry PATHEXT=A matches too; the E after the 4 bytes sends the walk on.
    if (entry[count] != '=') continue;
    const char* value = entry + count + 1;
    const size_t room = kCountedCapacity - *counted;
    const size_t length = std::min(std::strlen(value), room);
    std::memcpy(counted + 1 + *counted, value, length);
    *counted = static_cast<unsigned char>(*counted + length);
    return;
  }
}

// Copies the counted template to to, replacing %0 to %9 with the items that | separates in the
// counted list. Returns the end of the output, with no NUL written, or null on refusal, when part
// of the output may already be there.
char* FillTemplate(char* to, const unsigned char* from, const unsigned char* list) {
  constexpr size_t kMostItems = 10;
  const char* items = reinterpret_cast<const char*>(list + 1);
  const char* const itemsEnd = items + *list;
  if (std::memchr(items, '%', *list) != nullptr) return nullptr;
  const char* start[kMostItems];
  size_t length[kMostItems];
  size_t count = 0;
  // A closing separator adds no empty item: A| holds one item, while A||B holds three.
  while (items != itemsEnd) {
    if (count == kMostItems) return nullptr;
    const char* separator = static_cast<const char*>(std::memchr(items, '|', itemsEnd - items));
    const char* itemEnd = separator != nullptr ? separator : itemsEnd;
    start[count] = items;
    length[count++] = static_cast<size_t>(itemEnd - items);
    items = separator != nullptr ? separator + 1 : itemsEnd;
  }
  const unsigned char* in = from + 1;
  const unsigned char* const end = in + *from;
  // An upper limit on the output: a 10-byte template given a 5-byte item goes to 13, since the
  // item replaces two bytes. Shorter items don't lower it.
  size_t bound = *from;
  char* out = to;
  while (in != end) {
    const unsigned char c = *in++;
    if (c != '%' || in == end) {
      *out++ = static_cast<char>(c);
      continue;
    }
    if (*in == '%') return nullptr;
    // Characters below 0 wrap round, / to 255, so one comparison rejects every non-item.
    const unsigned index = static_cast<unsigned char>(*in - '0');
    // Only the % is copied here; the character after it follows on the next pass.
    if (index >= count) {
      *out++ = static_cast<char>(c);
      continue;
    }
    if (length[index] > 2) bound += length[index] - 2;
    if (bound > kCountedCapacity) return nullptr;
    std::memcpy(out, start[index], length[index]);
    out += length[index];
    ++in;
  }
  return out;
}

void CopyBytes(char* to, const char* from, size_t count) {
  std::memmove(to, from, count);
}

void FillBytes(char* to, char c, size_t count) {
  std::memset(to, c, count);
}

}  // namespace machine
