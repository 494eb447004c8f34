/*
 * Turns a target's J2000 coordinates into its place of date, once per night, and bundles it with
 * the night's ends and site longitude for the crossing search.
 */
#include "planning/night_target.h"

#include <cmath>

#include "astro/place_of_date.h"

namespace planning {

TargetNight TargetNightFor(double raJ2000, double decJ2000, double tonightJd,
                           const NightInterval& night, double longitudeWest)
{
    TargetNight target;
    target.TargetRa = raJ2000;
    target.TargetDec = decJ2000;
    // With any non-finite input the J2000 values set above stay as they are.
    if (std::isfinite(raJ2000) && std::isfinite(decJ2000) && std::isfinite(tonightJd)) {
        const astro::PlaceOfDate place = astro::J2000ToPlaceOfDate(raJ2000, decJ2000, tonightJd);
        target.TargetRa = place.ra;
        target.TargetDec = place.dec;
    }
    // Either end may be NotSet (-999), and is passed on as such.
    target.NightStartJd = night.NightStartJd;
    target.NightEndJd = night.NightEndJd;
    target.SiteLongitudeWest = longitudeWest;
    return target;
}

TargetNight TargetNightFor(const TargetEntry& entry, double tonightJd, const NightInterval& night,
                           double longitudeWest)
{
    return TargetNightFor(entry.TargetRa, entry.TargetDec, tonightJd, night, longitudeWest);
}

}  // namespace planning
