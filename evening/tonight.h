// Tonight's instant: local mean midnight at the end of an evening date, as a Julian date, a UT
// date with day fraction and a local sidereal time, with the label texts the main window shows.
#pragma once

#include <optional>
#include <string>

#include "astro/caltime.h"

namespace planning {

struct TonightDates {
    double TonightJd = 0;              // JD of local mean midnight after the evening date
    int EveningYear = 0;               // the evening date in normal form, for the spin edits
    int EveningMonth = 0;
    int EveningDay = 0;
    int UtYear = 0;                    // UT date and hours [0, 24) of TonightJd
    int UtMonth = 0;
    int UtDay = 0;
    double UtHours = 0;
    double MidnightSiderealTime = 0;   // local mean sidereal time at TonightJd, hours [0, 24)
    std::string TonightJDlbl;          // "JD %12.4f"
    std::string TonightUTClabel;       // "UT %4d-%2d-%7.4f"
    std::string SidTimeLbl;            // "Sidereal Time [h] = %5.2f"
};

// The three date values as the spin edits hold them: year 0 to 3000, month 0 to 13, day 0 to 32.
struct SpinDate {
    int Year = 0, Month = 0, Day = 0;
};

// The first half of the night's computation for an evening date that may be out of the calendar
// (day 0 to 32, month 1 to 12). Empty when JulianDate refused the year; its message has then
// gone to `messages`.
std::optional<TonightDates> ComputeTonightDates(int year, int month, int day, double longitudeWest,
                                                astro::MessageSink& messages);

// The month spin edit's roll-over: month 0 becomes 12 of the year before, month 13 becomes 1 of
// the year after; the year stays within the year spin edit's range 0 to 3000.
void RollOverMonth(int& year, int& month);

}  // namespace planning
