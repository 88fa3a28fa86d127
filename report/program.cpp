#include "report/program.h"

#include "drives/drive_services.h"
#include "format/templates.h"
#include "machine/door.h"
#include "machine/exit_hooks.h"
#include "messages/builtin_messages.h"
#include "messages/message_table.h"
#include "report/line_output.h"
#include "report/sections.h"

namespace report {

void ProgramMain() {
  // The break and critical-error handlers come before any question to DOS:
  // a break that DOS notices during the first one must reach our handler,
  // and end the run through the output, which is ready before them.
  StartOutput();
  machine::TakeOverHandlers();
  FindOutputDevice();
  messages::StartLookup();
  drives::StartDrives();
  format::StartTemplates();
  StartReport();
  messages::RegisterBuiltinMessages();
  RunReport();
  FinishOutput();
  machine::EndProgram(kExitDone);
}

}  // namespace report
