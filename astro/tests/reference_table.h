// Independent reference values of the Julian date, the Sun's apparent place and sidereal time
// (see tools/make_reference_table.py for how they were made).
#pragma once

#include <array>

namespace astro_test {

struct ReferenceInstant {
    int year, month, day, hour;  // calendar date (Gregorian) and UT hour of the instant
    double jd;                   // its Julian date, used as TT and as UT1 alike
    double ra;                   // Sun's apparent right ascension, degrees [0, 360), true equinox of date
    double dec;                  // Sun's apparent declination, degrees
    double gmst;                 // Greenwich mean sidereal time, hours [0, 24) (IAU 1982)
};

extern const std::array<ReferenceInstant, 15> ReferenceInstants;

}  // namespace astro_test
