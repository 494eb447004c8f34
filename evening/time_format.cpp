/*
 * Turns a Julian date into the text of a chosen time format, and maps formats to stored keys and
 * chooser labels. Text, Scale and HeaderUnit all branch on Effective, so a time and its stated
 * scale agree even when the zone is lacking.
 */
#include "evening/time_format.h"

#include <cmath>

#include "text/format.h"
#include "evening/night.h"

namespace planning {

namespace {

constexpr int MinutesPerDay = 24 * 60;
// A double, so that dividing the whole-second offset keeps fractions of an hour.
constexpr double SecondsPerHour = 3600;

}  // namespace

const char* TimeFormatKey(TimeFormat format)
{
    switch (format) {
    case TimeFormat::UtHours: return "ut-hours";
    case TimeFormat::UtClock: return "ut-clock";
    case TimeFormat::LocalClock: return "local-clock";
    }
    return "ut-hours";
}

std::optional<TimeFormat> TimeFormatFromKey(const std::string& key)
{
    // Searching through TimeFormatKey keeps both directions in step; a new format must join this
    // list to be found.
    for (TimeFormat format : {TimeFormat::UtHours, TimeFormat::UtClock, TimeFormat::LocalClock})
        if (key == TimeFormatKey(format)) return format;
    return std::nullopt;
}

const char* TimeFormatLabel(TimeFormat format)
{
    switch (format) {
    case TimeFormat::UtHours: return "UT hours";
    case TimeFormat::UtClock: return "UT hh:mm";
    case TimeFormat::LocalClock: return "Local hh:mm";
    }
    return "UT hours";
}

std::string ClockText(double hours)
{
    if (!std::isfinite(hours)) return "--:--";
    // Rounding comes before the wrap: 23.999 h is 1439.94 minutes, rounds to 1440 and wraps to 0,
    // where the reverse order would leave 1440. fmod keeps the sign, so a negative remainder gains
    // a day below.
    const double rounded = std::fmod(std::round(hours * 60), MinutesPerDay);
    int minutes = static_cast<int>(rounded);
    if (minutes < 0) minutes += MinutesPerDay;
    std::string text;
    // For 1373 minutes the digits are 2, 2, 5 and 3, giving 22:53.
    text += static_cast<char>('0' + minutes / 600);
    text += static_cast<char>('0' + minutes / 60 % 10);
    text += ':';
    text += static_cast<char>('0' + minutes % 60 / 10);
    text += static_cast<char>('0' + minutes % 10);
    return text;
}

TimeFormat TimeStyle::Effective() const
{
    // An empty std::function throws when called, so Text must not reach the local case without a
    // zone.
    if (Format == TimeFormat::LocalClock && !UtcOffsetSeconds) return TimeFormat::UtClock;
    return Format;
}

std::string TimeStyle::Text(double jd) const
{
    switch (Effective()) {
    case TimeFormat::UtHours: {
        std::string text;
        AppendFixed(text, UtHoursOfJd(jd), 2);
        return text;
    }
    case TimeFormat::UtClock: return ClockText(UtHoursOfJd(jd));
    case TimeFormat::LocalClock:
        return ClockText(UtHoursOfJd(jd) + UtcOffsetSeconds(jd) / SecondsPerHour);
    }
    return {};
}

const char* TimeStyle::Scale() const
{
    return Effective() == TimeFormat::LocalClock ? "local" : "UT";
}

std::string TimeStyle::HeaderUnit() const
{
    switch (Effective()) {
    case TimeFormat::UtHours: return "UT [h]";
    case TimeFormat::UtClock: return "UT [hh:mm]";
    case TimeFormat::LocalClock: return "local [hh:mm]";
    }
    return {};
}

}  // namespace planning
