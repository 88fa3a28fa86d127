#include "machine/exit_hooks.h"

#include "machine/door.h"

namespace machine {

ExitHook ExitProc = nullptr;

void Halt(uint8_t status) {
  // Each hook reinstates the one it replaced, so this walks the chain.
  while (ExitProc != nullptr) {
    ExitHook hook = ExitProc;
    ExitProc = nullptr;
    hook();
  }
  GiveBackHandlers();
  Exit(status);
}

}  // namespace machine
