#include "evening/tonight.h"

#include "evening/tonight_instant.h"

#include <algorithm>

#include "text/format.h"

namespace planning {

namespace {

constexpr double MjdOffset = 2400000.5;   // JD - MJD, days
constexpr double DegreesPerDay = 360;      // the longitude that makes one day of local time
constexpr double HoursPerDay = 24;
constexpr double JulianDateRefused = -1;   // JulianDate's answer for a year out of its range

// Range of the year spin edit.
constexpr int MinYear = 0;
constexpr int MaxYear = 3000;

}  // namespace

std::optional<TonightInstant> ComputeTonightInstant(int year, int month, int day,
                                                    double longitudeWest,
                                                    astro::MessageSink& messages)
{
    // Local mean midnight at the end of the evening: day + 1 at 0h local mean time, which is
    // longitudeWest / 360 of a day after 0h UT. Day and month may be outside the calendar; the
    // formula is linear in the day, so they roll into the neighbouring month.
    const int nextDay = day + 1;
    const double jd = astro::JulianDate(year, month, nextDay + longitudeWest / DegreesPerDay,
                                        messages);
    if (jd == JulianDateRefused)
        return std::nullopt;

    TonightInstant instant;
    instant.TonightJd = jd;
    // One day before the date of the midnight: the evening date in normal form.
    double unusedHours = 0;
    astro::CalendarFromMjd(jd - (MjdOffset + 1), instant.Evening.Day, instant.Evening.Month,
                           instant.Evening.Year, unusedHours);
    return instant;
}

std::optional<TonightDates> ComputeTonightDates(int year, int month, int day, double longitudeWest,
                                                astro::MessageSink& messages)
{
    const std::optional<TonightInstant> instant =
        ComputeTonightInstant(year, month, day, longitudeWest, messages);
    if (!instant) return std::nullopt;
    const double jd = instant->TonightJd;

    TonightDates dates;
    dates.TonightJd = jd;
    dates.TonightJDlbl = Format("JD %12.4f", jd);
    dates.EveningYear = instant->Evening.Year;
    dates.EveningMonth = instant->Evening.Month;
    dates.EveningDay = instant->Evening.Day;

    astro::CalendarFromMjd(jd - MjdOffset, dates.UtDay, dates.UtMonth, dates.UtYear,
                           dates.UtHours);
    dates.TonightUTClabel = Format("UT %4d-%2d-%7.4f", dates.UtYear, dates.UtMonth,
                                   dates.UtDay + dates.UtHours / HoursPerDay);

    dates.MidnightSiderealTime = astro::LocalSiderealTime(jd - MjdOffset, longitudeWest);
    dates.SidTimeLbl = Format("Sidereal Time [h] = %5.2f", dates.MidnightSiderealTime);
    return dates;
}

void RollOverMonth(int& year, int& month)
{
    if (month == 0) {
        month = 12;
        year = std::clamp(year - 1, MinYear, MaxYear);
    }
    if (month == 13) {
        month = 1;
        year = std::clamp(year + 1, MinYear, MaxYear);
    }
}

}  // namespace planning
