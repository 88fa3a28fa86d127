// The byte-block primitives of machine/bytes.h on the host.
#include "machine/bytes.h"

#include <algorithm>
#include <cstring>

namespace machine {

const char* FindByte(const char* block, char c, size_t count) {
  return static_cast<const char*>(std::memchr(block, c, count));
}

const char* FindBytes(const char* block, size_t count, const char* pattern, size_t length) {
  const char* hit = std::search(block, block + count, pattern, pattern + length);
  return hit == block + count ? nullptr : hit;
}

const char* PastNul(const char* block) {
  return block + std::strlen(block) + 1;
}

const char* NextStringWith(const char* list, const char* prefix, size_t count) {
  // strncmp stops at the string's NUL: nothing past it is read.
  while (*list != '\0' && (*list != *prefix || std::strncmp(list, prefix, count) != 0)) {
    list += std::strlen(list) + 1;
  }
  return list;
}

void CopyBytes(char* to, const char* from, size_t count) {
  std::memmove(to, from, count);
}

void FillBytes(char* to, char c, size_t count) {
  std::memset(to, c, count);
}

}  // namespace machine
