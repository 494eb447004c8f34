// The season chart's numbers: how many hours of each night over a range of evenings one target
// spends in each mount position's region. What belongs to an evening alone (the night, the
// Moon's phase, the night's place-of-date frame) is computed once and shared by every target.
#pragma once

#include <optional>
#include <ostream>
#include <vector>

#include "astro/place_of_date.h"
#include "mount/limits.h"
#include "text/messages.h"
#include "evening/night.h"
#include "mount/observability.h"
#include "mount/restrictions.h"
#include "targets/target_entry.h"
#include "evening/tonight.h"

namespace planning {

// The most evenings one season covers (ten years).
inline constexpr int MaxSeasonEvenings = 3660;

// One evening of the season, the same for every target.
struct SeasonEvening {
    SpinDate Evening;           // normalised, as the spin edits show it
    double TonightJd = 0;       // local midnight, JD
    NightInterval Night;        // nautical night, JD; NotSet when not found
    double MoonIlluminated = 0; // the Moon's illuminated fraction at local midnight [0, 1]
    astro::FrameOfDate Frame{}; // J2000 to the place of date at TonightJd
    // Hours of the nautical night; 0 when it was not found.
    double NightHours() const;
};

// A range of evenings, both ends included, as calendar dates.
struct SeasonRange {
    SpinDate From, To;
};

// The observing semester that holds an evening: 1 April to 30 September, or 1 October to
// 31 March (of the year after).
SeasonRange SemesterOf(const SpinDate& evening);

// Evenings from `from` to `to`, both included (proleptic Gregorian dates); 0 or less when `to`
// comes before `from`.
long EveningsInRange(const SeasonRange& range);

// `count` evenings from `first`, each the day after the previous normalised one, as the batch
// walks them. Empty when a year is refused (its message went to `messages`). The evenings are
// independent of one another: their Sun, Moon and frame are worked out on several threads.
std::optional<std::vector<SeasonEvening>> ComputeSeasonEvenings(const SpinDate& first, int count,
                                                                MessageBoxes& messages);

// What every target's usable time shares over the season under `limits`: each evening's chosen
// night, with the Moon sampled over it when a Moon limit is set (as the batch does it). One per
// evening, in their order; worked out on several threads.
std::vector<UsableNight> ComputeSeasonUsableNights(const std::vector<SeasonEvening>& evenings,
                                                   const ObservingLimits& limits);

// One target over one evening: its observability at the place of date and its usable time under
// the limits (both none when the target is refused or the night not found).
struct SeasonNight {
    std::optional<Observability> Reach;
    std::optional<Usability> Usable;
};

// The target's nights over the season's evenings, in their order, with the usable time under
// `limits` over `usableNights` (from ComputeSeasonUsableNights for the same evenings and the
// same limits' night and Moon; left empty, they are worked out here).
std::vector<SeasonNight> ComputeSeasonNights(const RestrictionTableSet& tables,
                                             const std::vector<SeasonEvening>& evenings,
                                             const TargetEntry& entry,
                                             const ObservingLimits& limits = {},
                                             const std::vector<UsableNight>& usableNights = {});

// "evening,night_hours,main_hours,reverse_hours,either_hours,main_usable_hours,
// reverse_usable_hours,either_usable_hours,moon_illuminated" and one row per evening: hours
// with two decimals as the batch writes them (empty when there is no observability), the
// illuminated fraction with three. The usable hours are the batch's "*_usable_hours": the
// reachable hours cut to the limits (equal to them when no limit is set).
void WriteSeasonCsv(std::ostream& out, const std::vector<SeasonEvening>& evenings,
                    const std::vector<SeasonNight>& nights);

}  // namespace planning
