// Twilight over a night at the site: when the Sun crosses the horizon and -6, -12 and -18
// degrees in the evening and the morning, and the shades of the sky between those crossings.
#pragma once

#include <array>
#include <optional>
#include <vector>

namespace planning {

// The sky by the Sun's altitude h (degrees): day h > 0, civil twilight 0 >= h > -6, nautical
// -6 >= h > -12, astronomical -12 >= h > -18, night h <= -18.
enum class Sky { Day, Civil, Nautical, Astronomical, Night };

// The Sun's altitudes that part the shades, in degrees, from the horizon down.
inline constexpr std::array<double, 4> TwilightLimits = {0, -6, -12, -18};

Sky SkyAtSunAltitude(double sunAltitude);

// The evening (downward) and morning (upward) crossings of one limit, as Julian dates; empty
// when the Sun does not cross it that way within the day searched.
struct LimitCrossings {
    std::optional<double> Evening, Morning;
};

// A stretch of the night under one shade, StartJd < EndJd.
struct SkyBand {
    double StartJd = 0, EndJd = 0;
    Sky Shade = Sky::Day;
};

struct Twilight {
    // Crossings of TwilightLimits[i], each good to about 0.01 s of the planner's Sun.
    std::array<LimitCrossings, TwilightLimits.size()> Crossings;
    // The span a chart of the night shows: sunset to sunrise (the Sun's centre at 0 degrees, no
    // refraction), or local noon to local noon when the Sun does not set and rise in between.
    double SpanStartJd = 0, SpanEndJd = 0;
    // The span cut at every crossing, in time order; neighbours differ in shade.
    std::vector<SkyBand> Bands;
};

// Searches the day centred on tonightJd (local noon to local noon, as the nautical night's
// search does) for the first downward crossing of each limit and the first upward crossing
// after it, with the planner's own Sun (planning::SunAltitude). Outside astro::InSearchDomain it
// finds no crossing and no band; the span is then the day searched.
Twilight FindTwilight(double tonightJd, double longitudeWest, double latitude);

}  // namespace planning
