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

// +1 when x >= 0 (zero included), -1 otherwise.
int Sign(double x);

// Fractional part of x made non-negative: x - trunc(x), plus 1 when negative; in [0, 1]
// (exactly 1 only for a tiny negative x).
double FracPositive(double x);

// Julian date of a calendar date, the day carrying the fraction of the day since 0h UT.
// Valid for the years 1801 to 2099; any other year shows JulianDateRangeMessage through
// `messages` and gives -1. Month and day are not range-checked (day 0 is the day before day 1).
double JulianDate(int year, int month, double day, MessageSink& messages);

// Calendar date (Gregorian from JD 2299161 on, Julian before) and UT hours [0, 24) of an MJD.
void CalendarFromMjd(double mjd, int& day, int& month, int& year, double& hours);

// Local mean sidereal time in hours [0, 24) for an MJD (UT) and a longitude in degrees west.
double LocalSiderealTime(double mjd, double longitudeWest);

}  // namespace astro
