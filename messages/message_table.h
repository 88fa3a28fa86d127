// Message tables and the lookup by key. A table is one block of entries
// "NAME=VALUE", each ended by a NUL; an empty entry (a second NUL) ends the
// block. Lookups search the single ActiveTable from its start every time.
#pragma once

#include <cstddef>

#include "text/text.h"

namespace messages {

// The block lookups search; nullptr when no table is active.
extern const char* ActiveTable;

// Start-up step: no table is active.
void StartLookup();

// The VALUE of the first entry whose NAME equals key exactly, at most 255
// bytes of it; the empty Text for an empty key, a missing key or no table.
text::Text MessageText(const text::Text& key);
text::Text MessageText(const char* key);

// Appends MessageText(key) to text, straight from the table.
void AppendMessage(text::Text& text, const text::Text& key);
void AppendMessage(text::Text& text, const char* key);  // NUL-terminated
// The same for the key base followed by suffix (cut at 255 characters).
void AppendMessage(text::Text& text, const text::Text& base, const char* suffix);

// The same for keys given as bytes that hold neither a NUL nor "=" (the
// program's own keys, or checked with CanBeName), which lets the lookup
// skip looking for them.
void AppendMessage(text::Text& text, const char* key, size_t keyLength);
void AppendMessage(text::Text& text, const char* base, size_t baseLength, const char* suffix,
                   size_t suffixLength);

// Whether the length bytes at key hold neither a NUL nor "=", so that a
// NAME can be them.
bool CanBeName(const char* key, size_t length);

}  // namespace messages
