// J2000 to the true equator and equinox of date through ERFA's pnm00b (IAU 2000B nutation);
// pnm06a stays as the reference it is checked against.
#include "astro/place_of_date.h"

#include <erfa.h>

#include <cmath>
#include <limits>

namespace astro {

namespace {

constexpr double Pi = 3.14159265358979323846;
constexpr double RadiansPerDegree = Pi / 180.0;

// The bias-precession-nutation matrix of one date, recomputed only when the date changes on
// this thread (IAU 2000B nutation, a few microseconds).
double (*MatrixAt(double jd))[3] {
    thread_local double cachedJd = std::numeric_limits<double>::quiet_NaN();
    thread_local double rbpn[3][3];
    if (jd != cachedJd) {
        eraPnm00b(jd, 0.0, rbpn);
        cachedJd = jd;
    }
    return rbpn;
}

}  // namespace

namespace {

PlaceOfDate Rotate(double raJ2000, double decJ2000, double (*matrix)[3])
{
    double j2000[3], ofDate[3];
    eraS2c(raJ2000 * RadiansPerDegree, decJ2000 * RadiansPerDegree, j2000);
    eraRxp(matrix, j2000, ofDate);
    double ra, dec;
    eraC2s(ofDate, &ra, &dec);
    PlaceOfDate place;
    place.ra = eraAnp(ra) / RadiansPerDegree;
    // A right ascension a hair below a full turn can round up to 360 in degrees.
    if (place.ra >= 360.0) place.ra -= 360.0;
    place.dec = std::fmax(-90.0, std::fmin(90.0, dec / RadiansPerDegree));
    return place;
}

bool Finite(double a, double b, double c)
{
    return std::isfinite(a) && std::isfinite(b) && std::isfinite(c);
}

PlaceOfDate NotAPlace()
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    return {nan, nan};
}

}  // namespace

FrameOfDate FrameOfDateAt(double jd)
{
    FrameOfDate frame;
    eraPnm00b(jd, 0.0, frame.Rbpn);
    return frame;
}

FrameOfDate FrameOfDateIau2006At(double jd)
{
    FrameOfDate frame;
    eraPnm06a(jd, 0.0, frame.Rbpn);
    return frame;
}

PlaceOfDate J2000ToPlaceOfDate(double raJ2000, double decJ2000, const FrameOfDate& frame)
{
    if (!Finite(raJ2000, decJ2000, 0.0)) return NotAPlace();
    FrameOfDate copy = frame;  // ERFA takes a non-const matrix
    return Rotate(raJ2000, decJ2000, copy.Rbpn);
}

PlaceOfDate J2000ToPlaceOfDate(double raJ2000, double decJ2000, double jd)
{
    if (!Finite(raJ2000, decJ2000, jd)) return NotAPlace();
    return Rotate(raJ2000, decJ2000, MatrixAt(jd));
}

}  // namespace astro
