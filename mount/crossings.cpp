#include "mount/crossings.h"

#include <cmath>
#include <cstddef>

#include "astro/caltime.h"
#include "text/format.h"
#include "evening/night.h"
#include "evening/step_clock.h"

namespace planning {

namespace {

constexpr double JdMinusMjd = 2400000.5;        // days
constexpr double DegreesPerHour = 15.0;         // sidereal hour angle
// Beyond this the boundary lies outside every hour angle the search compares (degrees).
constexpr double FarBoundary = 1000.0;

bool IsSet(double value) { return value > NotSetLimit; }

// Whether segment (k, k + 1) brackets the declination: one end on each side or on it.
bool Brackets(const RestrictionTable& table, std::size_t k, double dec)
{
    return (table[k].Dec - dec) * (table[k + 1].Dec - dec) <= 0;
}

// Hour angle where segment (k, k + 1) meets the declination, interpolated linearly in
// declination; a flat segment lying on it gives its first point's hour angle.
double Interpolate(const RestrictionTable& table, std::size_t k, double dec)
{
    const RestrictionPoint& a = table[k];
    const RestrictionPoint& b = table[k + 1];
    if (b.Dec == a.Dec) return a.Ha;
    const double f = (dec - a.Dec) / (b.Dec - a.Dec);
    return f * b.Ha + (1 - f) * a.Ha;
}

struct AscendingScan {
    std::size_t StopK = 0;  // segment at which the scan stopped
    bool Found = false;     // that segment brackets the declination
};

// Scans the ascending run from point 0; the table has at least two points.
AscendingScan ScanAscending(const RestrictionTable& table, double dec)
{
    const std::size_t last = table.size() - 1;
    for (std::size_t k = 0;; ++k) {
        if (Brackets(table, k, dec)) return {k, true};
        if (k + 1 == last || table[k + 2].Dec < table[k + 1].Dec) return {k, false};
    }
}

// The hour angle reduced as the search compares it: (-360, 0] for an entry, [0, 360) for an exit.
double ReducedHourAngle(double h, CrossingMode mode)
{
    if (mode == CrossingMode::Entry) {
        while (h > 0) h -= 360;
    } else {
        while (h < 0) h += 360;
    }
    return h;
}

// The search's test between the previous step's reduced hour angle and this one's: the boundary
// lies between them, or on one of them. A jump by a full turn at the edge of the reduced range
// is not a crossing.
bool CrossesBetween(double prev, double h, double boundaryHa)
{
    if (prev - h > 180) prev -= 360;
    if (prev - h < -180) prev += 360;
    return (prev - boundaryHa) * (h - boundaryHa) <= 0;
}

}  // namespace

double SiderealHourAngle(double jd, double longitudeWest)
{
    return DegreesPerHour * astro::LocalSiderealTime(jd - JdMinusMjd, longitudeWest);
}

double TargetHourAngle(double jd, const TargetNight& night)
{
    return SiderealHourAngle(jd, night.SiteLongitudeWest) - night.TargetRa;
}

std::optional<double> EntryBoundary(const RestrictionTable& table, double dec)
{
    if (table.size() < 2) return std::nullopt;
    const AscendingScan scan = ScanAscending(table, dec);
    if (!scan.Found) return std::nullopt;
    return Interpolate(table, scan.StopK, dec);
}

std::optional<double> ExitBoundary(const RestrictionTable& table, double dec)
{
    if (table.size() < 2) return std::nullopt;
    const std::size_t last = table.size() - 1;
    std::size_t k = ScanAscending(table, dec).StopK;
    while (k + 1 != last && table[k + 2].Dec >= table[k + 1].Dec) ++k;
    // The peak is point k + 1; the descending run goes from it to the table's end.
    for (k = k + 1; k < last; ++k)
        if (Brackets(table, k, dec)) return Interpolate(table, k, dec);
    return std::nullopt;
}

bool InCrossingSearchDomain(const TargetNight& night)
{
    return astro::InSearchDomain(night.NightStartJd) && astro::InSearchDomain(night.NightEndJd) &&
           std::fabs(night.TargetRa) <= MaxSearchRa;
}

double BoundaryInSearchRange(double boundaryHa, CrossingMode mode)
{
    if (!(std::fabs(boundaryHa) <= FarBoundary)) return boundaryHa;
    if (mode == CrossingMode::Entry) {
        while (boundaryHa > 0) boundaryHa -= 360;
    } else {
        while (boundaryHa < 0) boundaryHa += 360;
    }
    return boundaryHa;
}

double CrossingSearchPlain(double boundaryHa, CrossingMode mode, const TargetNight& night)
{
    boundaryHa = BoundaryInSearchRange(boundaryHa, mode);
    if (!InCrossingSearchDomain(night)) return NotSet;
    double prev = NotSet;
    double cross = NotSet;
    double t = night.NightStartJd - CrossingSearchStep;
    for (double step = 1;; ++step) {
        t += CrossingSearchStep;
        const double h = ReducedHourAngle(TargetHourAngle(t, night), mode);
        if (IsSet(prev) && CrossesBetween(prev, h, boundaryHa)) cross = t - CrossingHalfStep;
        prev = h;
        if (t > night.NightEndJd || IsSet(cross) || step > MaxCrossingSearchSteps) break;
    }
    return cross;
}

namespace {

// The plain search's steps looked at out of order: step i (from 0) is its i-th time.
class CrossingSteps {
public:
    CrossingSteps(const TargetNight& night)
        : Clock_(night.NightStartJd - CrossingSearchStep, CrossingSearchStep),
          LongitudeWest_(night.SiteLongitudeWest),
          Base0_(SiderealHourAngle(Clock_.At(1), night.SiteLongitudeWest))
    {
        // The plain loop ends after the first step past NightEndJd.
        const double guess =
            std::floor((night.NightEndJd - night.NightStartJd) / CrossingSearchStep);
        if (guess >= MaxSteps) {
            // A crossing that can happen at all happens within the first day.
            Last = static_cast<std::size_t>(MaxSteps);
            return;
        }
        Last = guess > 2 ? static_cast<std::size_t>(guess) - 2 : 0;
        while (Last > 0 && Time(Last - 1) > night.NightEndJd) --Last;
        while (!(Time(Last) > night.NightEndJd) && Last < MaxSteps) ++Last;
    }

    double Time(std::size_t i) const { return Clock_.At(i + 1); }

    // 15 x the sidereal time at step i, the hour angle of right ascension 0, in [0, 360].
    double Base(std::size_t i) const { return SiderealHourAngle(Time(i), LongitudeWest_); }

    // Base(i) plus the whole turns made since step 0: rises by about 0.036 degrees a step.
    double Unwrapped(std::size_t i) const
    {
        const double base = Base(i);
        const double predicted = Base0_ + SiderealDegreesPerDay * (Time(i) - Time(0));
        return base + 360 * std::nearbyint((predicted - base) / 360);
    }

    // The first step from 1 whose unwrapped hour angle reaches `value`; Last + 1 when none does.
    std::size_t FirstReaching(double value) const
    {
        const double guess = (value - Base0_) / StepDegrees;
        std::size_t i = guess < 1 ? 1 : guess > double(Last) ? Last : std::size_t(guess);
        while (i > 1 && Unwrapped(i - 1) >= value) --i;
        while (i <= Last && Unwrapped(i) < value) ++i;
        return i;
    }

    std::size_t Last = 0;

private:
    static constexpr double MaxSteps = MaxCrossingSearchSteps;
    // The mean sidereal rate of the sidereal time's formula, in degrees a UT day and a step.
    static constexpr double SiderealDegreesPerDay = 360 * 1.0027379093;
    static constexpr double StepDegrees = SiderealDegreesPerDay * CrossingSearchStep;

    StepClock Clock_;
    double LongitudeWest_;
    double Base0_;
};

// The plain test compares the boundary with two hour angles that are the unwrapped ones less
// the right ascension, up to whole turns and a few units in the last place. A step can cross
// only where boundary + right ascension + whole turns lies between its unwrapped hour angle and
// the previous step's, widened by this.
constexpr double CandidateMargin = 1e-6;  // degrees

}  // namespace

double CrossingSearch(double boundaryHa, CrossingMode mode, const TargetNight& night)
{
    boundaryHa = BoundaryInSearchRange(boundaryHa, mode);
    // The plain test's hour angles stay within (-720, 360]: a boundary beyond is never met.
    if (!(std::fabs(boundaryHa) <= FarBoundary)) return NotSet;
    if (!InCrossingSearchDomain(night)) return NotSet;

    const CrossingSteps steps(night);
    if (steps.Last == 0) return NotSet;
    const double offset = boundaryHa + night.TargetRa;
    const double firstUnwrapped = steps.Unwrapped(0);
    // The boundary's places among the unwrapped hour angles, in order of time.
    for (double turn = std::floor((firstUnwrapped - offset) / 360) - 1;; ++turn) {
        const double place = offset + 360 * turn;
        std::size_t i = steps.FirstReaching(place - CandidateMargin);
        if (i > steps.Last) return NotSet;
        for (; i <= steps.Last && steps.Unwrapped(i - 1) <= place + CandidateMargin; ++i) {
            const double prev = ReducedHourAngle(steps.Base(i - 1) - night.TargetRa, mode);
            const double h = ReducedHourAngle(steps.Base(i) - night.TargetRa, mode);
            if (CrossesBetween(prev, h, boundaryHa)) return steps.Time(i) - CrossingHalfStep;
        }
    }
}

namespace {

AccessibilityTimes AccessibilityWith(double (*search)(double, CrossingMode, const TargetNight&),
                                     const RestrictionTableSet& tables, const TargetNight& night)
{
    auto find = [&](std::optional<double> boundary, CrossingMode mode) {
        return boundary ? search(*boundary, mode, night) : NotSet;
    };
    const RestrictionTable& reverse = tables[ReverseTable];
    const RestrictionTable& main = tables[MainTable];
    AccessibilityTimes times;
    times.ReverseIn = find(EntryBoundary(reverse, night.TargetDec), CrossingMode::Entry);
    times.ReverseOut = find(ExitBoundary(reverse, night.TargetDec), CrossingMode::Exit);
    times.MainIn = find(EntryBoundary(main, night.TargetDec), CrossingMode::Entry);
    times.MainOut = find(ExitBoundary(main, night.TargetDec), CrossingMode::Exit);
    return times;
}

}  // namespace

AccessibilityTimes ComputeAccessibility(const RestrictionTableSet& tables, const TargetNight& night)
{
    return AccessibilityWith(CrossingSearch, tables, night);
}

AccessibilityTimes ComputeAccessibilityPlain(const RestrictionTableSet& tables,
                                             const TargetNight& night)
{
    return AccessibilityWith(CrossingSearchPlain, tables, night);
}

AccessibilityCaptions CaptionsFor(const AccessibilityTimes& times)
{
    AccessibilityCaptions captions;
    if (IsSet(times.ReverseIn))
        captions.ReverseIn =
            planning::Format("Reverse-In UT [h]:   %5.2f", planning::UtHoursOfJd(times.ReverseIn));
    if (IsSet(times.ReverseOut))
        captions.ReverseOut =
            planning::Format("Reverse-Out UT [h]: %5.2f", planning::UtHoursOfJd(times.ReverseOut));
    if (IsSet(times.MainIn))
        captions.MainIn =
            planning::Format("Main-In UT [h]:         %5.2f", planning::UtHoursOfJd(times.MainIn));
    if (IsSet(times.MainOut))
        captions.MainOut =
            planning::Format("Main-Out UT [h]:       %5.2f", planning::UtHoursOfJd(times.MainOut));
    return captions;
}

}  // namespace planning
