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
  StartOutput();
  machine::TakeOverHandlers();
  messages::StartLookup();
  drives::StartDrives();
  format::StartTemplates();
  StartReport();
  messages::RegisterBuiltinMessages();
  RunReport();
  FinishOutput();
  machine::Halt(kExitDone);
}

}  // namespace report
