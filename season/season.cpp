/*
 * Builds the per-evening hours of one target over a range of evenings and writes them as CSV.
 * Evenings come first: dates are walked in order on the calling thread, then each evening's night,
 * Moon and frame are filled in parallel. The usable nights and the target's nights are derived
 * from that list and stay index-aligned with it, so element i means the same evening in all three
 * vectors. The semester and range helpers work on calendar dates alone.
 */
#include "season/season.h"

#include <algorithm>
#include <string>
#include <system_error>
#include <thread>

#include "astro/horizon.h"
#include "astro/moon.h"
#include "text/format.h"
#include "targets/night_target.h"
#include "evening/tonight_instant.h"
#include "season/parallel.h"

namespace planning {

namespace {

// Days since 1970-01-01 of a proleptic Gregorian date (Hinnant's days_from_civil).
long DayNumber(const SpinDate& d)
{
    // Years are counted from March, so a leap day falls at the end of the year and the month
    // lengths need no leap-year case.
    const long y = d.Year - (d.Month <= 2 ? 1 : 0);
    // Integer division truncates toward zero; the shift by 399 makes it round down for negative
    // years.
    const long era = (y >= 0 ? y : y - 399) / 400;
    const long yoe = y - era * 400;
    const long mp = (d.Month + 9) % 12;
    // Days from 1 March to the date. For 1 April 2026 mp is 1 and doy is 155 / 5 + 0 = 31; with
    // era 5 and yoe 26 the result is 20544.
    const long doy = (153 * mp + 2) / 5 + d.Day - 1;
    const long doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

// ",hours" with two decimals, or "," when there are none.
void AppendHours(std::string& line, bool present, double hours)
{
    // The comma is written even without a value, so later columns keep their place.
    line += ',';
    if (present) AppendFixed(line, hours, 2);
}

}  // namespace

double SeasonEvening::NightHours() const
{
    // The comparisons are negated so that a NaN bound also ends in 0 hours.
    if (!(Night.NightStartJd > NotSetLimit) || !(Night.NightEndJd > Night.NightStartJd)) return 0;
    return (Night.NightEndJd - Night.NightStartJd) * 24.0;
}

SeasonRange SemesterOf(const SpinDate& evening)
{
    if (evening.Month >= 4 && evening.Month <= 9)
        return {{evening.Year, 4, 1}, {evening.Year, 9, 30}};
    // January to March belong to the semester begun the previous October: 5 January 2028 gives
    // startYear 2027.
    const int startYear = evening.Month >= 10 ? evening.Year : evening.Year - 1;
    return {{startYear, 10, 1}, {startYear + 1, 3, 31}};
}

long EveningsInRange(const SeasonRange& range)
{
    return DayNumber(range.To) - DayNumber(range.From) + 1;
}

std::optional<std::vector<SeasonEvening>> ComputeSeasonEvenings(const SpinDate& first, int count,
                                                                MessageBoxes& messages)
{
    std::vector<SeasonEvening> evenings;
    // An empty list is a valid result here; nullopt is kept for a refused date.
    if (count <= 0) return evenings;
    if (count > MaxSeasonEvenings) count = MaxSeasonEvenings;
    evenings.reserve(static_cast<std::size_t>(count));
    // The dates one after the other (each follows the previous one normalised), then the costly
    // part of each evening on its own.
    SpinDate evening = first;
    // This loop stays sequential because each date builds on the previous normalised one, and
    // because it passes on the shared `messages`.
    for (int n = 0; n < count; ++n) {
        const auto tonight = ComputeTonightInstant(evening.Year, evening.Month, evening.Day,
                                                   astro::SiteLongitudeWest, messages);
        if (!tonight) return std::nullopt;
        SeasonEvening e;
        e.Evening = tonight->Evening;
        e.TonightJd = tonight->TonightJd;
        evenings.push_back(e);
        // The next evening as a click on the day spin edit's up button gives it.
        evening = {e.Evening.Year, e.Evening.Month, e.Evening.Day + 1};
    }
    // Each call touches only its own element and the vector no longer grows, so no lock is needed.
    // TonightJd must already be set.
    ForEachInParallel(evenings.size(), [&evenings](std::size_t i) {
        SeasonEvening& e = evenings[i];
        e.Night = FindNauticalNight(e.TonightJd, astro::SiteLongitudeWest, astro::SiteLatitude);
        e.MoonIlluminated = astro::MoonIlluminatedFraction(e.TonightJd);
        e.Frame = astro::FrameOfDateAt(e.TonightJd);
    });
    return evenings;
}

std::vector<UsableNight> ComputeSeasonUsableNights(const std::vector<SeasonEvening>& evenings,
                                                   const ObservingLimits& limits)
{
    std::vector<UsableNight> nights(evenings.size());
    const bool moon = limits.MinMoonDistance.has_value();
    // The result is sized beforehand, so each thread writes to separate slots.
    ForEachInParallel(evenings.size(), [&](std::size_t i) {
        nights[i] = ComputeUsableNight(evenings[i].TonightJd, evenings[i].Night, limits.Night,
                                       astro::SiteLongitudeWest, astro::SiteLatitude, moon);
    });
    return nights;
}

std::vector<SeasonNight> ComputeSeasonNights(const RestrictionTableSet& tables,
                                             const std::vector<SeasonEvening>& evenings,
                                             const TargetEntry& entry,
                                             const ObservingLimits& limits,
                                             const std::vector<UsableNight>& usableNights)
{
    std::vector<SeasonNight> nights(evenings.size());
    // A refused target still yields one entry per evening, each with both optionals empty.
    if (!entry.TargetValid) return nights;
    // Only the sizes are compared, so a list of matching length must come from the same evenings
    // and limits.
    const std::vector<UsableNight> own = usableNights.size() == evenings.size()
                                             ? std::vector<UsableNight>{}
                                             : ComputeSeasonUsableNights(evenings, limits);
    const std::vector<UsableNight>& shared = own.empty() ? usableNights : own;
    for (std::size_t i = 0; i < evenings.size(); ++i) {
        const SeasonEvening& e = evenings[i];
        const TargetNight target =
            TargetNightFor(entry, e.Frame, e.Night, astro::SiteLongitudeWest);
        nights[i].Reach = ObservabilityFor(tables, target, astro::SiteLatitude, true);
        // Usable time is cut from the reachable time, so Usable is never set without Reach.
        if (nights[i].Reach)
            nights[i].Usable = ComputeUsability(tables, *nights[i].Reach, target, limits,
                                                shared[i], astro::SiteLatitude);
    }
    return nights;
}

void WriteSeasonCsv(std::ostream& out, const std::vector<SeasonEvening>& evenings,
                    const std::vector<SeasonNight>& nights)
{
    out << "evening,night_hours,main_hours,reverse_hours,either_hours,main_usable_hours,"
           "reverse_usable_hours,either_usable_hours,moon_illuminated\n";
    std::string line;
    // Rows stop at the shorter of the two lists.
    for (std::size_t i = 0; i < evenings.size() && i < nights.size(); ++i) {
        const SeasonEvening& e = evenings[i];
        const std::optional<Observability>& reach = nights[i].Reach;
        const std::optional<Usability>& usable = nights[i].Usable;
        line.clear();
        AppendInt(line, e.Evening.Year);
        line += '-';
        AppendInt(line, e.Evening.Month);
        line += '-';
        AppendInt(line, e.Evening.Day);
        line += ',';
        AppendFixed(line, e.NightHours(), 2);
        // Arguments are evaluated before the call, so the conditional keeps an empty optional from
        // being dereferenced; its 0 is never printed.
        AppendHours(line, reach.has_value(), reach ? reach->Main.Hours : 0);
        AppendHours(line, reach.has_value(), reach ? reach->Reverse.Hours : 0);
        AppendHours(line, reach.has_value(), reach ? reach->EitherHours : 0);
        AppendHours(line, usable.has_value(), usable ? usable->Main.Hours : 0);
        AppendHours(line, usable.has_value(), usable ? usable->Reverse.Hours : 0);
        AppendHours(line, usable.has_value(), usable ? usable->EitherHours : 0);
        line += ',';
        AppendFixed(line, e.MoonIlluminated, 3);
        line += '\n';
        out << line;
    }
}

}  // namespace planning
