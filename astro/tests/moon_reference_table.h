// Independent reference values of the Moon seen from the site (see tools/make_moon_reference.py
// for how they were made and under which conventions).
#pragma once

#include <array>

namespace astro_test {

struct MoonReferenceInstant {
    int year, month, day, hour;  // calendar date (Gregorian) and UT hour of the instant
    double jd;                   // its Julian date, used as TT and as UT1 alike
    double altitude;             // topocentric altitude of the centre, degrees, no refraction
    double azimuth;              // from north through east, degrees [0, 360)
    double raOfDate, decOfDate;  // topocentric, true equator and equinox of date, degrees
    double raJ2000, decJ2000;    // topocentric, J2000 (GCRS) axes, degrees
    double distanceKm;           // from the site to the Moon's centre
    double illuminated;          // geocentric illuminated fraction [0, 1]
    double targetRa, targetDec;  // a J2000 target, degrees
    double separation;           // Moon (topocentric, J2000 axes) to the target, degrees
};

// One span searched for the Moon's first rise and first set; 0 stands for none in the span.
struct MoonReferenceRiseSet {
    double jd0, jd1;
    double rise, set;
};

extern const std::array<MoonReferenceInstant, 45> MoonReferenceInstants;
extern const std::array<MoonReferenceRiseSet, 30> MoonReferenceRiseSets;

}  // namespace astro_test
