#!/usr/bin/python3
"""Writes astro/tests/reference_table.cpp: independent reference values of the Sun's apparent
place of date and of Greenwich mean sidereal time, for the astro library's tests.

Made with the ERFA library through its Python bindings (Debian package python3-erfa), run once:

    /usr/bin/python3 tools/make_reference_table.py > astro/tests/reference_table.cpp

Conventions, the same as the library's: each instant is one Julian date used unchanged both as
TT (for the Sun) and as UT1 (for sidereal time); no time-scale correction is made.

Sun: geocentric apparent right ascension and declination referred to the true equator and
equinox of date. The Earth's barycentric position and velocity at t come from epv00; the Sun's
barycentric position is taken at t - tau, tau the light time iterated to convergence; the
direction is corrected for annual aberration (ab, with the Earth's barycentric velocity) and
rotated by the bias-precession-nutation matrix pnm06a (IAU 2006/2000A, equinox based) into the
true equator and equinox of date.

GMST: gmst82, the IAU 1982 model, in hours.
Julian dates: cal2jd of each calendar date plus the UT hour.
"""

import math

import erfa
import numpy as np

# Instants between 1801 and 2099 (year, month, day, hour UT); hours are multiples of 3 so that
# each Julian date is exact in binary. Some fall before MJD 0 (17 November 1858).
INSTANTS = [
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


def sun_apparent(jd1, jd2):
    """Apparent RA and Dec of the Sun (degrees), true equator and equinox of date."""
    _, pvb_earth = erfa.epv00(jd1, jd2)
    earth_p = np.array(pvb_earth['p'])
    earth_v = np.array(pvb_earth['v'])
    tau = 0.0
    for _ in range(5):
        pvh, pvb = erfa.epv00(jd1, jd2 - tau)
        sun_b = np.array(pvb['p']) - np.array(pvh['p'])  # Sun's barycentric position at t - tau
        p = sun_b - earth_p
        tau = np.linalg.norm(p) / erfa.DC
    dist = np.linalg.norm(p)
    v = earth_v / erfa.DC
    bm1 = math.sqrt(1.0 - float(v @ v))
    ppr = erfa.ab(p / dist, v, dist, bm1)
    rbpn = erfa.pnm06a(jd1, jd2)
    q = rbpn @ ppr
    ra, dec = erfa.c2s(q)
    return math.degrees(erfa.anp(ra)), math.degrees(dec)


def main():
    print("// Reference values for the astro library's tests, written by tools/make_reference_table.py")
    print("// with the ERFA library (python3-erfa): the Julian date of each instant (cal2jd), the Sun's")
    print("// geocentric apparent right ascension and declination, true equator and equinox of date")
    print("// (epv00 with light time, ab, pnm06a), and Greenwich mean sidereal time of the IAU 1982")
    print("// model (gmst82). Each JD is used unchanged as TT and as UT1, as the library does (no")
    print("// time-scale correction).")
    print('#include "reference_table.h"')
    print()
    print("namespace astro_test {")
    print()
    print("const std::array<ReferenceInstant, %d> ReferenceInstants{{" % len(INSTANTS))
    for (y, m, d, h) in INSTANTS:
        jd0, mjd = erfa.cal2jd(y, m, d)
        mjd = mjd + h / 24.0
        jd = jd0 + mjd
        ra, dec = sun_apparent(jd0, mjd)
        gmst = math.degrees(erfa.gmst82(jd0, mjd)) / 15.0
        print('    {%d, %d, %d, %d, %.4f, %.9f, %.9f, %.12f},' % (y, m, d, h, jd, ra, dec, gmst))
    print("}};")
    print()
    print("}  // namespace astro_test")


if __name__ == "__main__":
    main()
