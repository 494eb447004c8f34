#include "mount/crossings_fast.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "astro/caltime.h"

namespace planning {

namespace {

// The search's own step, half step and marker (mount/crossings.h), and the same arithmetic as
// CrossingSearch: the results must agree to the bit.
constexpr double SearchStep = CrossingSearchStep;
constexpr double NotSet = NoCrossing;

// A step moves the hour angle by 0.036 degrees, and a step can cross the boundary only when its
// hour angle lies within one step of it (modulo 360). Steps further than this from the boundary
// cannot cross and are skipped; the margin leaves ample room for rounding.
constexpr double CandidateMargin = 1.0;  // degrees

// With hour angles within one turn of 0, a boundary beyond this is never met.
constexpr double FarBoundary = 1000.0;  // degrees

// The target's hour angle at a step, reduced as the search reduces it: (-360, 0] for entry,
// [0, 360) for exit.
double ReducedHourAngle(double haBase, double targetRa, CrossingMode mode)
{
    double h = haBase - targetRa;
    if (mode == CrossingMode::Entry) {
        while (h > 0) h -= 360;
    } else {
        while (h < 0) h += 360;
    }
    return h;
}

// The plain search's test at step i >= 1, with the previous step's hour angle unwrapped.
bool CrossesAt(const NightSteps& steps, std::size_t i, double boundaryHa, CrossingMode mode,
               double targetRa)
{
    double prev = ReducedHourAngle(steps.HaBase[i - 1], targetRa, mode);
    const double h = ReducedHourAngle(steps.HaBase[i], targetRa, mode);
    if (prev - h > 180) prev -= 360;
    if (prev - h < -180) prev += 360;
    return (prev - boundaryHa) * (h - boundaryHa) <= 0;
}

}  // namespace

NightSteps ComputeNightSteps(double nightStartJd, double nightEndJd, double longitudeWest)
{
    NightSteps steps;
    ComputeNightSteps(nightStartJd, nightEndJd, longitudeWest, steps);
    return steps;
}

void ComputeNightSteps(double nightStartJd, double nightEndJd, double longitudeWest,
                       NightSteps& steps)
{
    steps.Jd.clear();
    steps.HaBase.clear();
    steps.Unwrapped.clear();
    if (!astro::InSearchDomain(nightStartJd) || !astro::InSearchDomain(nightEndJd)) return;
    double turns = 0;  // degrees added for the wraps of the sidereal time so far
    double t = nightStartJd - SearchStep;
    for (;;) {
        t += SearchStep;
        const double base = SiderealHourAngle(t, longitudeWest);
        if (!steps.HaBase.empty() && base < steps.HaBase.back() - 180) turns += 360;
        steps.Jd.push_back(t);
        steps.HaBase.push_back(base);
        steps.Unwrapped.push_back(base + turns);
        if (t > nightEndJd || static_cast<double>(steps.Size()) > MaxCrossingSearchSteps) break;
    }
}

double FastCrossingSearch(double boundaryHa, CrossingMode mode, double targetRa,
                          const NightSteps& steps)
{
    boundaryHa = BoundaryInSearchRange(boundaryHa, mode);
    const std::size_t n = steps.Size();
    if (n < 2 || !(std::fabs(boundaryHa) <= FarBoundary) || !(std::fabs(targetRa) <= MaxSearchRa))
        return NotSet;

    // Steps whose unwrapped hour angle lies near boundaryHa + 360 k, for each k in reach, in
    // order of time; the first of them whose exact test passes is the crossing.
    const std::vector<double>& u = steps.Unwrapped;
    const double first = boundaryHa + targetRa;
    // One turn more at each end costs two empty look-ups and makes rounding here harmless.
    const double kLow = std::floor((u.front() - first) / 360) - 1;
    const double kHigh = std::ceil((u.back() - first) / 360) + 1;
    for (double k = kLow; k <= kHigh; ++k) {
        const double centre = first + 360 * k;
        const auto lo = std::lower_bound(u.begin(), u.end(), centre - CandidateMargin);
        const auto hi = std::upper_bound(lo, u.end(), centre + CandidateMargin);
        for (auto i = std::max<std::size_t>(1, static_cast<std::size_t>(lo - u.begin()));
             i < static_cast<std::size_t>(hi - u.begin()); ++i)
            if (CrossesAt(steps, i, boundaryHa, mode, targetRa))
                return steps.Jd[i] - CrossingHalfStep;
    }
    return NotSet;
}

AccessibilityTimes ComputeAccessibilityFast(const RestrictionTableSet& tables,
                                            const NightSteps& steps, double targetRa,
                                            double targetDec)
{
    auto search = [&](std::optional<double> boundary, CrossingMode mode) {
        return boundary ? FastCrossingSearch(*boundary, mode, targetRa, steps) : NotSet;
    };
    const RestrictionTable& reverse = tables[ReverseTable];
    const RestrictionTable& main = tables[MainTable];
    AccessibilityTimes times;
    times.ReverseIn = search(EntryBoundary(reverse, targetDec), CrossingMode::Entry);
    times.ReverseOut = search(ExitBoundary(reverse, targetDec), CrossingMode::Exit);
    times.MainIn = search(EntryBoundary(main, targetDec), CrossingMode::Entry);
    times.MainOut = search(ExitBoundary(main, targetDec), CrossingMode::Exit);
    return times;
}

}  // namespace planning
