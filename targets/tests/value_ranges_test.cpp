// The one range table: every value read from text is taken inside its range and refused
// outside it with a message naming the field and the range, the typed text quoted short.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "targets/target_list.h"
#include "mount/value_ranges.h"

namespace {

using planning::Value;

// Ties the wording of each range to the numbers it enforces: a limit changed in only one of the
// two places fails here.
TEST(ValueRanges, EveryValueAtItsEndsAndJustPast)
{
    const struct {
        Value value;
        // Texts rather than numbers, since the reading is under test too. Where a range is "above
        // 0" the end itself is outside, so 0 stands in outLow and a small or whole positive value
        // in inLow. "-0" follows the same split: it is read where 0 is allowed, as for
        // FlipMinutes, and refused for MaxPerNightMinutes.
        const char *inLow, *inHigh, *outLow, *outHigh;
        const char* rule;
    } rows[] = {
        {Value::Duration, "0.001", "1440", "0", "1440.0001",
         "a number of minutes above 0 up to 1440"},
        {Value::Priority, "1", "9", "0", "10", "a whole number from 1 to 9"},
        {Value::MinAltitude, "-90", "90", "-90.5", "91", "a number of degrees from -90 to 90"},
        {Value::MaxAirmass, "1", "40", "0.99", "1e7", "a number from 1 to 40"},
        {Value::MoonDistance, "-0", "180", "-1", "180.5", "a number of degrees from 0 to 180"},
        {Value::FlipMinutes, "-0", "120", "-0.1", "1440", "a number of minutes from 0 to 120"},
        {Value::SlewRate, "1e-3", "100", "0", "1000",
         "a number of degrees a second above 0 up to 100"},
        {Value::OverheadMinutes, "0", "1.2e2", "-1", "121", "a number of minutes from 0 to 120"},
        {Value::TotalMinutes, "0.5", "44640", "0", "44641",
         "a number of minutes above 0 up to 44640"},
        {Value::MinBlockMinutes, "1", "1440", "0", "1441", "a number of minutes above 0 up to 1440"},
        {Value::MaxPerNightMinutes, "1", "1440", "-0", "1441",
         "a number of minutes above 0 up to 1440"},
        {Value::Epoch, "2378861.5", "2488069.5", "2378861.4", "2488069.6",
         "a number of days (BJD_TDB) from 2378861.5 to 2488069.5"},
        {Value::Period, "0.001", "36525", "0.0009", "36526", "a number of days from 0.001 to 36525"},
        {Value::EventMinutes, "0", "1440", "-1", "1441", "a number of minutes from 0 to 1440"},
        {Value::BaselineMinutes, "0", "1440", "-1", "1441", "a number of minutes from 0 to 1440"},
        {Value::EpochSigmaMinutes, "0", "1440", "-1", "1441", "a number of minutes from 0 to 1440"},
        {Value::PeriodSigmaMinutes, "0", "1440", "-1", "1441",
         "a number of minutes from 0 to 1440"},
        {Value::UtInstant, "1801-01-01T00:00", "2099-12-31T23:59", "1800-12-31T23:59",
         "2100-01-01T00:00",
         "a UT instant YYYY-MM-DDTHH:MM from 1801-01-01T00:00 to 2099-12-31T23:59"},
    };
    for (const auto& row : rows) {
        // Several values share a rule, Duration and MinBlockMinutes among them, so the trace
        // narrows a failure down but may not name the one value.
        SCOPED_TRACE(row.rule);
        EXPECT_EQ(planning::RangeRule(row.value), row.rule);
        // Asks whether a value was read, not what it is: a text that reads as 0 passes.
        EXPECT_TRUE(planning::ReadValue(row.value, row.inLow));
        EXPECT_TRUE(planning::ReadValue(row.value, row.inHigh));
        EXPECT_FALSE(planning::ReadValue(row.value, row.outLow));
        EXPECT_FALSE(planning::ReadValue(row.value, row.outHigh));
        // For a range such as Duration's the number 5 itself would be accepted, so " 5", "5 " and
        // "5x" are refused for their form: the whole text has to be the number. "1e400" is too
        // large for a double.
        for (const char* bad : {"", " 5", "5 ", "nan", "inf", "1e400", "5x", "0x10"})
            EXPECT_FALSE(planning::ReadValue(row.value, bad)) << bad;
    }
    // -0 reads as 0 everywhere (it prints as 0 again); a whole number takes no point.
    EXPECT_FALSE(std::signbit(*planning::ReadValue(Value::FlipMinutes, "-0")));
    // 2.0 equals a priority inside the range, so it is the point that gets it refused.
    EXPECT_FALSE(planning::ReadValue(Value::Priority, "2.0"));
}

// A UT instant is a real calendar date and time of day in one layout, and prints back as typed.
TEST(ValueRanges, UtInstantsAreRealDatesInOneLayout)
{
    // Julian days begin at noon, so noon gives a whole number and midnight ends in .5. In the next
    // check 23:59 is 23 * 60 + 59 = 1439 minutes after such a midnight.
    EXPECT_EQ(planning::ReadValue(Value::UtInstant, "2000-01-01T12:00"), 2451545.0);
    EXPECT_EQ(planning::ReadValue(Value::UtInstant, "2024-02-29T23:59"),
              2460369.5 + 1439.0 / 1440);
    // The first seven have the right layout but name no real date or time; the others break the
    // layout, by a one-digit month, a blank or small t for the T, added seconds, or a sign in the
    // year.
    for (const char* bad : {"2023-02-29T10:00", "2100-02-29T10:00", "2024-04-31T10:00",
                            "2024-13-01T00:00", "2024-00-10T00:00", "2024-01-01T24:00",
                            "2024-01-01T23:60", "2024-1-01T00:00", "2024-01-01 00:00",
                            "2024-01-01T00:00:00", "2024-01-01t00:00", "+024-01-01T00:00"})
        EXPECT_FALSE(planning::ReadValue(Value::UtInstant, bad)) << bad;
    // Most minutes are not exact fractions of a day in a double, so the way back has to round to
    // the nearest minute; cutting off could print the minute before. The dates include the leap
    // day of 2000 and the first of March 1900, a year without one.
    for (const char* text : {"1801-01-01T00:00", "1900-03-01T00:01", "2000-02-29T13:07",
                             "2026-12-18T06:45", "2099-12-31T23:59"})
        EXPECT_EQ(planning::UtInstantText(*planning::ReadValue(Value::UtInstant, text)), text);
}

TEST(ValueRanges, RefusalsQuoteTheTextAsTypedCutAtFortyCharacters)
{
    // The field's name is passed apart from the Value, so the caller decides what the message
    // calls it; the rule comes from the range.
    EXPECT_EQ(planning::RangeRefusal("duration", Value::Duration, "6042"),
              "duration must be a number of minutes above 0 up to 1440, found \"6042\"");
    std::string typed;
    // This letter takes two bytes in UTF-8: 45 of them are 90 bytes. A limit counted in bytes
    // would keep only 20 letters, not 40.
    for (int i = 0; i < 45; ++i) typed += "\u00e9";
    std::string cut;
    for (int i = 0; i < 40; ++i) cut += "\u00e9";
    EXPECT_EQ(planning::QuotedAsTyped(typed), "\"" + cut + "\u2026\"");
    // Exactly forty characters are quoted whole, without the ellipsis.
    EXPECT_EQ(planning::QuotedAsTyped(cut), "\"" + cut + "\"");
    EXPECT_EQ(planning::CharacterCount(typed), 45u);
}

// The targets file: out-of-range columns, a repeated column, long and NUL fields.
TEST(ValueRanges, TheTargetsFileRefusesWhatTheRangesRefuse)
{
    std::string longName;
    for (int i = 0; i < 600; ++i) longName += "\u00e9";  // 1200 bytes, 600 characters
    const struct {
        // A std::string because one row holds a NUL: its length, 8, is given by hand, as a plain
        // literal would end after the "x".
        std::string text;
        std::string error;  // empty: read
    } rows[] = {
        {"name,ra,dec,duration\nx,1,2,6042\n",
         "f.csv:2: duration must be a number of minutes above 0 up to 1440, found \"6042\"; "
         "line skipped"},
        {"name,ra,dec,max_airmass\nx,1,2,1e7\n",
         "f.csv:2: max_airmass must be a number from 1 to 40, found \"1e7\"; line skipped"},
        {"name,ra,dec,priority,Priority\nx,1,2,3,4\n",
         "f.csv:1: column \"Priority\" is named twice; the targets file is refused"},
        {"name,ra,dec,not_before,not_after\nx,1,2,2025-01-01T03:00,2025-01-01T03:00\n",
         "f.csv:2: not_after 2025-01-01T03:00 must be after not_before 2025-01-01T03:00; line "
         "skipped"},
        {"name,ra,dec,epoch,period\nx,1,2,2460000.5,\n", "f.csv:2: epoch needs a period; line skipped"},
        {"name,ra,dec,total_minutes,min_block_minutes\nx,1,2,60,90\n",
         "f.csv:2: min_block_minutes must not exceed total_minutes; line skipped"},
        {"name,ra,dec,epoch,period,not_after\nx,1,2,2460000.5,3.5,2025-01-01T03:00\n", ""},
        {longName + ",1,2\n", ""},
        {std::string("x\0y,1,2\n", 8), "f.csv:1: the name field holds a NUL character; line skipped"},
    };
    for (const auto& row : rows) {
        const planning::TargetList list = planning::ReadTargets(row.text, "f.csv");
        if (row.error.empty()) {
            EXPECT_EQ(list.Targets.size(), 1u);
            EXPECT_TRUE(list.Errors.empty());
        } else {
            // Fatal, because Errors[0] is read next; it also checks that one fault gives one
            // message.
            ASSERT_EQ(list.Errors.size(), 1u) << row.error;
            EXPECT_EQ(list.Errors[0], row.error);
            EXPECT_TRUE(list.Targets.empty());
        }
    }
}

}  // namespace
