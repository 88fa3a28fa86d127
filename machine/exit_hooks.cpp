#include "machine/exit_hooks.h"

#include "machine/door.h"

namespace machine {

ExitHook CurrentExitHook = nullptr;

void WindUp() {
  // Each hook reinstates the one it replaced, so this walks the chain.
  while (CurrentExitHook != nullptr) {
    ExitHook hook = CurrentExitHook;
    CurrentExitHook = nullptr;
    hook();
  }
  GiveBackHandlers();
}

void EndProgram(uint8_t status) {
  WindUp();
  Exit(status);
}

}  // namespace machine
