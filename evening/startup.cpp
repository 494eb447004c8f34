#include "evening/startup.h"

#include <cstdint>
#include <ctime>

namespace planning {

namespace {

constexpr std::int64_t MillisecondsPerSecond = 1000;
constexpr std::int64_t MillisecondsPerMinute = 60 * MillisecondsPerSecond;
constexpr std::int64_t MillisecondsPerHour = 60 * MillisecondsPerMinute;
constexpr std::int64_t MillisecondsPerDay = 24 * MillisecondsPerHour;
constexpr int EveningStartHour = 11;  // UT hour from which the current date is the evening
constexpr int SecondsPerMinute = 60;

// Days since 1970-01-01 of a proleptic Gregorian date (any month and day in range).
std::int64_t DaysFromCivil(std::int64_t year, int month, int day)
{
    year -= month <= 2;
    const std::int64_t era = (year >= 0 ? year : year - 399) / 400;
    const std::int64_t yearOfEra = year - era * 400;
    const std::int64_t dayOfYear = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    const std::int64_t dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    return era * 146097 + dayOfEra - 719468;
}

// The proleptic Gregorian date of a count of days since 1970-01-01.
void CivilFromDays(std::int64_t days, int& year, int& month, int& day)
{
    days += 719468;
    const std::int64_t era = (days >= 0 ? days : days - 146096) / 146097;
    const std::int64_t dayOfEra = days - era * 146097;
    const std::int64_t yearOfEra =
        (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const std::int64_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    const std::int64_t monthIndex = (5 * dayOfYear + 2) / 153;
    day = static_cast<int>(dayOfYear - (153 * monthIndex + 2) / 5 + 1);
    month = static_cast<int>(monthIndex < 10 ? monthIndex + 3 : monthIndex - 9);
    year = static_cast<int>(yearOfEra + era * 400 + (month <= 2));
}

std::int64_t FloorDiv(std::int64_t a, std::int64_t b)
{
    const std::int64_t q = a / b;
    return (a % b != 0 && (a < 0) != (b < 0)) ? q - 1 : q;
}

}  // namespace

EveningChoice ChooseEvening(const LocalTimeReading& local, const TimeZoneReading& zone)
{
    // UT as a count of whole milliseconds: the date-time value decoded to the millisecond, so
    // that 07:00 local plus 240 minutes is exactly 11:00.
    std::int64_t utMs = DaysFromCivil(local.Year, local.Month, local.Day) * MillisecondsPerDay +
                        local.Hour * MillisecondsPerHour + local.Minute * MillisecondsPerMinute +
                        local.Second * MillisecondsPerSecond + local.Millisecond;
    utMs += zone.Bias * MillisecondsPerMinute;
    if (zone.State == TimeZoneState::Daylight)
        utMs += zone.DaylightBias * MillisecondsPerMinute;

    EveningChoice choice;
    const std::int64_t days = FloorDiv(utMs, MillisecondsPerDay);
    std::int64_t msOfDay = utMs - days * MillisecondsPerDay;
    CivilFromDays(days, choice.Ut.Year, choice.Ut.Month, choice.Ut.Day);
    choice.Ut.Hour = static_cast<int>(msOfDay / MillisecondsPerHour);
    msOfDay %= MillisecondsPerHour;
    choice.Ut.Minute = static_cast<int>(msOfDay / MillisecondsPerMinute);
    msOfDay %= MillisecondsPerMinute;
    choice.Ut.Second = static_cast<int>(msOfDay / MillisecondsPerSecond);
    choice.Ut.Millisecond = static_cast<int>(msOfDay % MillisecondsPerSecond);

    // Before 11h UT the night that is running (or just over) began on the previous evening;
    // on the first of a month this gives day 0, which the night's computation normalises.
    choice.EveningYear = choice.Ut.Year;
    choice.EveningMonth = choice.Ut.Month;
    choice.EveningDay = choice.Ut.Day;
    if (choice.Ut.Hour < EveningStartHour)
        --choice.EveningDay;
    return choice;
}

LocalTimeReading SystemClock::LocalNow() const
{
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    tm local{};
    localtime_r(&now.tv_sec, &local);
    LocalTimeReading reading;
    reading.Year = local.tm_year + 1900;
    reading.Month = local.tm_mon + 1;
    reading.Day = local.tm_mday;
    reading.Hour = local.tm_hour;
    reading.Minute = local.tm_min;
    reading.Second = local.tm_sec;
    reading.Millisecond = static_cast<int>(now.tv_nsec / 1000000);
    return reading;
}

namespace {

// The zone's state (tm_isdst: > 0 daylight, 0 standard, < 0 unknown) and UTC offset in
// seconds east at a local time; false when the C library cannot place that time.
bool ZoneAt(int year, int month, int day, int hour, int minute, int second, int& isDst,
            long& offsetEast)
{
    tm local{};
    local.tm_year = year - 1900;
    local.tm_mon = month - 1;
    local.tm_mday = day;
    local.tm_hour = hour;
    local.tm_min = minute;
    local.tm_sec = second;
    local.tm_isdst = -1;
    if (mktime(&local) == static_cast<time_t>(-1))
        return false;
    isDst = local.tm_isdst;
    offsetEast = local.tm_gmtoff;
    return true;
}

}  // namespace

TimeZoneReading SystemTimeZone::Read(const LocalTimeReading& localNow) const
{
    TimeZoneReading zone;
    int isDst = -1;
    long offsetNow = 0;
    if (!ZoneAt(localNow.Year, localNow.Month, localNow.Day, localNow.Hour, localNow.Minute,
                localNow.Second, isDst, offsetNow))
        return zone;  // Unknown, no bias

    // The standard and the daylight offset of the year, from the middle of each month.
    bool haveStandard = false, haveDaylight = false;
    long standardOffset = offsetNow, daylightOffset = offsetNow;
    for (int month = 1; month <= 12; ++month) {
        int monthDst = -1;
        long monthOffset = 0;
        if (!ZoneAt(localNow.Year, month, 15, 12, 0, 0, monthDst, monthOffset))
            continue;
        if (monthDst == 0 && !haveStandard) {
            standardOffset = monthOffset;
            haveStandard = true;
        } else if (monthDst > 0 && !haveDaylight) {
            daylightOffset = monthOffset;
            haveDaylight = true;
        }
    }
    if (isDst == 0) {
        standardOffset = offsetNow;
    } else if (isDst > 0) {
        daylightOffset = offsetNow;
        haveDaylight = true;
    }

    // UTC = local + Bias (+ DaylightBias in daylight time), in minutes.
    zone.Bias = static_cast<int>(-standardOffset / SecondsPerMinute);
    zone.DaylightBias =
        haveDaylight ? static_cast<int>(-(daylightOffset - standardOffset) / SecondsPerMinute) : 0;
    zone.State = isDst > 0    ? TimeZoneState::Daylight
                 : isDst == 0 ? TimeZoneState::Standard
                              : TimeZoneState::Unknown;
    if (zone.State == TimeZoneState::Unknown)
        zone.Bias = static_cast<int>(-offsetNow / SecondsPerMinute);
    return zone;
}

}  // namespace planning
