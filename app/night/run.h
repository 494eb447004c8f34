// orvel_night as a function of its arguments and streams, so that tests run it in-process.
#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "planning/restriction_folders.h"
#include "planning/startup.h"

namespace night {

inline constexpr int ExitOk = 0;
inline constexpr int ExitFailure = 1;  // a refused year, an unreadable file, a skipped line
inline constexpr int ExitUsage = 2;    // the command line cannot be read

// Runs the tool for the arguments after the program name: the report or the batch to `out`,
// messages to `err`. Returns the exit status. The clock and zone choose the evening when
// neither --evening nor --utc is given. Without --dir the restriction files are looked for in
// `places` (working, user and installed folders); when none holds them nothing is planned.
int RunNight(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
             const planning::Clock& clock, const planning::TimeZoneSource& zone,
             const planning::RestrictionPlaces& places);

// The same with the machine's clock, time zone and folders.
int RunNight(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

// Flushes standard output (`out`). Returns `status` when everything reached it; otherwise says
// so on `err`, with the system's reason when known, and returns ExitFailure (a full disk, a
// closed standard output).
int FinishOutput(std::ostream& out, std::ostream& err, int status);

}  // namespace night
