/*
 * Builds the input that PlanRun works on: a plan input per evening, a request per target, and the
 * labels that go with both. The first evening comes in ready-made, and the later ones are worked
 * out one after another, each from the date of the one before. Minutes from a night log are
 * entered afterwards, matched by the target names gathered here, so the run must be built before a
 * log is counted.
 */
#include "scheduling/run_input.h"

#include <utility>

#include "astro/horizon.h"
#include "evening/night.h"
#include "text/messages.h"

namespace scheduling {

ListRunInput ListRunInputFor(const std::vector<planning::PreparedTarget>& targets,
                             const planning::TonightDates& first, PlanInput firstInput,
                             const std::vector<std::size_t>& accepted, int nights,
                             const planning::RestrictionTableSet& tables,
                             const PlanParameters& parameters,
                             const planning::ObservingLimits& limits)
{
    ListRunInput run;
    run.Accepted = accepted;
    run.Labels.Evenings.push_back(
        EveningText(first.EveningYear, first.EveningMonth, first.EveningDay));
    run.Evenings.push_back({first.EveningYear, first.EveningMonth, first.EveningDay});
    // The day is raised without regard to the month's length: after the 31st, 32 is passed, and
    // ComputeTonightDates has to accept that.
    planning::SpinDate next{first.EveningYear, first.EveningMonth, first.EveningDay + 1};
    for (int k = 1; k < nights; ++k) {
        planning::RecordingMessageBoxes messages;
        const auto tonight = planning::ComputeTonightDates(next.Year, next.Month, next.Day,
                                                          astro::SiteLongitudeWest, messages);
        // Copied before the date is checked, so a failed evening's messages still reach the
        // caller.
        run.Messages.insert(run.Messages.end(), messages.Messages.begin(),
                            messages.Messages.end());
        if (!tonight) {
            // Returning here leaves Requests empty and the first evening out of Input.Nights, so
            // Error must be checked before planning.
            run.Error = "no evening after " + run.Labels.Evenings.back();
            return run;
        }
        const std::string evening =
            EveningText(tonight->EveningYear, tonight->EveningMonth, tonight->EveningDay);
        const planning::NightInterval night = planning::FindNauticalNight(
            tonight->TonightJd, astro::SiteLongitudeWest, astro::SiteLatitude);
        // Written as a negated test so that a NaN limit also counts as no night.
        if (!(night.NightStartJd > planning::NotSetLimit && night.NightEndJd > night.NightStartJd)) {
            run.Error = "no nautical night on the evening " + evening;
            return run;
        }
        run.Input.Nights.push_back(PlanInputFor(targets, tonight->TonightJd, night, tables,
                                                parameters, nullptr, limits));
        run.Labels.Evenings.push_back(evening);
        run.Evenings.push_back({tonight->EveningYear, tonight->EveningMonth, tonight->EveningDay});
        next = {tonight->EveningYear, tonight->EveningMonth, tonight->EveningDay + 1};
    }
    // Index i is a position in the run, accepted[i] one in the list: with accepted {0, 2}, request
    // 1 reads targets[2].
    for (std::size_t i = 0; i < firstInput.Targets.size(); ++i) {
        run.Labels.Names.push_back(firstInput.Targets[i].Name);
        run.Input.Requests.push_back(
            RequestOf(targets[accepted[i]].Columns, firstInput.Targets[i].DurationMinutes));
    }
    // Must follow the loop above, which still reads firstInput. PlanRun takes priorities from
    // Nights[0].
    run.Input.Nights.insert(run.Input.Nights.begin(), std::move(firstInput));
    return run;
}

std::vector<std::string> CountLogInto(ListRunInput& run, const NightLog& log,
                                      const std::string& fileName)
{
    const planning::SpinDate& first = run.Evenings.front();
    std::vector<double> done;
    std::vector<std::string> errors = CountLogged(log, run.Labels.Names, first.Year, first.Month,
                                                  first.Day, fileName, done);
    if (!errors.empty()) return errors;
    run.Labels.Logged = log.Marks;
    // Assigned, not added, so counting a log again replaces the earlier minutes.
    for (std::size_t i = 0; i < done.size() && i < run.Input.Requests.size(); ++i)
        run.Input.Requests[i].DoneMinutes = done[i];
    return errors;
}

}  // namespace scheduling
