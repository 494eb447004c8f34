// Barycentric Julian dates (BJD_TDB) of the time-critical events and the site's UT.
//
// A periodic event's ephemeris counts in BJD_TDB: the instant at which the light of the event
// would reach the solar system's barycentre, on the TDB scale. The planner counts in UT (UTC, as
// the site's clock gives it). Between the two stand:
// - the Rømer delay: the Earth's barycentric position (ERFA's eraEpv00 at the two ends of the
//   TDB day, interpolated between them with their velocities: within 100 m of eraEpv00 at the
//   instant, 0.3 µs of light-time) projected on the target's J2000 direction, up to about 8.3
//   minutes. The site's offset from the geocentre
//   (at most 0.021 s) is left out, as is the Shapiro delay (tens of microseconds). The Earth's
//   position is on the barycentric frame's axes, which are the J2000 (ICRS) axes of the typed
//   coordinates to 0.02", so no precession enters;
// - TDB - TT (eraDtdb, at the geocentre: at most 1.7 ms, kept since it costs nothing);
// - TT - UTC: 32.184 s plus the leap seconds of ERFA's table (eraUtctai, eraTaitt), 1960 on.
//
// Domain: Julian dates of 1800-01-01 to 2100-12-31 (the planner uses 1801-2099). Before
// 1960, where ERFA's table has no UTC, UT is taken as UT1 and TT as UT1 + ΔT from
// astro/delta_t.h (the time before 1960 has no leap seconds to count); at 1960-01-01 the two
// rules differ by about half a second, a step the inverse cannot land in. After the table's last
// entry the last count of leap seconds is kept: leap seconds yet to be announced are not
// known. Outside the domain, and for non-finite arguments, the result is NaN.
#pragma once

namespace astro {

// The first and last Julian dates (of either scale) that the conversions accept.
inline constexpr double BarycentricFirstJd = 2378496.5;  // 1800-01-01 0h
inline constexpr double BarycentricLastJd = 2488434.5;   // 2101-01-01 0h

// The Earth's barycentric position in au at a Julian date of TDB, on the J2000 axes. The
// states at the days' ends are remembered per thread (a few hundred kilobytes at most), so a
// search over many targets and one season evaluates ERFA's series once a day, not once an event;
// the position is the same whichever states were remembered.
void EarthBarycentricPosition(double jdTdb, double position[3]);

// Barycentric light-time in seconds for a target at J2000 right ascension and declination
// (degrees) at a Julian date of TDB: positive when the Earth is on the target's side of the
// barycentre, so that the light reaches the barycentre later than the Earth.
double BarycentricDelaySeconds(double jdTdb, double raJ2000, double decJ2000);

// The Julian date of UT at the site of an instant given in BJD_TDB.
double BjdTdbToUtJd(double bjdTdb, double raJ2000, double decJ2000);

// The BJD_TDB of an instant given as a Julian date of UT. BjdTdbToUtJd inverts it by iteration
// to below a microsecond, finer than a Julian date near 2.45 million holds in a double (about
// 40 µs a bit), so that a round trip comes back to the same date.
double UtJdToBjdTdb(double jdUt, double raJ2000, double decJ2000);

}  // namespace astro
