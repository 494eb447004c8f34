// orvel_night --targets FILE --events: the events of the list's periodic targets over a range of
// evenings, as a text table or the "events" array of --json, and as CSV with --events-csv.
#pragma once

#include <filesystem>
#include <ostream>

#include "app/night/options.h"
#include "catalogue/catalogue_source.h"
#include "evening/startup.h"
#include "season/season.h"
#include "targets/batch.h"

namespace night {

// --from to --to; a missing end is that of the semester holding the other end, and with
// neither the range is the semester holding the evening.
planning::SeasonRange EventsRangeOf(const Options& options, const SpinDate& evening);

// Runs the event finder for options with --targets and --events; returns the exit status.
// Lines given by name are looked up with `resolve`; `names` is the catalogue behind it.
int RunEvents(const Options& options, const std::filesystem::path& restrictionFolder,
              std::ostream& out, std::ostream& err, const planning::Clock& clock,
              const planning::TimeZoneSource& zone, const planning::NameResolver& resolve,
              catalogue::CatalogueSource* names);

}  // namespace night
