/*
 * Estimates the difference TT minus UT in seconds from a Julian date, and adds it to that date to
 * carry UT to TT. The date becomes a decimal year, which picks one fitted polynomial or the
 * long-term parabola. Nothing is stored between calls.
 */
#include "astro/delta_t.h"

namespace astro {

namespace {

constexpr double J2000 = 2451545.0;
constexpr double DaysPerYear = 365.25;
constexpr double SecondsPerDay = 86400.0;

// The long-term parabola, outside the years fitted piece by piece.
double LongTerm(double y)
{
    const double u = (y - 1820.0) / 100.0;
    return -20.0 + 32.0 * u * u;
}

}  // namespace

double DeltaTSeconds(double jdUt)
{
    const double y = 2000.0 + (jdUt - J2000) / DaysPerYear;
    // Each test gives only an upper bound and relies on the earlier ones having returned, so the
    // order must stay ascending.
    if (y < 1800.0) return LongTerm(y);
    if (y < 1860.0) {
        const double t = y - 1800.0;
        return 13.72 + t * (-0.332447 + t * (0.0068612 + t * (0.0041116 + t * (-0.00037436 +
               t * (0.0000121272 + t * (-0.0000001699 + t * 0.000000000875))))));
    }
    if (y < 1900.0) {
        const double t = y - 1860.0;
        return 7.62 + t * (0.5737 + t * (-0.251754 + t * (0.01680668 + t * (-0.0004473624 +
               t / 233174.0))));
    }
    if (y < 1920.0) {
        const double t = y - 1900.0;
        return -2.79 + t * (1.494119 + t * (-0.0598939 + t * (0.0061966 + t * -0.000197)));
    }
    if (y < 1941.0) {
        const double t = y - 1920.0;
        return 21.20 + t * (0.84493 + t * (-0.076100 + t * 0.0020936));
    }
    if (y < 1961.0) {
        // The origin lies inside the span, so t runs from -9 to 11.
        const double t = y - 1950.0;
        return 29.07 + t * (0.407 + t * (-1.0 / 233.0 + t / 2547.0));
    }
    if (y < 1986.0) {
        const double t = y - 1975.0;
        return 45.45 + t * (1.067 + t * (-1.0 / 260.0 - t / 718.0));
    }
    if (y < 2005.0) {
        const double t = y - 2000.0;
        return 63.86 + t * (0.3345 + t * (-0.060374 + t * (0.0017275 + t * (0.000651814 +
               t * 0.00002373599))));
    }
    if (y < 2050.0) {
        const double t = y - 2000.0;
        return 62.92 + t * (0.32217 + t * 0.005589);
    }
    // The linear term fades to zero at 2150, where the parabola takes over; at 2050 it gives
    // 149.28 - 56.28 = 93.00, meeting the quadratic above.
    if (y < 2150.0) return LongTerm(y) - 0.5628 * (2150.0 - y);
    return LongTerm(y);
}

double TerrestrialJd(double jdUt)
{
    // Seconds become days: at J2000, 63.86 s adds about 0.000739.
    return jdUt + DeltaTSeconds(jdUt) / SecondsPerDay;
}

}  // namespace astro
