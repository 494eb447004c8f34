#!/usr/bin/python3
"""Writes astro/tests/moon_reference_table.cpp: independent reference values of the Moon seen
from the site, for the astro library's tests.

Made with astropy (Debian package python3-astropy, offline: no IERS download), run once:

    /usr/bin/python3 tools/make_moon_reference.py > astro/tests/moon_reference_table.cpp

The geocentric Moon is astropy's builtin ephemeris (get_body); everything after it - the frame
of date, the Earth's rotation, the parallax, the horizontal frame, the Sun, the phase angle and
the horizon crossings - is astropy's own code, none of it shared with the library's route.

Conventions, the same as the library's:
- Each instant is one Julian date of UT1, and TT = UT1 + delta T with delta T from the
  polynomials of Espenak & Meeus (2006), as the library takes it: the astropy Time is made on
  the TT scale and given the UT1-UTC offset that makes its UT1 the Julian date.
- The site: longitude 70.73755 deg west, geodetic latitude -29.25768 deg, height 2400 m above
  the WGS84 ellipsoid.
- No refraction (AltAz with pressure 0); altitudes are of the Moon's centre above the
  geometric horizon (the plane normal to the ellipsoid's vertical).
- Polar motion is what astropy's bundled table gives (zero outside it), under 0.5 arcsecond.
- Topocentric right ascension and declination of date: the TETE frame (true equator and
  equinox of date) with the site as origin. On J2000 axes: GCRS with the site as origin.
- Illuminated fraction: (1 + cos i) / 2, i the geocentric phase angle, the angle at the Moon
  between the directions to the Sun and to the Earth (both bodies from get_body, geocentric).
- Separation: the angle between the Moon's topocentric GCRS direction and the target's J2000
  right ascension and declination taken as they are (no aberration of the target).
- Rise and set: in each span, the first upward and the first downward crossing of altitude 0
  by the centre, from the altitude on a one-minute grid, interpolated linearly between the two
  grid points around the crossing (good to well under a second); 0 when there is none.
"""

import warnings

import numpy as np
from astropy.utils import iers

iers.conf.auto_download = False

import astropy.units as u  # noqa: E402
from astropy.coordinates import GCRS, TETE, AltAz, EarthLocation, get_body  # noqa: E402
from astropy.time import Time  # noqa: E402

SITE_LONGITUDE_WEST = 70.73755
SITE_LATITUDE = -29.25768
SITE_HEIGHT_M = 2400.0

SITE = EarthLocation.from_geodetic(lon=-SITE_LONGITUDE_WEST * u.deg, lat=SITE_LATITUDE * u.deg,
                                   height=SITE_HEIGHT_M * u.m)

# Instants between 1801 and 2099 (year, month, day, hour UT); hours are multiples of 3 so that
# each Julian date is exact in binary.
SPREAD = [
    (1801, 1, 1, 0),
    (1815, 6, 18, 12),
    (1833, 11, 13, 3),
    (1858, 11, 16, 21),
    (1880, 3, 20, 6),
    (1900, 2, 28, 18),
    (1927, 6, 29, 6),
    (1955, 9, 23, 15),
    (1980, 12, 21, 9),
    (2000, 1, 1, 12),
    (2006, 7, 4, 0),
    (2024, 6, 20, 21),
    (2045, 8, 12, 18),
    (2071, 10, 5, 3),
    (2099, 12, 31, 21),
]
# A full lunation: one instant a day through January 2026, the hour stepping by 3 hours a day
# so that the Moon is seen high, low and below the horizon.
LUNATION = [(2026, 1, 1 + n, (3 * n) % 24) for n in range(30)]

# Targets (J2000 RA, Dec in degrees), taken in turn by the instants.
TARGETS = [
    (83.822, -5.391),
    (201.298, -11.161),
    (279.235, 38.784),
    (95.988, -52.696),
    (0.0, 0.0),
    (266.417, -29.008),
    (10.685, 41.269),
]

# Rise and set spans: one day each from 16h UT (about local noon) through January 2026.
RISE_SET_SPAN_START_HOUR = 16
RISE_SET_DAYS = 30
GRID_MINUTES = 1


def delta_t(jd):
    """TT - UT in seconds: the polynomials of Espenak & Meeus (2006), as the library takes them
    (the decimal year 2000 + (jd - J2000) / 365.25)."""
    y = 2000.0 + (np.asarray(jd, dtype=float) - 2451545.0) / 365.25

    def piece(y):
        if y < 1800:
            return -20 + 32 * ((y - 1820) / 100) ** 2
        if y < 1860:
            t = y - 1800
            return (13.72 - 0.332447 * t + 0.0068612 * t**2 + 0.0041116 * t**3
                    - 0.00037436 * t**4 + 0.0000121272 * t**5 - 0.0000001699 * t**6
                    + 0.000000000875 * t**7)
        if y < 1900:
            t = y - 1860
            return (7.62 + 0.5737 * t - 0.251754 * t**2 + 0.01680668 * t**3
                    - 0.0004473624 * t**4 + t**5 / 233174)
        if y < 1920:
            t = y - 1900
            return -2.79 + 1.494119 * t - 0.0598939 * t**2 + 0.0061966 * t**3 - 0.000197 * t**4
        if y < 1941:
            t = y - 1920
            return 21.20 + 0.84493 * t - 0.076100 * t**2 + 0.0020936 * t**3
        if y < 1961:
            t = y - 1950
            return 29.07 + 0.407 * t - t**2 / 233 + t**3 / 2547
        if y < 1986:
            t = y - 1975
            return 45.45 + 1.067 * t - t**2 / 260 - t**3 / 718
        if y < 2005:
            t = y - 2000
            return (63.86 + 0.3345 * t - 0.060374 * t**2 + 0.0017275 * t**3
                    + 0.000651814 * t**4 + 0.00002373599 * t**5)
        if y < 2050:
            t = y - 2000
            return 62.92 + 0.32217 * t + 0.005589 * t**2
        if y < 2150:
            return -20 + 32 * ((y - 1820) / 100) ** 2 - 0.5628 * (2150 - y)
        return -20 + 32 * ((y - 1820) / 100) ** 2

    return np.vectorize(piece)(y)


def site_time(jd):
    """A Time whose UT1 is the Julian date jd and whose TT is jd + delta_t(jd) (scalar or array
    of JDs)."""
    t = Time(np.asarray(jd) + delta_t(jd) / 86400.0, format='jd', scale='tt')
    with warnings.catch_warnings():
        warnings.simplefilter('ignore')  # "dubious year" for UTC before 1960 and after today
        utc = t.utc
        t.delta_ut1_utc = ((jd - utc.jd1) - utc.jd2) * 86400.0
        assert np.all(np.abs((t.ut1.jd1 - jd) + t.ut1.jd2) * 86400.0 < 1e-4)
    return t


def altaz(t):
    return AltAz(obstime=t, location=SITE, pressure=0 * u.hPa)


def julian_date(y, m, d, h):
    return Time('%04d-%02d-%02d' % (y, m, d), scale='tt').jd + h / 24.0


def illuminated_fraction(t):
    moon = get_body('moon', t).cartesian.xyz.to_value(u.km)
    sun = get_body('sun', t).cartesian.xyz.to_value(u.km)
    to_sun = sun - moon
    to_earth = -moon
    cos_i = np.dot(to_sun, to_earth) / (np.linalg.norm(to_sun) * np.linalg.norm(to_earth))
    return 0.5 * (1.0 + cos_i)


def angular_distance(ra1, dec1, ra2, dec2):
    """Degrees between two directions given in degrees (Vincenty's formula)."""
    ra1, dec1, ra2, dec2 = np.radians([ra1, dec1, ra2, dec2])
    d = ra2 - ra1
    num = np.hypot(np.cos(dec2) * np.sin(d),
                   np.cos(dec1) * np.sin(dec2) - np.sin(dec1) * np.cos(dec2) * np.cos(d))
    den = np.sin(dec1) * np.sin(dec2) + np.cos(dec1) * np.cos(dec2) * np.cos(d)
    return np.degrees(np.arctan2(num, den))


def instant_row(index, y, m, d, h):
    jd = julian_date(y, m, d, h)
    with warnings.catch_warnings():
        warnings.simplefilter('ignore')
        t = site_time(jd)
        moon = get_body('moon', t)  # geocentric GCRS
        horizontal = moon.transform_to(altaz(t))
        of_date = moon.transform_to(TETE(obstime=t, location=SITE))
        topo_gcrs = get_body('moon', t, location=SITE)  # GCRS with the site as origin
        k = illuminated_fraction(t)
    target_ra, target_dec = TARGETS[index % len(TARGETS)]
    sep = angular_distance(topo_gcrs.ra.deg, topo_gcrs.dec.deg, target_ra, target_dec)
    return ('    {%d, %d, %d, %d, %.4f, %.6f, %.6f, %.6f, %.6f,\n'
            '     %.6f, %.6f, %.1f, %.5f, %.3f, %.3f, %.6f},' % (
                y, m, d, h, jd, horizontal.alt.deg, horizontal.az.deg,
                of_date.ra.wrap_at(360 * u.deg).deg, of_date.dec.deg,
                topo_gcrs.ra.wrap_at(360 * u.deg).deg, topo_gcrs.dec.deg,
                horizontal.distance.to_value(u.km), k, target_ra, target_dec, sep))


def first_crossings(jd0, jds, alt):
    """The first upward and the first downward zero crossing of alt(jds), 0 when none."""
    rise = set_ = 0.0
    up = alt >= 0.0
    for i in range(1, len(jds)):
        if up[i] == up[i - 1]:
            continue
        f = alt[i - 1] / (alt[i - 1] - alt[i])
        jd = jds[i - 1] + f * (jds[i] - jds[i - 1])
        if up[i] and rise == 0.0:
            rise = jd
        if not up[i] and set_ == 0.0:
            set_ = jd
    return rise, set_


def rise_set_row(day):
    jd0 = julian_date(2026, 1, 1 + day, RISE_SET_SPAN_START_HOUR)
    n = 24 * 60 // GRID_MINUTES
    jds = jd0 + np.arange(n + 1) * (GRID_MINUTES / 1440.0)
    with warnings.catch_warnings():
        warnings.simplefilter('ignore')
        t = site_time(jds)
        alt = get_body('moon', t).transform_to(altaz(t)).alt.deg
    rise, set_ = first_crossings(jd0, jds, alt)
    return '    {%.7f, %.7f, %.7f, %.7f},' % (jd0, jd0 + 1.0, rise, set_)


def main():
    instants = SPREAD + LUNATION
    print("// Reference values for the Moon tests, written by tools/make_moon_reference.py with")
    print("// astropy (python3-astropy, builtin ephemeris, no IERS download): the Moon's")
    print("// topocentric altitude and azimuth (no refraction), right ascension and declination")
    print("// of date (TETE) and on J2000 axes (GCRS), distance, geocentric illuminated fraction,")
    print("// the separation from a J2000 target, and the first rise and set in day-long spans.")
    print("// Each JD is UT1, with TT = UT1 + delta T (Espenak & Meeus 2006, as the library takes")
    print("// it); the site: 70.73755 W, -29.25768, 2400 m.")
    print('#include "moon_reference_table.h"')
    print()
    print("namespace astro_test {")
    print()
    print("const std::array<MoonReferenceInstant, %d> MoonReferenceInstants{{" % len(instants))
    for i, (y, m, d, h) in enumerate(instants):
        print(instant_row(i, y, m, d, h))
    print("}};")
    print()
    print("const std::array<MoonReferenceRiseSet, %d> MoonReferenceRiseSets{{" % RISE_SET_DAYS)
    for day in range(RISE_SET_DAYS):
        print(rise_set_row(day))
    print("}};")
    print()
    print("}  // namespace astro_test")


if __name__ == "__main__":
    main()
