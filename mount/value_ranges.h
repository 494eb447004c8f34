// The one range of every number a user gives the planner: a column of the targets file, an
// option of orvel_night, a field of a session file and a control of the window all read and
// check their values here, so that whatever one of them takes, the others take too (a session
// saved from the window always reopens). The ranges are what a telescope can use.
//
// A new value is one enumerator and one row of ValueRanges, in the same order.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace planning {

enum class Value {
    Duration,         // minutes of observing a target
    Priority,         // 1 (most important) to 9
    MinAltitude,      // degrees, geometric
    MaxAirmass,       // Kasten & Young
    MoonDistance,     // degrees from the Moon while it is up
    FlipMinutes,      // minutes to change mount position
    SlewRate,         // degrees a second
    OverheadMinutes,  // minutes of acquisition before each block
    TotalMinutes,        // minutes wanted over an observing run
    MinBlockMinutes,     // the shortest useful block
    MaxPerNightMinutes,  // the most minutes of a target in one night
    Epoch,               // BJD_TDB of a periodic event's mid-time
    Period,              // days between a periodic event's cycles
    EventMinutes,        // a periodic event's length
    BaselineMinutes,     // observed before and after a periodic event
    EpochSigmaMinutes,   // the epoch's uncertainty
    PeriodSigmaMinutes,  // the period's uncertainty, in minutes per cycle
    UtInstant,           // a UT instant typed YYYY-MM-DDTHH:MM, held as a Julian date
};

struct ValueRange {
    Value Which;
    const char* Unit;  // "minutes", "degrees", ...; empty for a plain number
    double Low, High;
    bool LowOpen = false;  // Low itself excluded
    bool Whole = false;    // whole numbers only
};

inline constexpr ValueRange ValueRanges[] = {
    {Value::Duration, "minutes", 0, 1440, true},
    {Value::Priority, "", 1, 9, false, true},
    {Value::MinAltitude, "degrees", -90, 90},
    {Value::MaxAirmass, "", 1, 40},
    {Value::MoonDistance, "degrees", 0, 180},
    {Value::FlipMinutes, "minutes", 0, 120},
    {Value::SlewRate, "degrees a second", 0, 100, true},
    {Value::OverheadMinutes, "minutes", 0, 120},
    // A run lasts at most 31 nights.
    {Value::TotalMinutes, "minutes", 0, 31 * 1440, true},
    {Value::MinBlockMinutes, "minutes", 0, 1440, true},
    {Value::MaxPerNightMinutes, "minutes", 0, 1440, true},
    // The planner's years, 1801-01-01 0h to 2100-01-01 0h. Ephemerides are often given as
    // BJD - 2450000: such a value is refused here rather than read as a date in antiquity.
    {Value::Epoch, "days (BJD_TDB)", 2378861.5, 2488069.5},
    // A period below 0.001 days (86 s) leaves no block worth planning; 100 years above.
    {Value::Period, "days", 0.001, 36525},
    {Value::EventMinutes, "minutes", 0, 1440},
    {Value::BaselineMinutes, "minutes", 0, 1440},
    {Value::EpochSigmaMinutes, "minutes", 0, 1440},
    {Value::PeriodSigmaMinutes, "minutes", 0, 1440},
    // Julian dates of 1801-01-01T00:00 and 2099-12-31T23:59 UT.
    {Value::UtInstant, "", 2378861.5, 2488069.5 - 1.0 / 1440},
};

constexpr const ValueRange& RangeOf(Value value)
{
    return ValueRanges[static_cast<int>(value)];
}

// Whether the number lies in the value's range (finite, whole where it must be).
bool InRange(Value value, double number);

// What the value must be, for messages: "a number of minutes above 0 up to 1440",
// "a whole number from 1 to 9".
std::string RangeRule(Value value);

// A UtInstant's text, "YYYY-MM-DDTHH:MM" (the minute nearest the Julian date).
std::string UtInstantText(double jd);

// The value as typed: a UtInstant as YYYY-MM-DDTHH:MM (a real calendar date, hours 00-23,
// minutes 00-59, in the years 1801 to 2099); any other value as a plain decimal number ("30", "-5.5", "+1.2e1", no blanks; a whole
// number without point or exponent), within its range; none for anything else. "-0" reads as 0.
std::optional<double> ReadValue(Value value, std::string_view text);

// Text as typed, in double quotes, cut after QuotedLength characters (not bytes) with an
// ellipsis: a message quotes a wrong value without repeating a megabyte of it.
inline constexpr std::size_t QuotedLength = 40;
std::string QuotedAsTyped(std::string_view text);

// "FIELD must be RULE, found "TEXT"".
std::string RangeRefusal(std::string_view field, Value value, std::string_view typed);

// The number of characters of UTF-8 text (bytes that do not continue a character).
std::size_t CharacterCount(std::string_view text);

}  // namespace planning
