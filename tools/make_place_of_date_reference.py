#!/usr/bin/python3
"""Writes astro/tests/place_of_date_reference_table.cpp: reference places of date of J2000
targets, for the astro library's tests.

Made with astropy (Debian package python3-astropy, offline: no IERS download), run once:

    /usr/bin/python3 tools/make_place_of_date_reference.py \
        > astro/tests/place_of_date_reference_table.cpp

Each target is a fixed direction on J2000 axes: a geocentric GCRS position at the instant,
transformed to TETE (true equator and equinox of date) at the same instant. Both frames are
geocentric, so the transformation is the bias-precession-nutation rotation alone (no aberration,
no proper motion, no parallax), which is what the planner applies.

Conventions, the same as the library's: each Julian date is used unchanged as TT.
"""

import warnings

from astropy.utils import iers

iers.conf.auto_download = False

import astropy.units as u  # noqa: E402
from astropy.coordinates import GCRS, TETE, SkyCoord  # noqa: E402
from astropy.time import Time  # noqa: E402

# Targets (name, J2000 RA and Dec in degrees): the sky's quadrants, both equatorial poles' sides,
# the zero of right ascension and a target 1 degree and 1 arcminute from the south pole, which
# precession carries across -89 degrees.
TARGETS = [
    ("Orion nebula", 83.820833, -5.391111),
    ("Eta Carinae", 161.265, -59.684444),
    ("Sgr A*", 266.416667, -29.007778),
    ("Vega", 279.234735, 38.783689),
    ("RA zero", 0.0, 0.0),
    ("Polaris side", 37.954561, 88.0),
    ("RA below 360", 359.999, -45.0),
    ("pole-near", 0.0, -(88.0 + 59.0 / 60.0)),
    ("pole-near opposite", 180.0, -(88.0 + 59.0 / 60.0)),
]

# Julian dates of local midnight at the site (about 04:43 UT) over the planner's years.
EPOCHS = [
    2378496.6966,  # 1801-01-01
    2415021.6966,  # 1900-01-01
    2451545.1966,  # 2000-01-01
    2461391.1966,  # 2026-12-17
    2478406.1966,  # 2073-08-01
    2488069.1966,  # 2099-12-31
]


def place_of_date(ra, dec, jd):
    t = Time(jd, format='jd', scale='tt')
    with warnings.catch_warnings():
        warnings.simplefilter('ignore')  # "dubious year" outside the leap-second table
        c = SkyCoord(ra=ra * u.deg, dec=dec * u.deg, frame=GCRS(obstime=t))
        d = c.transform_to(TETE(obstime=t))
    return d.ra.wrap_at(360 * u.deg).deg, d.dec.deg


def main():
    print("// Reference places of date, written by tools/make_place_of_date_reference.py with")
    print("// astropy (python3-astropy, no IERS download): J2000 directions (GCRS) turned to the")
    print("// true equator and equinox of date (TETE) at the same instant, each JD used as TT.")
    print('#include "place_of_date_reference_table.h"')
    print()
    print("namespace astro_test {")
    print()
    n = len(TARGETS) * len(EPOCHS)
    print("const std::array<PlaceOfDateReference, %d> PlaceOfDateReferences{{" % n)
    for jd in EPOCHS:
        for name, ra, dec in TARGETS:
            ra_d, dec_d = place_of_date(ra, dec, jd)
            print('    {"%s", %.6f, %.9f, %.4f, %.9f, %.9f},' % (name, ra, dec, jd, ra_d, dec_d))
    print("}};")
    print()
    print("}  // namespace astro_test")


if __name__ == '__main__':
    main()
