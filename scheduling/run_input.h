// The observing run of a list: each evening's plan input from the first evening on, the targets'
// requests and the night log counted against them. orvel_night --plan --nights N and the
// window's "Nights:" both build their run here, so that they plan the same run alike.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "evening/tonight.h"
#include "mount/limits.h"
#include "mount/restrictions.h"
#include "scheduling/night_log.h"
#include "scheduling/plan_input.h"
#include "scheduling/run_plan.h"
#include "scheduling/run_report.h"
#include "targets/target_list.h"

namespace scheduling {

struct ListRunInput {
    RunInput Input;
    RunLabels Labels;                   // the evenings ("2026-12-15" as printed) and the names
    std::vector<std::size_t> Accepted;  // each run target's index in the list
    std::vector<planning::SpinDate> Evenings;
    std::vector<std::string> Messages;  // what the evenings' dates said, in order
    std::string Error;                  // why no run: "no nautical night on the evening ..."
};

// The run of `nights` evenings (1 to MaxRunNights) from `first`: the first evening's input is
// `firstInput` (PlanInputFor of the list on that evening, perhaps with a later start) with
// `accepted` its list indices; each further evening's is PlanInputFor of the same list on its
// own nautical night. Each target's request comes from its columns. Error set when an evening
// has no date or no nautical night.
ListRunInput ListRunInputFor(const std::vector<planning::PreparedTarget>& targets,
                             const planning::TonightDates& first, PlanInput firstInput,
                             const std::vector<std::size_t>& accepted, int nights,
                             const planning::RestrictionTableSet& tables,
                             const PlanParameters& parameters,
                             const planning::ObservingLimits& limits);

// The log's marks counted into the run's requests (done and partial minutes against
// total_minutes) and kept as the run's logged marks; the errors of CountLogged ("FILE:LINE:
// ...") when a mark is refused, the run then left as it was.
std::vector<std::string> CountLogInto(ListRunInput& run, const NightLog& log,
                                      const std::string& fileName);

}  // namespace scheduling
