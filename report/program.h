// The program's entry: start-up in its fixed order, the report, the end.
#pragma once

#include "report/exit_statuses.h"

namespace report {

// Runs the whole program and ends it through machine::EndProgram; never returns.
[[noreturn]] void ProgramMain();

}  // namespace report
