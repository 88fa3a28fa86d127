// Exit statuses of the harness itself, apart from every status the program
// has (0, 101, 102, 255, report/exit_statuses.h).
#pragma once

namespace sim {

constexpr int kStatusUsage = 2;         // bad command line, machine file or program file
constexpr int kStatusUnexpected = 110;  // a question the simulated PC does not serve
constexpr int kStatusHang = 111;        // the instruction budget ran out
constexpr int kStatusStray = 112;  // a write outside the program's segment, code run outside it
constexpr int kStatusForeignInstruction = 113;  // an instruction the chosen processor lacks
constexpr int kStatusProcessorFault = 114;      // the emulated processor could not go on

}  // namespace sim
