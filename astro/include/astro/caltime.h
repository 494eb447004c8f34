// Calendar dates, Julian dates and local mean sidereal time.
#pragma once

#include <string>

namespace astro {

// Receives the library's one message to the user; the caller decides how to show it (a modal
// box in the planner, standard error in the command-line tool, a list in tests).
class MessageSink {
public:
    virtual ~MessageSink() = default;
    virtual void ShowMessage(const std::string& text) = 0;
};

inline constexpr const char* JulianDateRangeMessage = "Computes JD only between 1801 and 2099.";

// Every function takes finite arguments; the domain of each is stated with it.

// The span the night's searches work in: the years JulianDate takes, 1801 to 2099, and a year
// either side for the nights and Moon spans that reach over their edges. Outside it the searches
// (the night, the twilight, the Moon's rise and set, the crossing steps) find nothing: far from
// it their steps no longer move a Julian date in double precision, and their series are meant
// for a few centuries around J2000 anyway.
inline constexpr double SearchDomainStartJd = 2378496.5;  // 1800-01-01 0h UT
inline constexpr double SearchDomainEndJd = 2488434.5;    // 2101-01-01 0h UT

// Whether a Julian date lies in [SearchDomainStartJd, SearchDomainEndJd]; false for a NaN.
constexpr bool InSearchDomain(double jd)
{
    return jd >= SearchDomainStartJd && jd <= SearchDomainEndJd;
}

// +1 when x >= 0 (zero included), -1 otherwise (also for a NaN).
int Sign(double x);

// Fractional part of a finite x made non-negative: x - trunc(x), plus 1 when negative; in
// [0, 1). A tiny negative x, whose fraction plus 1 rounds to 1, gives 0 (the same point of the
// circle). Exact for |x| >= 2^52, where every double is whole: 0.
double FracPositive(double x);

// Julian date of a calendar date, the day carrying the fraction of the day since 0h UT.
// Valid for the years 1801 to 2099; any other year shows JulianDateRangeMessage through
// `messages` and gives -1. Month and day are not range-checked (day 0 is the day before day 1).
double JulianDate(int year, int month, double day, MessageSink& messages);

// Calendar date (Gregorian from JD 2299161 on, Julian before, proleptic before its start and
// before JD 0 too: astronomical years, 0 = 1 BC) and UT hours [0, 24) of an MJD.
// Domain: |mjd| < 1e9 days, where the calendar's integer counts cannot overflow.
void CalendarFromMjd(double mjd, int& day, int& month, int& year, double& hours);

// Local mean sidereal time in hours [0, 24) for an MJD (UT) and a longitude in degrees west.
// Any MJD of magnitude below 1e100 and any finite longitude give a result in [0, 24); beyond,
// the formula's cubic term overflows and the result is NaN. The IAU 1982 formula it evaluates
// is meant for a few centuries around J2000.
double LocalSiderealTime(double mjd, double longitudeWest);

}  // namespace astro
