#!/usr/bin/python3
"""A pyerfa/numpy peer of `orvel_night --targets`, for whole-process speed comparisons only
(never run by the tests; Debian packages python3-erfa and python3-numpy).

It works out, evening by evening, what the batch works out for each target, in the way a
numpy programmer would write it plainly: vectorised over the steps of a night, looped over the
evenings and targets.

- local midnight at the site (the evening's date plus one day at 0 h UT, plus the longitude);
- the nautical night: the Sun's altitude at every 0.0001-day step from local noon to local noon
  (the Sun's geocentric place from erfa.epv00 at noon, midnight and noon, interpolated
  quadratically, turned to the frame of date; mean sidereal time from erfa.gmst82) and its two
  crossings of -12 degrees;
- the frame of date (erfa.pnm06a at local midnight) and the target's place of date;
- on the night's own grid of 0.0001-day steps: the target's hour angle, its entry and exit
  crossings of each mount position's boundary (the restriction outline interpolated at the
  target's declination), its altitude at every step, the highest point with its airmass;
- the Moon at local midnight (erfa.moon98): its distance from the target seen from the site
  (erfa.gd2gc, erfa.gst06a) and its illuminated fraction (the Sun from erfa.epv00).

One CSV line per target and evening goes to standard output.

    python3 tools/peer_batch.py --dir data --evening 2026-1-1 --nights 365 --ra 83.82 --dec -5.39
    python3 tools/peer_batch.py --dir data --evening 2026-1-1 --nights 30 --grid 1000
"""

import argparse
import math
import os
import sys

# One thread, as orvel_night's batch: BLAS threads only contend over 3 x 3 products.
for _name in ("OPENBLAS_NUM_THREADS", "OMP_NUM_THREADS", "MKL_NUM_THREADS"):
    os.environ.setdefault(_name, "1")

import erfa  # noqa: E402
import numpy as np  # noqa: E402

LONGITUDE_WEST = 70.73755  # degrees
LATITUDE = -29.25768       # degrees
STEP = 0.0001              # days
SUN_LIMIT = -12.0          # degrees
DEG = math.pi / 180.0


def read_outline(path, reverse=False):
    """The outline's (hour angle, declination) points, degrees; a reverse file's points
    (ha, dec) stand for (ha - 180, -180 - dec), as the planner reads them."""
    points = []
    with open(path) as f:
        for line in f:
            parts = line.split()
            if len(parts) >= 2:
                ha, dec = float(parts[0]), float(parts[1])
                points.append((ha - 180, -180 - dec) if reverse else (ha, dec))
    return np.array(points)


def boundaries(outline, dec):
    """The entry (east, negative) and exit (west) hour angles of the outline at a declination:
    each half of the outline interpolated linearly; None when the declination is outside it."""
    ha, de = outline[:, 0], outline[:, 1]
    top = int(np.argmax(de))
    east_ha, east_de = ha[:top + 1], de[:top + 1]
    west_ha, west_de = ha[top:][::-1], de[top:][::-1]
    if dec < east_de[0] or dec > east_de[-1]:
        return None
    return (float(np.interp(dec, east_de, east_ha)), float(np.interp(dec, west_de, west_ha)))


def sun_of_date(jd, rbpn):
    """The Sun's geocentric unit vector on the axes of date at the dates jd (array)."""
    pvh, _ = erfa.epv00(jd, 0.0)
    sun = -pvh['p']
    sun /= np.linalg.norm(sun, axis=-1, keepdims=True)
    return sun @ rbpn.T


def altitude(ha, dec):
    """Altitude (degrees) of hour angle ha and declination dec (degrees, arrays)."""
    s = (np.sin(LATITUDE * DEG) * np.sin(dec * DEG) +
         np.cos(LATITUDE * DEG) * np.cos(dec * DEG) * np.cos(ha * DEG))
    return np.arcsin(np.clip(s, -1, 1)) / DEG


def sidereal_degrees(jd):
    return np.degrees(erfa.gmst82(jd, 0.0)) - LONGITUDE_WEST


def first_crossing(values, limit):
    """Index of the first step whose value is on the other side of limit from the step
    before, or None."""
    g = values - limit
    hit = np.nonzero(g[:-1] * g[1:] <= 0)[0]
    return int(hit[0]) + 1 if hit.size else None


def crossing_steps(ha, boundary):
    """The first step at which the hour angle (unwrapped, degrees) crosses boundary + 360 k."""
    best = None
    for k in (-1, 0, 1):
        i = first_crossing(ha, boundary + 360 * k)
        if i is not None and (best is None or i < best):
            best = i
    return best


def hours(jd):
    return "" if jd is None else "%.2f" % ((jd + 0.5) % 1.0 * 24)


def main():
    p = argparse.ArgumentParser()
    p.add_argument("--dir", default="data")
    p.add_argument("--evening", default="2026-1-1")
    p.add_argument("--nights", type=int, default=1)
    p.add_argument("--ra", type=float, default=83.820833)
    p.add_argument("--dec", type=float, default=-5.391111)
    p.add_argument("--grid", type=int, default=0, help="this many targets spread over the sky")
    a = p.parse_args()

    outlines = [read_outline(a.dir + "/orvel_pointingrestrictions_main.dat"),
                read_outline(a.dir + "/orvel_pointingrestrictions_reverse.dat", True)]
    if a.grid:
        i = np.arange(a.grid)
        targets = list(zip((i * 137.508) % 360.0, np.degrees(np.arcsin(2 * (i + 0.5) / a.grid - 1))))
    else:
        targets = [(a.ra, a.dec)]

    y, m, d = (int(x) for x in a.evening.split("-"))
    jd0, jd1 = erfa.cal2jd(y, m, d)
    day_steps = np.arange(1, 10001) * STEP
    out = sys.stdout
    out.write("evening,ra,dec,night_start,night_end,main_in,main_out,reverse_in,reverse_out,"
              "highest_ut,highest_alt,highest_airmass,moon_distance,moon_illuminated\n")
    for n in range(a.nights):
        midnight = jd0 + jd1 + n + 1 + LONGITUDE_WEST / 360.0
        rbpn = erfa.pnm06a(midnight, 0.0)

        # The night: the Sun at every step from local noon to local noon.
        ends = sun_of_date(np.array([midnight - 0.5, midnight, midnight + 0.5]), rbpn)
        t = day_steps - 0.5
        w = np.stack([2 * t * (t - 0.5), -4 * (t + 0.5) * (t - 0.5), 2 * t * (t + 0.5)], axis=1)
        sun = w @ ends
        ra_sun = np.arctan2(sun[:, 1], sun[:, 0]) / DEG
        dec_sun = np.arcsin(np.clip(sun[:, 2] / np.linalg.norm(sun, axis=1), -1, 1)) / DEG
        jd_day = midnight - 0.5 + day_steps
        alt_sun = altitude(sidereal_degrees(jd_day) - ra_sun, dec_sun)
        i0 = first_crossing(alt_sun, SUN_LIMIT)
        i1 = None if i0 is None else first_crossing(alt_sun[i0:], SUN_LIMIT)
        if i0 is None or i1 is None:
            start = end = None
        else:
            start = jd_day[i0] - STEP / 2
            end = jd_day[i0 + i1] - STEP / 2

        moon_pv = erfa.moon98(midnight, 0.0)['p']
        earth_h, _ = erfa.epv00(midnight, 0.0)
        sun_km = -earth_h['p'] * erfa.DAU / 1000.0
        moon_km = moon_pv * erfa.DAU / 1000.0
        phase = erfa.sepp(sun_km - moon_km, -moon_km)
        illuminated = 0.5 * (1 + math.cos(phase))
        # The Moon seen from the site, on J2000 axes: the site turned by the sidereal time
        # into the frame of date, then back with the frame.
        site = erfa.gd2gc(1, -LONGITUDE_WEST * DEG, LATITUDE * DEG, 2400.0) / 1000.0
        g = erfa.gst06a(midnight, 0.0, midnight, 0.0)
        site = np.array([math.cos(g) * site[0] - math.sin(g) * site[1],
                         math.sin(g) * site[0] + math.cos(g) * site[1], site[2]])
        moon_topo = moon_km - rbpn.T @ site

        if start is not None:
            jd_night = start - STEP + np.arange(1, int((end - start) / STEP) + 3) * STEP
            lst = sidereal_degrees(jd_night)
            lst = np.degrees(np.unwrap(np.radians(lst)))
        for ra, dec in targets:
            place = rbpn @ erfa.s2c(ra * DEG, dec * DEG)
            ra_d, dec_d = erfa.c2s(place)
            ra_d, dec_d = ra_d / DEG, dec_d / DEG
            fields = ["%d-%d-%d" % tuple(erfa.jd2cal(midnight - 1, 0.0)[:3]), "%.5f" % ra, "%.5f" % dec,
                      hours(start), hours(end)]
            if start is None:
                fields += [""] * 7
            else:
                ha = lst - ra_d
                ha = (ha + 180) % 360 - 180
                ha = ha[0] + np.degrees(np.unwrap(np.radians(ha - ha[0])))
                for outline in outlines:
                    b = boundaries(outline, dec_d)
                    if b is None:
                        fields += ["", ""]
                        continue
                    ins = crossing_steps(ha, b[0])
                    outs = crossing_steps(ha, b[1])
                    fields += [hours(None if ins is None else jd_night[ins] - STEP / 2),
                               hours(None if outs is None else jd_night[outs] - STEP / 2)]
                alt = altitude(ha, dec_d)
                top = int(np.argmax(alt))
                h = alt[top]
                airmass = "" if h <= 0 else "%.2f" % (1 / (math.sin(h * DEG) + 0.50572 * (h + 6.07995) ** -1.6364))
                fields += [hours(jd_night[top]), "%.2f" % h, airmass]
            fields += ["%.2f" % (erfa.sepp(moon_topo, erfa.s2c(ra * DEG, dec * DEG)) / DEG),
                       "%.3f" % illuminated]
            out.write(",".join(fields) + "\n")


if __name__ == "__main__":
    main()
