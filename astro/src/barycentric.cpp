// BJD_TDB and UT through ERFA: the Earth's barycentric position, TDB - TT and the leap seconds.
#include "astro/barycentric.h"

#include <erfa.h>
#include <erfam.h>

#include <cmath>
#include <limits>
#include <unordered_map>

#include "astro/delta_t.h"

namespace astro {

namespace {

constexpr double Pi = 3.14159265358979323846;
constexpr double RadiansPerDegree = Pi / 180.0;
constexpr double SecondsPerDay = 86400.0;
constexpr double NaN = std::numeric_limits<double>::quiet_NaN();
// 1960-01-01 0h UTC: where ERFA's table of TAI - UTC begins.
constexpr double FirstUtcJd = 2436934.5;

bool InDomain(double jd)
{
    return std::isfinite(jd) && jd >= BarycentricFirstJd && jd <= BarycentricLastJd;
}

// A Julian date split as ERFA prefers it: the midnight before it and the day's fraction.
void Split(double jd, double& day, double& fraction)
{
    day = std::floor(jd - 0.5) + 0.5;
    fraction = jd - day;
}

// TT from UT: through the leap seconds from 1960 on, through ΔT before.
double TtFromUt(double jdUt)
{
    if (jdUt < FirstUtcJd)
        return TerrestrialJd(jdUt);
    double day, fraction, tai1, tai2, tt1, tt2;
    Split(jdUt, day, fraction);
    // Status +1 ("dubious year", past the table's end) keeps the last count, as the domain says.
    if (eraUtctai(day, fraction, &tai1, &tai2) < 0 || eraTaitt(tai1, tai2, &tt1, &tt2) != 0)
        return NaN;
    return tt1 + tt2;
}

// TDB - TT in days at a Julian date of TT, at the geocentre (the UT fraction of the day stands
// for the site's rotation terms, which vanish at the geocentre).
double TdbMinusTtDays(double jdTt)
{
    double day, fraction;
    Split(jdTt, day, fraction);
    return eraDtdb(day, fraction, fraction, 0.0, 0.0, 0.0) / SecondsPerDay;
}

// The UT of a TT instant: through the leap-second table from 1960 on (a leap second's own
// instants read as the second before it ends, as ERFA counts them), else ΔT taken off in a few
// rounds (its slope is below 1e-8).
double UtFromTt(double jdTt)
{
    double day, fraction, tai1, tai2, utc1, utc2;
    Split(jdTt, day, fraction);
    if (eraTttai(day, fraction, &tai1, &tai2) == 0 && eraTaiutc(tai1, tai2, &utc1, &utc2) >= 0 &&
        utc1 + utc2 >= FirstUtcJd)
        return utc1 + utc2;
    double ut = jdTt;
    for (int round = 0; round < 3; ++round) ut = jdTt - (TerrestrialJd(ut) - ut);
    return ut < FirstUtcJd ? ut : NaN;
}

double TdbFromUt(double jdUt)
{
    const double tt = TtFromUt(jdUt);
    return tt + TdbMinusTtDays(tt);
}

// The Earth's barycentric position (au) and velocity (au a day) at 0h TDB of a day, as ERFA
// gives them; status 1 (outside 1900-2100) is only a precision note.
struct EarthState {
    double Position[3];
    double Velocity[3];
};

EarthState EarthAtDayStart(double dayStart)
{
    double pvh[2][3], pvb[2][3];
    eraEpv00(dayStart, 0.0, pvh, pvb);
    EarthState state;
    for (int i = 0; i < 3; ++i) {
        state.Position[i] = pvb[0][i];
        state.Velocity[i] = pvb[1][i];
    }
    return state;
}

// The same, remembered per thread: the event finder asks for the same few hundred days for
// every target. A remembered state is the value computed, so the results do not depend on what
// was asked before. At most MemoDays are kept; then the memo starts afresh.
EarthState EarthAtDayStartRemembered(double dayStart)
{
    constexpr std::size_t MemoDays = 4096;
    thread_local std::unordered_map<double, EarthState> memo;
    if (const auto found = memo.find(dayStart); found != memo.end())
        return found->second;
    if (memo.size() >= MemoDays)
        memo.clear();
    return memo.emplace(dayStart, EarthAtDayStart(dayStart)).first->second;
}

}  // namespace

void EarthBarycentricPosition(double jdTdb, double position[3])
{
    // Cubic Hermite interpolation between the states at the day's two ends (both positions and
    // velocities): the orbit's fourth derivative (the year's and the Moon's month's, about
    // 2e-10 au a day^4) leaves it within 100 m of ERFA's own position, 0.3 µs of light-time.
    double dayStart, s;
    Split(jdTdb, dayStart, s);
    const EarthState a = EarthAtDayStartRemembered(dayStart);
    const EarthState b = EarthAtDayStartRemembered(dayStart + 1.0);
    const double s2 = s * s, s3 = s2 * s;
    const double h00 = 2 * s3 - 3 * s2 + 1, h10 = s3 - 2 * s2 + s, h01 = -2 * s3 + 3 * s2,
                 h11 = s3 - s2;
    for (int i = 0; i < 3; ++i)
        position[i] = h00 * a.Position[i] + h10 * a.Velocity[i] + h01 * b.Position[i] +
                      h11 * b.Velocity[i];
}

double BarycentricDelaySeconds(double jdTdb, double raJ2000, double decJ2000)
{
    if (!InDomain(jdTdb) || !std::isfinite(raJ2000) || !std::isfinite(decJ2000))
        return NaN;
    double direction[3], earth[3];
    EarthBarycentricPosition(jdTdb, earth);
    eraS2c(raJ2000 * RadiansPerDegree, decJ2000 * RadiansPerDegree, direction);
    return eraPdp(earth, direction) * ERFA_AULT;
}

double UtJdToBjdTdb(double jdUt, double raJ2000, double decJ2000)
{
    if (!InDomain(jdUt))
        return NaN;
    const double tdb = TdbFromUt(jdUt);
    return tdb + BarycentricDelaySeconds(tdb, raJ2000, decJ2000) / SecondsPerDay;
}

double BjdTdbToUtJd(double bjdTdb, double raJ2000, double decJ2000)
{
    if (!InDomain(bjdTdb) || !std::isfinite(raJ2000) || !std::isfinite(decJ2000))
        return NaN;
    // Each scale taken off in turn, the forward conversion's steps reversed. The delay is
    // evaluated at TDB, whose slope is the Earth's speed over c (1e-4): three rounds from the
    // BJD itself bring the TDB to 1e-4^3 of the delay's 500 s, well under a microsecond.
    double tdb = bjdTdb;
    for (int round = 0; round < 3; ++round) {
        const double delay = BarycentricDelaySeconds(tdb, raJ2000, decJ2000);
        if (!std::isfinite(delay))
            return NaN;
        tdb = bjdTdb - delay / SecondsPerDay;
    }
    // TDB - TT is taken at TDB rather than at TT: they differ by 2 ms, over which TDB - TT moves
    // by less than a picosecond.
    const double tt = tdb - TdbMinusTtDays(tdb);
    const double ut = UtFromTt(tt);
    return InDomain(ut) ? ut : NaN;
}

}  // namespace astro
