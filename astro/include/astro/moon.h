// The Moon seen from the site: topocentric place, altitude, illuminated fraction, distance to a
// target, and the times it rises and sets.
//
// The geocentric Moon comes from ERFA's moon98 series (GCRS, i.e. J2000 axes to 0.02"). It is
// turned to the true equator and equinox of date with the IAU 2000B bias-precession-nutation
// matrix, and the Earth is turned under it by the apparent sidereal time taken from the same
// matrix (Earth rotation angle minus the equation of the origins), so the hour angle belongs to
// the same frame as the right ascension. Matrix and equation of the origins are evaluated once
// per quarter day (they move under 0.02" in that time). The parallax uses the site's place on
// the WGS84 ellipsoid; polar motion, diurnal aberration and refraction are left out. A Julian
// date is used unchanged as TT and as UT1, as everywhere in this library.
#pragma once

#include <optional>

#include "astro/horizon.h"

namespace astro {

// The Moon's place seen from the site at one instant. Angles in degrees.
struct MoonPlace {
    double raOfDate;     // topocentric right ascension, true equator and equinox of date [0, 360)
    double decOfDate;    // topocentric declination, true equator of date [-90, 90]
    double raJ2000;      // topocentric right ascension on J2000 (GCRS) axes [0, 360)
    double decJ2000;     // topocentric declination on J2000 (GCRS) axes [-90, 90]
    double hourAngle;    // local apparent hour angle, positive west (-180, 180]
    double azimuth;      // from north through east [0, 360)
    double altitude;     // of the centre above the geometric horizon, no refraction [-90, 90]
    double distanceKm;   // geometric, site to the Moon's centre, km (about 350000 to 410000)
};

// Every function takes finite arguments; the series are meant for a few centuries around J2000.

// The Moon's topocentric place at Julian date jd, for a site at longitudeWest (degrees, positive
// west), geodetic latitude (degrees) and height above the ellipsoid (metres).
MoonPlace MoonTopocentric(double jd, double longitudeWest = SiteLongitudeWest,
                          double latitude = SiteLatitude, double heightMetres = SiteHeight);

// Topocentric altitude of the Moon's centre in degrees [-90, 90] at jd (no refraction): the
// cheap call for plotting a night, a few microseconds each.
double MoonAltitude(double jd, double longitudeWest = SiteLongitudeWest,
                    double latitude = SiteLatitude, double heightMetres = SiteHeight);

// Illuminated fraction of the Moon's disc [0, 1] at jd, from the geocentric phase angle
// (Sun-Moon-Earth angle): 0 at new Moon, 1 at full Moon. The Sun is the planner's own apparent
// Sun (astro/sunlib.h), a few microseconds; within 0.0001 of the definition below.
double MoonIlluminatedFraction(double jd);
// The definition: the Sun from ERFA's Earth ephemeris (epv00, some tens of microseconds).
double MoonIlluminatedFractionFromEarth(double jd);

// Angular distance in degrees [0, 180] between the Moon seen from the site at jd and a target
// at J2000 right ascension and declination (degrees). Both are compared on J2000 (GCRS) axes:
// the target's catalogue place against the Moon's topocentric direction; the target's annual
// aberration (up to 20") is left out.
double MoonSeparation(double jd, double raJ2000, double decJ2000,
                      double longitudeWest = SiteLongitudeWest, double latitude = SiteLatitude,
                      double heightMetres = SiteHeight);

// The same in two steps, for many targets at one instant: the Moon's topocentric direction on
// J2000 (GCRS) axes (a vector, km), then its distance from each target; the same numbers.
struct MoonDirection {
    double j2000[3];
};
MoonDirection MoonDirectionJ2000(double jd, double longitudeWest = SiteLongitudeWest,
                                 double latitude = SiteLatitude,
                                 double heightMetres = SiteHeight);
double MoonSeparation(const MoonDirection& moon, double raJ2000, double decJ2000);

// The first rise and the first set of the Moon's centre (topocentric altitude crossing 0
// degrees upward for a rise, downward for a set; no refraction) in [jd0, jd1], as Julian dates
// good to about a second. Either is empty when it does not happen in the span, both when
// jd1 <= jd0, when either end lies outside InSearchDomain, or when the span is longer than
// MaxRiseSetSpanDays. The work grows with the span, which is meant to be a night or a few days.
inline constexpr double MaxRiseSetSpanDays = 400;
struct MoonRiseSet {
    std::optional<double> rise;
    std::optional<double> set;
};
MoonRiseSet MoonRiseAndSet(double jd0, double jd1, double longitudeWest = SiteLongitudeWest,
                           double latitude = SiteLatitude, double heightMetres = SiteHeight);

}  // namespace astro
