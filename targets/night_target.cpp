/*
 * Moves a target's J2000 coordinates to the place of date and joins them with the night's bounds
 * and the site's longitude. The overloads differ in where the coordinates and the frame come from,
 * and all end in AtPlace, so the result's fields are filled in one spot.
 */
#include "targets/night_target.h"

#include <cmath>

#include "astro/place_of_date.h"

namespace planning {

namespace {

// The night's target at a place already turned to the night's frame (or left as typed when it
// is not finite).
TargetNight AtPlace(const astro::PlaceOfDate& place, const NightInterval& night,
                    double longitudeWest)
{
    TargetNight target;
    target.TargetRa = place.ra;
    target.TargetDec = place.dec;
    target.NightStartJd = night.NightStartJd;
    target.NightEndJd = night.NightEndJd;
    target.SiteLongitudeWest = longitudeWest;
    return target;
}

}  // namespace

TargetNight TargetNightFor(double raJ2000, double decJ2000, double tonightJd,
                           const NightInterval& night, double longitudeWest)
{
    // One value that is not finite, the date included, skips the conversion and leaves both
    // coordinates as given.
    const bool finite =
        std::isfinite(raJ2000) && std::isfinite(decJ2000) && std::isfinite(tonightJd);
    return AtPlace(finite ? astro::J2000ToPlaceOfDate(raJ2000, decJ2000, tonightJd)
                          : astro::PlaceOfDate{raJ2000, decJ2000},
                   night, longitudeWest);
}

TargetNight TargetNightFor(const TargetEntry& entry, const astro::FrameOfDate& frame,
                           const NightInterval& night, double longitudeWest)
{
    // Only the coordinates are tested here, as the frame already stands for the date.
    const bool finite = std::isfinite(entry.TargetRa) && std::isfinite(entry.TargetDec);
    return AtPlace(finite ? astro::J2000ToPlaceOfDate(entry.TargetRa, entry.TargetDec, frame)
                          : astro::PlaceOfDate{entry.TargetRa, entry.TargetDec},
                   night, longitudeWest);
}

TargetNight TargetNightFor(const TargetEntry& entry, double tonightJd, const NightInterval& night,
                           double longitudeWest)
{
    // Validity is not asked: a refused entry's coordinates go through the same finite test.
    return TargetNightFor(entry.TargetRa, entry.TargetDec, tonightJd, night, longitudeWest);
}

}  // namespace planning
