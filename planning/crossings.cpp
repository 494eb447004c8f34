#include "planning/crossings.h"

#include <cmath>
#include <cstddef>

#include "astro/caltime.h"
#include "planning/format.h"
#include "planning/night.h"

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

double CrossingSearch(double boundaryHa, CrossingMode mode, const TargetNight& night)
{
    boundaryHa = BoundaryInSearchRange(boundaryHa, mode);
    double prev = NotSet;
    double cross = NotSet;
    double t = night.NightStartJd - CrossingSearchStep;
    for (;;) {
        t += CrossingSearchStep;
        double h = TargetHourAngle(t, night);
        if (mode == CrossingMode::Entry) {
            while (h > 0) h -= 360;
        } else {
            while (h < 0) h += 360;
        }
        if (IsSet(prev)) {
            // A jump by a full turn at the edge of h's range is not a crossing.
            if (prev - h > 180) prev -= 360;
            if (prev - h < -180) prev += 360;
            if ((prev - boundaryHa) * (h - boundaryHa) <= 0) cross = t - CrossingHalfStep;
        }
        prev = h;
        if (t > night.NightEndJd || IsSet(cross)) break;
    }
    return cross;
}

AccessibilityTimes ComputeAccessibility(const RestrictionTableSet& tables, const TargetNight& night)
{
    auto search = [&night](std::optional<double> boundary, CrossingMode mode) {
        return boundary ? CrossingSearch(*boundary, mode, night) : NotSet;
    };
    const RestrictionTable& reverse = tables[ReverseTable];
    const RestrictionTable& main = tables[MainTable];
    AccessibilityTimes times;
    times.ReverseIn = search(EntryBoundary(reverse, night.TargetDec), CrossingMode::Entry);
    times.ReverseOut = search(ExitBoundary(reverse, night.TargetDec), CrossingMode::Exit);
    times.MainIn = search(EntryBoundary(main, night.TargetDec), CrossingMode::Entry);
    times.MainOut = search(ExitBoundary(main, night.TargetDec), CrossingMode::Exit);
    return times;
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
