// The program's only message table: every label, note, word and setting the
// report uses, compiled in as a constant block.
#pragma once

#include <cstddef>

namespace messages {

constexpr size_t kBuiltinMessagesSize = 1459;
extern const char BuiltinMessages[kBuiltinMessagesSize];

// Start-up step: makes BuiltinMessages the active table and installs
// UnregisterBuiltinMessages as the newest exit hook.
void RegisterBuiltinMessages();

// Exit hook: puts the previous exit hook back and clears the active table.
void UnregisterBuiltinMessages();

}  // namespace messages
