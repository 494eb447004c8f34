// J2000 to the true equator and equinox of date through ERFA's pnm06a.
#include "astro/place_of_date.h"

#include <erfa.h>

#include <cmath>
#include <limits>

namespace astro {

namespace {

constexpr double Pi = 3.14159265358979323846;
constexpr double RadiansPerDegree = Pi / 180.0;

// The bias-precession-nutation matrix of one date, recomputed only when the date changes on
// this thread (a full IAU 2000A nutation, some tens of microseconds).
double (*MatrixAt(double jd))[3] {
    thread_local double cachedJd = std::numeric_limits<double>::quiet_NaN();
    thread_local double rbpn[3][3];
    if (jd != cachedJd) {
        eraPnm06a(jd, 0.0, rbpn);
        cachedJd = jd;
    }
    return rbpn;
}

}  // namespace

PlaceOfDate J2000ToPlaceOfDate(double raJ2000, double decJ2000, double jd)
{
    if (!std::isfinite(raJ2000) || !std::isfinite(decJ2000) || !std::isfinite(jd)) {
        const double nan = std::numeric_limits<double>::quiet_NaN();
        return {nan, nan};
    }
    double j2000[3], ofDate[3];
    eraS2c(raJ2000 * RadiansPerDegree, decJ2000 * RadiansPerDegree, j2000);
    eraRxp(MatrixAt(jd), j2000, ofDate);
    double ra, dec;
    eraC2s(ofDate, &ra, &dec);
    PlaceOfDate place;
    place.ra = eraAnp(ra) / RadiansPerDegree;
    // A right ascension a hair below a full turn can round up to 360 in degrees.
    if (place.ra >= 360.0) place.ra -= 360.0;
    place.dec = std::fmax(-90.0, std::fmin(90.0, dec / RadiansPerDegree));
    return place;
}

}  // namespace astro
