// Calendar dates, Julian dates and local mean sidereal time.
#include "astro/caltime.h"

#include <cmath>
#include <cstdint>

namespace astro {

namespace {

// A real cut toward zero to a 64-bit integer.
std::int64_t Trunc(double x) { return static_cast<std::int64_t>(x); }

// A real cut toward zero to a 32-bit integer (the calendar's intermediate counts).
std::int32_t Trunc32(double x) { return static_cast<std::int32_t>(x); }
// The whole number at or below x: the day and year counts before JD 0 stay on the calendar.
// Equal to Trunc32 for x >= 0.
std::int32_t Floor32(double x) { return static_cast<std::int32_t>(std::floor(x)); }

constexpr int FirstJulianDateYear = 1801;
constexpr int LastJulianDateYear = 2099;
constexpr double MjdOffset = 2400000.5;      // JD - MJD, days
constexpr double GregorianStartJd = 2299161;  // first (integral) JD of the Gregorian calendar
constexpr double J2000Mjd = 51544.5;          // MJD of J2000.0
constexpr double DaysPerJulianCentury = 36525.0;

}  // namespace

int Sign(double x) { return x >= 0.0 ? 1 : -1; }

double FracPositive(double x) {
    // std::trunc equals the cut to an integer wherever that is defined, and also holds for
    // |x| >= 2^63, which an integer cannot.
    double f = x - std::trunc(x);
    if (f < 0.0) f = f + 1.0;
    // A tiny negative fraction plus 1 rounds to exactly 1, which is 0 again on the circle.
    if (f >= 1.0) f = 0.0;
    return f;
}

double JulianDate(int year, int month, double day, MessageSink& messages) {
    if (year < FirstJulianDateYear || year > LastJulianDateYear) {
        messages.ShowMessage(JulianDateRangeMessage);
        return -1.0;
    }
    // s = -1 up to the end of February 1900, +1 after: 1900 is not a leap year.
    const int s = Sign(100.0 * year + month - 190002.5);
    const std::int64_t k = Trunc((month + 9) / 12.0);
    const std::int64_t a =
        Trunc(static_cast<double>(7 * (static_cast<std::int64_t>(year) + k)) / 4.0);
    const std::int64_t b = Trunc(275.0 * month / 9.0);
    return static_cast<double>(367 * static_cast<std::int64_t>(year) - a + b) + day + 1721013.5 -
           0.5 * s + 0.5;
}

void CalendarFromMjd(double mjd, int& day, int& month, int& year, double& hours) {
    const double jd = mjd + MjdOffset;
    const double Z = std::floor(jd + 0.5);
    double B;
    if (Z < GregorianStartJd) {
        B = Z + 1524.0;
    } else {
        const std::int32_t alpha = Trunc32((Z - 1867216.25) / 36524.25);
        B = Z + static_cast<double>(alpha - Trunc32(alpha / 4.0)) + 1525.0;
    }
    const std::int32_t C = Floor32((B - 122.1) / 365.25);
    const double D = static_cast<double>(Floor32(C / 4.0)) + 365.0 * C;
    const std::int32_t E = Trunc32((B - D) / 30.6001);
    day = static_cast<int>(Trunc(B - D + 0.5) - Trunc(30.6001 * E));
    month = E - 1 - 12 * Trunc32(E / 14.0);
    year = C - 4715 - Trunc32((month + 7) / 10.0);
    hours = (jd + 0.5 - Z) * 24.0;
}

double LocalSiderealTime(double mjd, double longitudeWest) {
    const double m0 = std::trunc(mjd);  // 0h UT of the day for a non-negative MJD
    const double ut = (mjd - m0) * 24.0;  // UT hours since m0 (negative for a negative MJD)
    const double t = (m0 - J2000Mjd) / DaysPerJulianCentury;
    // Greenwich mean sidereal time in hours (IAU 1982), not yet reduced.
    const double g = 6.697374558 + 1.0027379093 * ut +
                     (8640184.812866 + (0.093104 - 6.2e-6 * t) * t) * t / 3600.0;
    return 24.0 * FracPositive((g - longitudeWest / 15.0) / 24.0);
}

}  // namespace astro
