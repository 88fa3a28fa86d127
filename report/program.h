// The program's entry: start-up in its fixed order, the report, the end.
#pragma once

namespace report {

// Runs the whole program and ends it through machine::Halt; never returns.
[[noreturn]] void ProgramMain();

}  // namespace report
