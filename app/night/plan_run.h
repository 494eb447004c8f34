// orvel_night --targets FILE --plan: tonight's plan of the list for one evening, as a text table
// or the "plan" object of --json, and as CSV with --plan-csv.
#pragma once

#include <filesystem>

#include <ostream>
#include <string>
#include <vector>

#include "app/night/options.h"
#include "catalogue/catalogue_source.h"
#include "planning/batch.h"
#include "planning/night.h"
#include "planning/restrictions.h"
#include "planning/limits.h"
#include "scheduling/plan.h"

namespace night {

// The plan's input for the accepted targets of a list over a night (tonightJd: local midnight,
// for the place of date): each target's windows are its usable intervals under `limits` with
// its own columns over them (without limits: its reachable intervals), its duration and
// priority its columns or the defaults; separations use the J2000 places. `accepted` gets, for
// each plan target, its index in `targets`.
scheduling::PlanInput PlanInputFor(const std::vector<planning::PreparedTarget>& targets,
                                   double tonightJd, const planning::NightInterval& night,
                                   const planning::RestrictionTableSet& tables,
                                   const scheduling::PlanParameters& parameters,
                                   std::vector<std::size_t>* accepted = nullptr,
                                   const planning::ObservingLimits& limits = {});

// The instant of the night at a UT time of day (seconds): the one within half a day of the
// night's middle.
double NightInstantAt(const planning::NightInterval& night, int utSeconds);

// Runs the plan for options with --targets and --plan; returns the exit status.
// Lines given by name are looked up with `resolve`; `names` is the catalogue behind it.
int RunPlan(const Options& options, const std::filesystem::path& restrictionFolder,
            std::ostream& out, std::ostream& err,
            const planning::Clock& clock, const planning::TimeZoneSource& zone,
            const planning::NameResolver& resolve, catalogue::CatalogueSource* names);

// When a line given by name was refused because there is no catalogue at all, says why on
// `err`, once.
void ReportMissingCatalogue(const std::vector<planning::PreparedTarget>& targets,
                            catalogue::CatalogueSource& names, std::ostream& err);

}  // namespace night
