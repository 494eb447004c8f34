// Observing runs of random lists for the run's benchmark and its figures: targets spread over
// the sky La Silla sees (declination -85 to +25 degrees, each reaching at least an hour of the
// first night), durations 30 to 120 minutes, priorities 1 to 9, and one target in three
// wanting two to six blocks' worth over the run, split into blocks of at least 30 minutes, with
// at most two blocks a night for half of those. The nights' windows are the observability's
// intervals over each nautical night, computed once per night, as orvel_night computes them;
// one target in five loses two to four consecutive nights, as a Moon-distance limit takes
// targets near the Moon's path out for a few nights while the Moon passes.
#pragma once

#include <cstdint>
#include <random>

#include "bench_support.h"
#include "astro/horizon.h"
#include "evening/night.h"
#include "mount/observability.h"
#include "targets/night_target.h"
#include "scheduling/run_plan.h"

namespace bench {

// The evening of 2010-05-15 at La Silla (local midnight's Julian date).
inline constexpr double RunFirstTonightJd = 2455332.5 + astro::SiteLongitudeWest / 360.0;

inline scheduling::RunInput RandomRun(int nights, std::size_t count, std::uint32_t seed,
                                      const planning::RestrictionTableSet& tables)
{
    std::mt19937 rng(seed);
    std::uniform_real_distribution<double> ra(0, 360), dec(-85, 25), share(0, 1);
    std::uniform_int_distribution<int> priority(1, 9), duration(30, 120), blocks(2, 6), gap(2, 4);
    struct Drawn {
        double Ra, Dec;
        struct planning::TargetColumns Columns;  // the type, not the list's function
        int GapFirst, GapNights;                  // the nights it is not usable
    };
    std::vector<Drawn> drawn;
    std::vector<planning::NightInterval> intervals;
    for (int k = 0; k < nights; ++k)
        intervals.push_back(planning::FindNauticalNight(RunFirstTonightJd + k,
                                                        astro::SiteLongitudeWest,
                                                        astro::SiteLatitude));
    while (drawn.size() < count) {
        Drawn d{ra(rng), dec(rng), {}, -1, 0};
        const planning::TargetNight first = planning::TargetNightFor(
            d.Ra, d.Dec, RunFirstTonightJd, intervals[0], astro::SiteLongitudeWest);
        if (planning::ComputeObservability(tables, first, astro::SiteLatitude).EitherHours < 1)
            continue;
        d.Columns.DurationMinutes = duration(rng);
        d.Columns.Priority = priority(rng);
        if (share(rng) < 0.2) {
            d.GapNights = gap(rng);
            d.GapFirst = std::uniform_int_distribution<int>(0, nights - 1)(rng);
        }
        if (share(rng) < 1.0 / 3) {
            d.Columns.TotalMinutes = *d.Columns.DurationMinutes * blocks(rng);
            d.Columns.MinBlockMinutes = 30;
            if (share(rng) < 0.5) d.Columns.MaxPerNightMinutes = 2 * *d.Columns.DurationMinutes;
        }
        drawn.push_back(d);
    }
    scheduling::RunInput run;
    for (int k = 0; k < nights; ++k) {
        scheduling::PlanInput input;
        input.NightStartJd = input.PlanStartJd = intervals[k].NightStartJd;
        input.NightEndJd = intervals[k].NightEndJd;
        input.Latitude = astro::SiteLatitude;
        for (std::size_t i = 0; i < drawn.size(); ++i) {
            const planning::TargetNight night = planning::TargetNightFor(
                drawn[i].Ra, drawn[i].Dec, RunFirstTonightJd + k, intervals[k],
                astro::SiteLongitudeWest);
            const planning::Observability o =
                planning::ComputeObservability(tables, night, astro::SiteLatitude);
            input.Targets.push_back(scheduling::MakePlanTarget(
                "T" + std::to_string(i), drawn[i].Ra, drawn[i].Dec, night, drawn[i].Columns,
                o.Main, o.Reverse, input.Parameters));
            if (k >= drawn[i].GapFirst && k < drawn[i].GapFirst + drawn[i].GapNights) {
                input.Targets.back().Main.clear();
                input.Targets.back().Reverse.clear();
            }
        }
        run.Nights.push_back(std::move(input));
    }
    for (std::size_t i = 0; i < drawn.size(); ++i)
        run.Requests.push_back(
            scheduling::RequestOf(drawn[i].Columns, *drawn[i].Columns.DurationMinutes));
    return run;
}

}  // namespace bench
