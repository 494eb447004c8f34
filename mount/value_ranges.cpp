/*
 * Turns typed text into checked numbers and words the messages for text that is refused. Reading
 * parses the text first and then checks the number against its row of ValueRanges; the rule in a
 * message is built from the same row, so the two cannot disagree. UT instants take a path of their
 * own, through calendar arithmetic that uses no time zone or system clock. The functions share no
 * changing state and can be called in any order.
 */
#include "mount/value_ranges.h"

#include <cmath>
#include <iterator>
#include <cstdio>
#include <iomanip>
#include <sstream>

#include "mount/limits.h"

namespace planning {

namespace {

// RangeOf uses the enumerator as an index, so a row out of place would silently give a value the
// range of another. The check runs at compile time.
constexpr bool InOrder()
{
    for (std::size_t i = 0; i < std::size(ValueRanges); ++i)
        if (static_cast<std::size_t>(ValueRanges[i].Which) != i) return false;
    return true;
}
static_assert(InOrder(), "ValueRanges lists the values in the order of the enumeration");

std::string Number(double x)
{
    std::ostringstream text;
    // The default of 6 digits would print 2378861.5 as 2.37886e+06.
    text << std::setprecision(10) << x;  // an epoch's Julian date in full
    return text.str();
}

bool IsContinuation(char c)
{
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

// Days from 1970-01-01 of a proleptic Gregorian date (the civil-calendar day count).
long DaysFromCivil(long year, unsigned month, unsigned day)
{
    // Years are counted from March, which puts the leap day last. January and February therefore
    // belong to the year before.
    year -= month <= 2;
    const long era = (year >= 0 ? year : year - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(year - era * 400);
    const unsigned doy = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // A 400-year era has 146097 days. For 1970-01-01 the era is 4 and doe is 135080, so 584388 +
    // 135080 - 719468 = 0.
    return era * 146097 + static_cast<long>(doe) - 719468;
}

constexpr double UnixEpochJd = 2440587.5;

unsigned DaysInMonth(long year, unsigned month)
{
    static constexpr unsigned Days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    return month == 2 && leap ? 29 : Days[month - 1];
}

// The Julian date of "YYYY-MM-DDTHH:MM", none for any other text or an impossible date.
std::optional<double> ReadInstant(std::string_view text)
{
    if (text.size() != 16 || text[4] != '-' || text[7] != '-' || text[10] != 'T' ||
        text[13] != ':')
        return std::nullopt;
    long fields[5] = {};
    const std::size_t starts[] = {0, 5, 8, 11, 14}, lengths[] = {4, 2, 2, 2, 2};
    for (int f = 0; f < 5; ++f)
        for (std::size_t i = starts[f]; i < starts[f] + lengths[f]; ++i) {
            // Signs and blanks fail here too, so no field can be negative.
            if (text[i] < '0' || text[i] > '9') return std::nullopt;
            fields[f] = fields[f] * 10 + (text[i] - '0');
        }
    const auto [year, month, day, hour, minute] = fields;
    // The month is checked before DaysInMonth uses it as an index.
    if (month < 1 || month > 12 || day < 1 ||
        day > static_cast<long>(DaysInMonth(year, static_cast<unsigned>(month))) || hour > 23 ||
        minute > 59)
        return std::nullopt;
    const long days = DaysFromCivil(year, static_cast<unsigned>(month), static_cast<unsigned>(day));
    return UnixEpochJd + static_cast<double>(days) + static_cast<double>(hour * 60 + minute) / 1440;
}

}  // namespace

std::string UtInstantText(double jd)
{
    // Whole minutes since 1970-01-01 0h, then the civil date of the day count.
    const long minutes = std::lround((jd - UnixEpochJd) * 1440);
    // Rounds down before 1970 as well: minute -1 gives day -1 and minute 1439, which is 23:59 of
    // the day before.
    long days = minutes >= 0 ? minutes / 1440 : -((-minutes + 1439) / 1440);
    const long minuteOfDay = minutes - days * 1440;
    days += 719468;
    // From here on DaysFromCivil is undone step by step, with the same eras and years from March;
    // the two must change together.
    const long era = (days >= 0 ? days : days - 146096) / 146097;
    const unsigned doe = static_cast<unsigned>(days - era * 146097);
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    const unsigned day = doy - (153 * mp + 2) / 5 + 1;
    const unsigned month = mp < 10 ? mp + 3 : mp - 9;
    const long year = static_cast<long>(yoe) + era * 400 + (month <= 2);
    char text[32];
    std::snprintf(text, sizeof text, "%04ld-%02u-%02uT%02ld:%02ld", year, month, day,
                  minuteOfDay / 60, minuteOfDay % 60);
    return text;
}

bool InRange(Value value, double number)
{
    const ValueRange& r = RangeOf(value);
    // NaN and infinities are refused first.
    if (!std::isfinite(number) || number > r.High) return false;
    // An open low end excludes the bound itself: a Duration of 0 is refused, while 1440 is
    // accepted.
    if (r.LowOpen ? !(number > r.Low) : !(number >= r.Low)) return false;
    return !r.Whole || std::floor(number) == number;
}

std::string RangeRule(Value value)
{
    const ValueRange& r = RangeOf(value);
    if (value == Value::UtInstant)
        return "a UT instant YYYY-MM-DDTHH:MM from " + UtInstantText(r.Low) + " to " +
               UtInstantText(r.High);
    std::string rule = r.Whole ? "a whole number" : "a number";
    if (*r.Unit != '\0') rule += std::string(" of ") + r.Unit;
    if (r.LowOpen) return rule + " above " + Number(r.Low) + " up to " + Number(r.High);
    return rule + " from " + Number(r.Low) + " to " + Number(r.High);
}

std::optional<double> ReadValue(Value value, std::string_view text)
{
    if (value == Value::UtInstant) {
        const std::optional<double> jd = ReadInstant(text);
        if (!jd || !InRange(value, *jd)) return std::nullopt;
        return jd;
    }
    // Judged by spelling, not value: "3.0" is refused as a Priority although it is whole.
    if (RangeOf(value).Whole && text.find_first_of(".eE") != std::string_view::npos)
        return std::nullopt;
    const std::optional<double> number = ReadDecimal(text);
    if (!number || !InRange(value, *number)) return std::nullopt;
    return *number + 0.0;  // -0 becomes 0
}

std::size_t CharacterCount(std::string_view text)
{
    std::size_t count = 0;
    for (const char c : text) count += IsContinuation(c) ? 0 : 1;
    return count;
}

std::string QuotedAsTyped(std::string_view text)
{
    std::size_t characters = 0, cut = 0;
    while (cut < text.size()) {
        // The count rises only at the first byte of a character, so the cut falls just before the
        // 41st and never splits one. Text of exactly 40 characters is quoted whole.
        if (!IsContinuation(text[cut]) && characters++ == QuotedLength)
            return "\"" + std::string(text.substr(0, cut)) + "\u2026\"";
        ++cut;
    }
    return "\"" + std::string(text) + "\"";
}

std::string RangeRefusal(std::string_view field, Value value, std::string_view typed)
{
    return std::string(field) + " must be " + RangeRule(value) + ", found " + QuotedAsTyped(typed);
}

}  // namespace planning
