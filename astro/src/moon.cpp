// The Moon seen from the site, built on ERFA: moon98 for the geocentric Moon, pnm00b and s06 for
// the frame of date and the apparent sidereal time; the Sun for the phase from the planner's
// solar theory (epv00 in the reference form).
#include "astro/moon.h"

#include "astro/caltime.h"
#include "astro/sunlib.h"

#include <erfa.h>
#include <erfam.h>

#include <algorithm>
#include <cmath>
#include <limits>

namespace astro {

namespace {

constexpr double Pi = 3.14159265358979323846;
constexpr double RadiansPerDegree = Pi / 180.0;
constexpr double KmPerAu = ERFA_DAU / 1000.0;
constexpr double J2000Jd = 2451545.0;
constexpr double DaysPerCentury = 36525.0;

// The bias-precession-nutation matrix and the equation of the origins are taken at the middle
// of the quarter day holding the instant. Within a quarter day they move by under 0.02" (the
// fastest nutation term moves about 0.1" a day), far below what the planner can show, and a
// night's few hundred samples then cost about one full IAU 2000A nutation per quarter day
// instead of one each.
constexpr double FrameStepDays = 0.25;

// The rise and set search: altitude sampled every 10 minutes (the Moon cannot cross the
// horizon twice that fast at this latitude), then each bracketed crossing halved down to half
// a second.
constexpr double RiseSetStepDays = 10.0 / 1440.0;
constexpr double RiseSetToleranceDays = 0.5 / 86400.0;
// Ten minutes halved to half a second takes 11 halvings; the cap only guards the loop.
constexpr int MaxRiseSetHalvings = 64;

// Small vector helpers on const data (ERFA's own take non-const arrays).
double Dot(const double a[3], const double b[3]) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

// r * v, and the transpose of r times v (r a rotation: its inverse).
void Rotate(const double r[3][3], const double v[3], double out[3]) {
    for (int i = 0; i < 3; ++i) out[i] = Dot(r[i], v);
}
void RotateBack(const double r[3][3], const double v[3], double out[3]) {
    for (int i = 0; i < 3; ++i) out[i] = r[0][i] * v[0] + r[1][i] * v[1] + r[2][i] * v[2];
}

struct FrameOfDate {
    double rnpb[3][3];          // GCRS to true equator and equinox of date
    double equationOfOrigins;   // radians: apparent sidereal time = Earth rotation angle - this
};

// The frame of date for jd, recomputed only when jd leaves the quarter day of the last call on
// this thread. The result depends on jd alone, not on the calls before.
const FrameOfDate& FrameAt(double jd) {
    thread_local double cachedStep = std::numeric_limits<double>::quiet_NaN();
    thread_local FrameOfDate frame;
    const double step = std::floor(jd / FrameStepDays);
    if (step != cachedStep) {
        const double mid = (step + 0.5) * FrameStepDays;
        eraPnm00b(mid, 0.0, frame.rnpb);
        double x, y;
        eraBpn2xy(frame.rnpb, &x, &y);
        frame.equationOfOrigins = eraEors(frame.rnpb, eraS06(mid, 0.0, x, y));
        cachedStep = step;
    }
    return frame;
}

// Where the site is and which way its zenith points, on the axes of the true equator and
// equinox of date, at one instant.
struct SiteOfDate {
    double position[3];        // km from the geocentre
    double localSidereal;      // local apparent sidereal time, radians
    double sinLat, cosLat;     // of the geodetic latitude
};

SiteOfDate SiteAt(double jd, const FrameOfDate& frame, double longitudeWest, double latitude,
                  double heightMetres) {
    SiteOfDate site;
    const double lat = latitude * RadiansPerDegree;
    double terrestrial[3];  // metres, x towards Greenwich on the equator
    eraGd2gc(ERFA_WGS84, -longitudeWest * RadiansPerDegree, lat, heightMetres, terrestrial);
    const double gast = eraEra00(jd, 0.0) - frame.equationOfOrigins;
    const double c = std::cos(gast), s = std::sin(gast);
    site.position[0] = (c * terrestrial[0] - s * terrestrial[1]) / 1000.0;
    site.position[1] = (s * terrestrial[0] + c * terrestrial[1]) / 1000.0;
    site.position[2] = terrestrial[2] / 1000.0;
    site.localSidereal = gast - longitudeWest * RadiansPerDegree;
    site.sinLat = std::sin(lat);
    site.cosLat = std::cos(lat);
    return site;
}

// The geocentric Moon on GCRS axes, km.
void GeocentricMoon(double jd, double moon[3]) {
    double pv[2][3];
    eraMoon98(jd, 0.0, pv);
    for (int i = 0; i < 3; ++i) moon[i] = pv[0][i] * KmPerAu;
}

// The vector from the site to the Moon, km, on the axes of date (and the site it came from).
void TopocentricOfDate(double jd, double longitudeWest, double latitude, double heightMetres,
                       double topo[3], SiteOfDate& site, const FrameOfDate*& frame) {
    frame = &FrameAt(jd);
    double geocentric[3], ofDate[3];
    GeocentricMoon(jd, geocentric);
    Rotate(frame->rnpb, geocentric, ofDate);
    site = SiteAt(jd, *frame, longitudeWest, latitude, heightMetres);
    for (int i = 0; i < 3; ++i) topo[i] = ofDate[i] - site.position[i];
}

// Sine of the altitude of direction v (any length > 0) at the site.
double SinAltitude(const double v[3], const SiteOfDate& site) {
    const double up[3] = {site.cosLat * std::cos(site.localSidereal),
                          site.cosLat * std::sin(site.localSidereal), site.sinLat};
    return Dot(v, up) / std::sqrt(Dot(v, v));
}

double Degrees(double radians) { return radians / RadiansPerDegree; }

}  // namespace

MoonPlace MoonTopocentric(double jd, double longitudeWest, double latitude, double heightMetres) {
    double topo[3];
    SiteOfDate site;
    const FrameOfDate* frame;
    TopocentricOfDate(jd, longitudeWest, latitude, heightMetres, topo, site, frame);

    MoonPlace place;
    double ra, dec, distance;
    eraP2s(topo, &ra, &dec, &distance);
    place.raOfDate = Degrees(eraAnp(ra));
    place.decOfDate = Degrees(dec);
    place.distanceKm = distance;
    place.hourAngle = Degrees(eraAnpm(site.localSidereal - ra));
    if (place.hourAngle == -180.0) place.hourAngle = 180.0;

    double j2000[3];
    RotateBack(frame->rnpb, topo, j2000);
    eraC2s(j2000, &ra, &dec);
    place.raJ2000 = Degrees(eraAnp(ra));
    place.decJ2000 = Degrees(dec);

    // Unit vectors of the local north and east on the axes of date.
    const double cl = std::cos(site.localSidereal), sl = std::sin(site.localSidereal);
    const double north[3] = {-site.sinLat * cl, -site.sinLat * sl, site.cosLat};
    const double east[3] = {-sl, cl, 0.0};
    place.altitude = Degrees(std::asin(std::clamp(SinAltitude(topo, site), -1.0, 1.0)));
    place.azimuth = Degrees(eraAnp(std::atan2(Dot(topo, east), Dot(topo, north))));
    return place;
}

double MoonAltitude(double jd, double longitudeWest, double latitude, double heightMetres) {
    double topo[3];
    SiteOfDate site;
    const FrameOfDate* frame;
    TopocentricOfDate(jd, longitudeWest, latitude, heightMetres, topo, site, frame);
    return Degrees(std::asin(std::clamp(SinAltitude(topo, site), -1.0, 1.0)));
}

double MoonIlluminatedFraction(double jd) {
    // The Sun's apparent geocentric place of date, turned back to GCRS axes with the Moon's
    // frame: its aberration and light time (about 20") move the phase angle by far less than
    // the fraction's last digit.
    double sunRa = 0, sunDec = 0, sunAu = 0;
    ApparentSun((jd - J2000Jd) / DaysPerCentury, sunRa, sunDec, sunAu);
    const double ra = sunRa * RadiansPerDegree, dec = sunDec * RadiansPerDegree;
    const double ofDate[3] = {std::cos(dec) * std::cos(ra), std::cos(dec) * std::sin(ra),
                              std::sin(dec)};
    double sun[3];
    RotateBack(FrameAt(jd).rnpb, ofDate, sun);
    double moon[3];
    GeocentricMoon(jd, moon);
    double moonToSun[3], moonToEarth[3];
    for (int i = 0; i < 3; ++i) {
        moonToSun[i] = sun[i] * sunAu * KmPerAu - moon[i];
        moonToEarth[i] = -moon[i];
    }
    const double phaseAngle = eraSepp(moonToSun, moonToEarth);
    return 0.5 * (1.0 + std::cos(phaseAngle));
}

double MoonIlluminatedFractionFromEarth(double jd) {
    double moon[3];
    GeocentricMoon(jd, moon);
    double earthHeliocentric[2][3], earthBarycentric[2][3];
    eraEpv00(jd, 0.0, earthHeliocentric, earthBarycentric);
    double sun[3], moonToSun[3], moonToEarth[3];
    for (int i = 0; i < 3; ++i) sun[i] = -earthHeliocentric[0][i] * KmPerAu;
    eraPmp(sun, moon, moonToSun);
    eraSxp(-1.0, moon, moonToEarth);
    const double phaseAngle = eraSepp(moonToSun, moonToEarth);
    return 0.5 * (1.0 + std::cos(phaseAngle));
}

MoonDirection MoonDirectionJ2000(double jd, double longitudeWest, double latitude,
                                 double heightMetres) {
    double topo[3];
    SiteOfDate site;
    const FrameOfDate* frame;
    TopocentricOfDate(jd, longitudeWest, latitude, heightMetres, topo, site, frame);
    MoonDirection direction;
    RotateBack(frame->rnpb, topo, direction.j2000);
    return direction;
}

double MoonSeparation(const MoonDirection& moon, double raJ2000, double decJ2000) {
    double moonJ2000[3] = {moon.j2000[0], moon.j2000[1], moon.j2000[2]}, target[3];
    eraS2c(raJ2000 * RadiansPerDegree, decJ2000 * RadiansPerDegree, target);
    return Degrees(eraSepp(moonJ2000, target));
}

double MoonSeparation(double jd, double raJ2000, double decJ2000, double longitudeWest,
                      double latitude, double heightMetres) {
    return MoonSeparation(MoonDirectionJ2000(jd, longitudeWest, latitude, heightMetres), raJ2000,
                          decJ2000);
}

MoonRiseSet MoonRiseAndSet(double jd0, double jd1, double longitudeWest, double latitude,
                           double heightMetres) {
    MoonRiseSet result;
    if (!(jd1 > jd0) || !InSearchDomain(jd0) || !InSearchDomain(jd1) ||
        jd1 - jd0 > MaxRiseSetSpanDays)
        return result;
    auto isUp = [&](double jd) {
        return MoonAltitude(jd, longitudeWest, latitude, heightMetres) >= 0.0;
    };
    // Halves [lo, hi], over which the Moon goes from upAtLo to its opposite, to the crossing.
    auto crossing = [&](double lo, double hi, bool upAtLo) {
        for (int i = 0; i < MaxRiseSetHalvings && hi - lo > RiseSetToleranceDays; ++i) {
            const double mid = 0.5 * (lo + hi);
            (isUp(mid) == upAtLo ? lo : hi) = mid;
        }
        return 0.5 * (lo + hi);
    };
    const int steps = static_cast<int>(std::ceil((jd1 - jd0) / RiseSetStepDays));
    double before = jd0;
    bool upBefore = isUp(jd0);
    for (int i = 1; i <= steps && !(result.rise && result.set); ++i) {
        const double after = i == steps ? jd1 : jd0 + i * RiseSetStepDays;
        const bool upAfter = isUp(after);
        if (upAfter != upBefore) {
            std::optional<double>& slot = upAfter ? result.rise : result.set;
            if (!slot) slot = crossing(before, after, upBefore);
        }
        before = after;
        upBefore = upAfter;
    }
    return result;
}

}  // namespace astro
