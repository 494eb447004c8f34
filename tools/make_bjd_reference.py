#!/usr/bin/python3
"""Writes astro/tests/bjd_reference_table.cpp: instants given in BJD_TDB with their UTC Julian
dates at La Silla, for the astro library's tests.

Made with astropy (Debian package python3-astropy, offline: no IERS download), run once:

    /usr/bin/python3 tools/make_bjd_reference.py > astro/tests/bjd_reference_table.cpp

astropy gives the other direction, Time.light_travel_time(kind='barycentric'), which goes from
an instant at the site to the barycentre; the UTC of a BJD_TDB is found by correcting a guess
until the site's instant plus its light-time lands on the BJD to well below a microsecond.
astropy includes the site's offset from the geocentre (up to 0.021 s), which the planner
leaves out. Past the leap-second table's end astropy keeps the last count, as the planner does.
"""

import warnings

import numpy as np
from astropy.utils import iers

iers.conf.auto_download = False
iers.conf.auto_max_age = None

import astropy.units as u  # noqa: E402
from astropy.coordinates import EarthLocation, SkyCoord  # noqa: E402
from astropy.time import Time  # noqa: E402

SITE = EarthLocation.from_geodetic(lon=-70.73755 * u.deg, lat=-29.25768 * u.deg,
                                   height=2400 * u.m)

# Directions (name, J2000 RA and Dec in degrees): the ecliptic's poles, where the delay hardly
# changes over the year, points on the ecliptic, where it swings by the whole 8.3 minutes, and
# a southern target in between.
OBLIQUITY = 23.4392911
TARGETS = [
    ("north ecliptic pole", 270.0, 90.0 - OBLIQUITY),
    ("south ecliptic pole", 90.0, -(90.0 - OBLIQUITY)),
    ("ecliptic at 0h", 0.0, 0.0),
    ("ecliptic at 6h", 90.0, OBLIQUITY),
    ("ecliptic at 12h", 180.0, 0.0),
    ("ecliptic at 18h", 270.0, -OBLIQUITY),
    ("southern target", 329.8, -44.6),
]

# BJD_TDB instants over 1990-2090 at various hours and seasons (a leap second's day among them:
# 2016-12-31).
EPOCHS = [
    2447893.3,    # 1990-01-01
    2449170.71,   # 1993-07-01
    2450450.12,   # 1996-12-31
    2451545.0,    # J2000
    2453371.9,    # 2004-12-31
    2455197.55,   # 2010-01-01
    2457754.49,   # 2016-12-31 late in the day
    2459215.25,   # 2021-01-01
    2461391.68,   # 2026-12-17
    2465000.4,    # 2036-11-21
    2470000.83,   # 2050-08-02
    2478406.2,    # 2073-08-01
    2484200.61,   # 2089-06-25
]


def utc_of_bjd(bjd, target):
    utc = Time(bjd, format='jd', scale='utc')
    for _ in range(10):
        ltt = utc.light_travel_time(target, kind='barycentric', location=SITE)
        arrived = (utc.tdb + ltt)
        residual = (bjd - arrived.jd1) - arrived.jd2
        utc = Time(utc.jd1, utc.jd2 + residual, format='jd', scale='utc')
        if abs(residual) * 86400 < 1e-7:
            break
    return utc.jd1 + utc.jd2


def main():
    rows = []
    for i, bjd in enumerate(EPOCHS):
        for k in (i % len(TARGETS), (i + 3) % len(TARGETS)):
            name, ra, dec = TARGETS[k]
            target = SkyCoord(ra=ra * u.deg, dec=dec * u.deg, frame='icrs')
            with warnings.catch_warnings():
                warnings.simplefilter('ignore')  # "dubious year" past the leap-second table
                rows.append((name, ra, dec, bjd, utc_of_bjd(bjd, target)))

    print("// Instants in BJD_TDB and their UTC Julian dates at La Silla, written by")
    print("// tools/make_bjd_reference.py with astropy (python3-astropy, no IERS download):")
    print("// light_travel_time(kind='barycentric') from the site, inverted by iteration.")
    print('#include "bjd_reference_table.h"')
    print()
    print("namespace astro_test {")
    print()
    print("const std::array<BjdReference, %d> BjdReferences{{" % len(rows))
    for name, ra, dec, bjd, utc in rows:
        print('    {"%s", %.7f, %.7f, %.6f, %.10f},' % (name, ra, dec, bjd, utc))
    print("}};")
    print()
    print("}  // namespace astro_test")


if __name__ == '__main__':
    main()
