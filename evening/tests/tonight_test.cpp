/*
 * Checks the dates and label texts that ComputeTonightDates derives from an evening date, its
 * refusal of years out of range, and the wrap of RollOverMonth. Each date row gets a fresh message
 * recorder, so a message can be tied to the input that caused it. The returned optional is
 * asserted before it is read; a failed assertion ends the whole test, so the rows after it do not
 * run.
 */
#include "evening/tonight.h"

#include <gtest/gtest.h>

#include "astro/horizon.h"
#include "text/messages.h"

namespace planning {
namespace {

constexpr double Longitude = astro::SiteLongitudeWest;

struct DateRow {
    int year, month, day;                     // evening date given
    int eveningYear, eveningMonth, eveningDay; // normal form afterwards
    int utYear, utMonth, utDay;               // UT date of local midnight
};

TEST(ComputeTonightDates, NormalisesEveningAndGivesUtDateOfMidnight)
{
    // The day runs on through the month's end: 30 February 2010 is two days past the 28th, hence 2
    // March, and its midnight belongs to 3 March. The last row's midnight falls in 2100, a year
    // refused as input, because the range applies to the year passed in.
    const DateRow rows[] = {
        {2010, 5, 15, 2010, 5, 15, 2010, 5, 16},
        {2010, 5, 0, 2010, 4, 30, 2010, 5, 1},
        {2010, 1, 0, 2009, 12, 31, 2010, 1, 1},
        {2010, 2, 30, 2010, 3, 2, 2010, 3, 3},  // no leap year
        {2012, 2, 30, 2012, 3, 1, 2012, 3, 2},  // leap year
        {2010, 4, 31, 2010, 5, 1, 2010, 5, 2},
        {2010, 12, 31, 2010, 12, 31, 2011, 1, 1},
        {2010, 12, 32, 2011, 1, 1, 2011, 1, 2},
        {1801, 1, 1, 1801, 1, 1, 1801, 1, 2},
        {2099, 12, 31, 2099, 12, 31, 2100, 1, 1},
    };
    // Local mean midnight at 70.73755 degrees west is 4.71584 h UT on every date.
    const double midnightUtHours = Longitude / 15;
    for (const DateRow& r : rows) {
        SCOPED_TRACE(testing::Message() << "input " << r.year << "-" << r.month << "-" << r.day);
        RecordingMessageBoxes messages;
        const auto dates = ComputeTonightDates(r.year, r.month, r.day, Longitude, messages);
        ASSERT_TRUE(dates.has_value());
        EXPECT_TRUE(messages.Messages.empty());
        EXPECT_EQ(dates->EveningYear, r.eveningYear);
        EXPECT_EQ(dates->EveningMonth, r.eveningMonth);
        EXPECT_EQ(dates->EveningDay, r.eveningDay);
        EXPECT_EQ(dates->UtYear, r.utYear);
        EXPECT_EQ(dates->UtMonth, r.utMonth);
        EXPECT_EQ(dates->UtDay, r.utDay);
        // A double near JD 2455332 resolves about 5e-10 day, or 1e-8 h, so the hours cannot match
        // exactly; 1e-6 h leaves room for that.
        EXPECT_NEAR(dates->UtHours, midnightUtHours, 1e-6);
    }
}

struct LabelRow {
    int year, month, day;
    const char* jd;
    const char* ut;
    const char* siderealTime;
};

TEST(ComputeTonightDates, LabelTexts)
{
    // JD of 0h UT plus 70.73755 / 360 = 0.196493 day. Sidereal times: IAU 1982 GMST at
    // 4h 42m 57s UT less 70.73755 / 15 h, computed separately (15.5862, 14.6006, 3.6111 h).
    const LabelRow rows[] = {
        {2010, 5, 15, "JD 2455332.6965", "UT 2010- 5-16.1965", "Sidereal Time [h] = 15.59"},
        {2010, 5, 0, "JD 2455317.6965", "UT 2010- 5- 1.1965", "Sidereal Time [h] = 14.60"},
        {2010, 11, 14, "JD 2455515.6965", "UT 2010-11-15.1965", "Sidereal Time [h] =  3.61"},
    };
    for (const LabelRow& r : rows) {
        SCOPED_TRACE(testing::Message() << "input " << r.year << "-" << r.month << "-" << r.day);
        RecordingMessageBoxes messages;
        const auto dates = ComputeTonightDates(r.year, r.month, r.day, Longitude, messages);
        ASSERT_TRUE(dates.has_value());
        EXPECT_EQ(dates->TonightJDlbl, r.jd);
        // Fixed widths pad with spaces, not zeros: May is " 5" and day 1.1965 is " 1.1965", so
        // both blanks belong to the expected text.
        EXPECT_EQ(dates->TonightUTClabel, r.ut);
        EXPECT_EQ(dates->SidTimeLbl, r.siderealTime);
    }
}

TEST(ComputeTonightDates, RefusesYearsOutsideTheFormula)
{
    // 1800 and 2100 sit just outside the accepted 1801 and 2099; 0 and 3000 are the ends of the
    // year spin edit.
    for (int year : {1800, 2100, 0, 3000}) {
        SCOPED_TRACE(testing::Message() << "year " << year);
        RecordingMessageBoxes messages;
        EXPECT_FALSE(ComputeTonightDates(year, 5, 15, Longitude, messages).has_value());
        // Asserted rather than expected, since the next line indexes the first message.
        ASSERT_EQ(messages.Messages.size(), 1u);
        EXPECT_EQ(messages.Messages[0], astro::JulianDateRangeMessage);
    }
}

TEST(RollOverMonth, WrapsIntoNeighbouringYearWithinSpinRange)
{
    struct Row {
        int year, month, expectedYear, expectedMonth;
    };
    const Row rows[] = {
        {2010, 13, 2011, 1},   // up from December
        {2010, 0, 2009, 12},   // down from January
        {2010, 1, 2010, 1},    {2010, 12, 2010, 12}, {2010, 5, 2010, 5},
        {3000, 13, 3000, 1},   // year clamped at the top of its spin edit
        {0, 0, 0, 12},         // and at the bottom
        {2999, 13, 3000, 1},   {1, 0, 0, 12},
    };
    for (const Row& r : rows) {
        // RollOverMonth changes its arguments in place, so it works on copies and the row keeps
        // the input for the failure text.
        int year = r.year, month = r.month;
        RollOverMonth(year, month);
        EXPECT_EQ(year, r.expectedYear) << "input " << r.year << "/" << r.month;
        EXPECT_EQ(month, r.expectedMonth) << "input " << r.year << "/" << r.month;
    }
}

}  // namespace
}  // namespace planning
