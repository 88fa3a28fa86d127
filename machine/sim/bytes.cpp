// The byte-block primitives of machine/bytes.h on the host.
#include "machine/bytes.h"

#include <cstring>

namespace machine {

const char* FindByte(const char* block, char c, size_t count) {
  return static_cast<const char*>(std::memchr(block, c, count));
}

const char* PastNul(const char* block) {
  return block + std::strlen(block) + 1;
}

const char* NextString(const char* list, char first) {
  while (*list != first && *list != '\0') list += std::strlen(list) + 1;
  return list;
}

bool SameBytes(const char* a, const char* b, size_t count) {
  return std::memcmp(a, b, count) == 0;
}

void CopyBytes(char* to, const char* from, size_t count) {
  std::memmove(to, from, count);
}

void FillBytes(char* to, char c, size_t count) {
  std::memset(to, c, count);
}

}  // namespace machine
