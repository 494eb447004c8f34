#include "scheduling/plan_input.h"

#include <cmath>

#include "astro/horizon.h"
#include "evening/night.h"
#include "targets/night_target.h"
#include "mount/observability.h"

namespace scheduling {

namespace {

constexpr double SecondsPerDay = 86400;

}  // namespace

PlanInput PlanInputFor(const std::vector<planning::PreparedTarget>& targets, double tonightJd,
                       const planning::NightInterval& night,
                       const planning::RestrictionTableSet& tables,
                       const PlanParameters& parameters, std::vector<std::size_t>* accepted,
                       const planning::ObservingLimits& limits)
{
    // The part of the usable time every target shares; the Moon only when a limit asks for it.
    bool moonNeeded = limits.MinMoonDistance.has_value();
    for (const planning::PreparedTarget& target : targets)
        moonNeeded = moonNeeded || target.Columns.MoonDistance.has_value();
    const planning::UsableNight usableNight =
        planning::ComputeUsableNight(tonightJd, night, limits.Night, astro::SiteLongitudeWest,
                                     astro::SiteLatitude, moonNeeded);
    PlanInput input;
    input.NightStartJd = night.NightStartJd;
    input.NightEndJd = night.NightEndJd;
    input.PlanStartJd = night.NightStartJd;
    input.Latitude = astro::SiteLatitude;
    input.Parameters = parameters;
    for (std::size_t i = 0; i < targets.size(); ++i) {
        const planning::PreparedTarget& target = targets[i];
        if (!target.Entry.TargetValid) continue;
        const planning::TargetNight targetNight = planning::TargetNightFor(
            target.Entry, tonightJd, night, astro::SiteLongitudeWest);
        const planning::Observability reach =
            planning::ComputeObservability(tables, targetNight, astro::SiteLatitude);
        const planning::Usability usable = planning::ComputeUsability(
            tables, reach, targetNight, planning::LimitsFor(limits, target.Columns), usableNight,
            astro::SiteLatitude);
        input.Targets.push_back(MakePlanTarget(
            target.Name, target.Entry.TargetRa, target.Entry.TargetDec, targetNight,
            target.Columns, usable.Main, usable.Reverse, parameters));
        if (accepted) accepted->push_back(i);
    }
    return input;
}

double NightInstantAt(const planning::NightInterval& night, int utSeconds)
{
    const double middle = night.NightStartJd + (night.NightEndJd - night.NightStartJd) / 2;
    double offset = utSeconds / SecondsPerDay - planning::UtHoursOfJd(middle) / 24;
    offset -= std::floor(offset + 0.5);  // [-0.5, 0.5) of a day
    return middle + offset;
}

}  // namespace scheduling
