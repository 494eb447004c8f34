// orvel_night --targets FILE --plan: tonight's plan of the list for one evening, as a text table
// or the "plan" object of --json, and as CSV with --plan-csv.
#pragma once

#include <filesystem>

#include <ostream>
#include <string>
#include <vector>

#include "app/night/options.h"
#include "catalogue/catalogue_source.h"
#include "targets/batch.h"
#include "evening/night.h"
#include "mount/restrictions.h"
#include "mount/limits.h"
#include "scheduling/plan.h"
#include "scheduling/plan_input.h"

namespace night {

// The plan's input and the instant of a UT time of day, shared with the planner's window.
using scheduling::NightInstantAt;
using scheduling::PlanInputFor;

// Runs the plan for options with --targets and --plan; returns the exit status.
// Lines given by name are looked up with `resolve`; `names` is the catalogue behind it.
int RunPlan(const Options& options, const std::filesystem::path& restrictionFolder,
            std::ostream& out, std::ostream& err,
            const planning::Clock& clock, const planning::TimeZoneSource& zone,
            const planning::NameResolver& resolve, catalogue::CatalogueSource* names);

// The targets file read and its lines prepared, lines given by name looked up with `resolve`
// in `names`; every message on `err`. None when the file cannot be read or lists no target
// ("list.csv: the targets file lists no target"). `failed` is set when a line was skipped, or
// when the catalogue cannot be read: each line given by name alone is then refused as "name
// catalogue unreadable: REASON".
std::optional<std::vector<planning::PreparedTarget>> ReadTargetList(
    const std::string& fileName, const planning::NameResolver& resolve,
    catalogue::CatalogueSource* names, std::ostream& err, bool& failed);

}  // namespace night
