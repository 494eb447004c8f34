#include "evening/twilight.h"

#include <algorithm>
#include <cmath>

#include "astro/caltime.h"
#include "evening/night.h"

namespace planning {

namespace {

constexpr double HalfDay = 0.5;                 // days
constexpr double ScanStep = 10.0 / (24 * 60);   // days: ten minutes, far below any return of
                                                // the Sun to a limit at this site's latitudes
constexpr double CrossingTolerance = 1e-7;      // days, about 0.01 s

// The instant in [earlier, later] where the altitude passes the limit, the altitude at
// `earlier` being on the other side of it than at `later`.
double Bisect(double earlier, double later, double limit, double longitudeWest, double latitude)
{
    const bool earlierAbove = SunAltitude(earlier, longitudeWest, latitude) > limit;
    while (later - earlier > CrossingTolerance) {
        const double middle = 0.5 * (earlier + later);
        if ((SunAltitude(middle, longitudeWest, latitude) > limit) == earlierAbove)
            earlier = middle;
        else
            later = middle;
    }
    return 0.5 * (earlier + later);
}

}  // namespace

Sky SkyAtSunAltitude(double sunAltitude)
{
    if (sunAltitude > TwilightLimits[0]) return Sky::Day;
    if (sunAltitude > TwilightLimits[1]) return Sky::Civil;
    if (sunAltitude > TwilightLimits[2]) return Sky::Nautical;
    if (sunAltitude > TwilightLimits[3]) return Sky::Astronomical;
    return Sky::Night;
}

Twilight FindTwilight(double tonightJd, double longitudeWest, double latitude)
{
    const double dayStart = tonightJd - HalfDay;
    const double dayEnd = tonightJd + HalfDay;
    if (!astro::InSearchDomain(tonightJd)) {
        // No crossing and no shade: the span alone, as for a Sun that neither sets nor rises.
        Twilight none;
        none.SpanStartJd = dayStart;
        none.SpanEndJd = dayEnd;
        return none;
    }
    const int steps = static_cast<int>(std::ceil((dayEnd - dayStart) / ScanStep));

    std::vector<double> times(steps + 1), altitudes(steps + 1);
    for (int i = 0; i <= steps; ++i) {
        times[i] = i == steps ? dayEnd : dayStart + i * ScanStep;
        altitudes[i] = SunAltitude(times[i], longitudeWest, latitude);
    }

    Twilight twilight;
    for (std::size_t k = 0; k < TwilightLimits.size(); ++k) {
        const double limit = TwilightLimits[k];
        LimitCrossings& crossings = twilight.Crossings[k];
        for (int i = 1; i <= steps; ++i) {
            const bool wasAbove = altitudes[i - 1] > limit;
            const bool isAbove = altitudes[i] > limit;
            if (wasAbove && !isAbove && !crossings.Evening && !crossings.Morning) {
                crossings.Evening =
                    Bisect(times[i - 1], times[i], limit, longitudeWest, latitude);
            } else if (!wasAbove && isAbove && !crossings.Morning) {
                crossings.Morning =
                    Bisect(times[i - 1], times[i], limit, longitudeWest, latitude);
                break;
            }
        }
    }

    const LimitCrossings& horizon = twilight.Crossings[0];
    const bool setsAndRises = horizon.Evening && horizon.Morning;
    twilight.SpanStartJd = setsAndRises ? *horizon.Evening : dayStart;
    twilight.SpanEndJd = setsAndRises ? *horizon.Morning : dayEnd;

    // Cut the span at every crossing inside it; each piece takes the shade at its middle.
    std::vector<double> cuts = {twilight.SpanStartJd, twilight.SpanEndJd};
    for (const LimitCrossings& c : twilight.Crossings)
        for (const std::optional<double>& jd : {c.Evening, c.Morning})
            if (jd && *jd > twilight.SpanStartJd && *jd < twilight.SpanEndJd) cuts.push_back(*jd);
    std::sort(cuts.begin(), cuts.end());
    for (std::size_t i = 1; i < cuts.size(); ++i) {
        if (!(cuts[i] > cuts[i - 1])) continue;
        const Sky shade =
            SkyAtSunAltitude(SunAltitude(0.5 * (cuts[i - 1] + cuts[i]), longitudeWest, latitude));
        if (!twilight.Bands.empty() && twilight.Bands.back().Shade == shade)
            twilight.Bands.back().EndJd = cuts[i];
        else
            twilight.Bands.push_back({cuts[i - 1], cuts[i], shade});
    }
    return twilight;
}

}  // namespace planning
