// The program's only message table: every label, note, word and setting the
// report uses, compiled in as a constant block.
#pragma once

#include <cstddef>

namespace messages {

extern const char BuiltinMessages[];
// Its bytes, the closing empty entry included: sizeof the table where it is
// defined.
extern const size_t kBuiltinMessagesSize;

// Start-up step: makes BuiltinMessages the active table and installs
// UnregisterBuiltinMessages as the newest exit hook.
void RegisterBuiltinMessages();

// Exit hook: puts the previous exit hook back and clears the active table.
void UnregisterBuiltinMessages();

}  // namespace messages
