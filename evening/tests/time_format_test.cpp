// The time formats of the window: UT hours, UT hh:mm and local hh:mm through an injected zone.
#include <gtest/gtest.h>

#include <limits>

#include "evening/time_format.h"

namespace planning {
namespace {

// 2026-01-01 0h UT is JD 2461041.5.
double At(double utHours) { return 2461041.5 + utHours / 24; }

// The date is ignored, so the local rows below are plain arithmetic: 1.5 h UT less 3 h is -1.5 h,
// which wraps to 22:30.
int Chile(double) { return -3 * 3600; }  // Chile's summer time, UT-3

TEST(TimeFormat, WritesEachFormat)
{
    struct Row {
        const char* name;
        TimeFormat format;
        double utHours;
        const char* text;
    };
    const Row rows[] = {
        {"hours", TimeFormat::UtHours, 22.88, "22.88"},
        {"hours before midnight", TimeFormat::UtHours, -1.12, "22.88"},
        {"clock", TimeFormat::UtClock, 22.88, "22:53"},
        {"clock to the nearest minute", TimeFormat::UtClock, 5 + 29.6 / 60, "05:30"},
        {"clock wraps at midnight", TimeFormat::UtClock, 23 + 59.6 / 60, "00:00"},
        {"local behind UT", TimeFormat::LocalClock, 1.5, "22:30"},
        {"local on the same day", TimeFormat::LocalClock, 22.88, "19:53"},
    };
    for (const Row& row : rows) {
        // The zone is set for the UT formats too, so those rows also show that it shifts nothing
        // there.
        const TimeStyle style{row.format, Chile};
        EXPECT_EQ(style.Text(At(row.utHours)), row.text) << row.name;
    }
}

TEST(TimeFormat, ScaleAndHeaderFollowTheFormatAndLocalNeedsTheZone)
{
    const TimeStyle local{TimeFormat::LocalClock, Chile};
    EXPECT_STREQ(local.Scale(), "local");
    EXPECT_EQ(local.HeaderUnit(), "local [hh:mm]");
    EXPECT_EQ(TimeStyle{}.HeaderUnit(), "UT [h]");
    // The extra parentheses keep the macro from splitting its argument at the comma inside the
    // braces.
    EXPECT_EQ((TimeStyle{TimeFormat::UtClock, {}}.HeaderUnit()), "UT [hh:mm]");

    // Without the zone database local times cannot be had: UT hh:mm, and it says UT.
    const TimeStyle noZone{TimeFormat::LocalClock, {}};
    EXPECT_EQ(noZone.Effective(), TimeFormat::UtClock);
    EXPECT_EQ(noZone.Text(At(22.88)), "22:53");
    EXPECT_STREQ(noZone.Scale(), "UT");
}

TEST(TimeFormat, KeysGoBothWaysAndUnknownKeysAreRefused)
{
    for (TimeFormat format : {TimeFormat::UtHours, TimeFormat::UtClock, TimeFormat::LocalClock})
        EXPECT_EQ(TimeFormatFromKey(TimeFormatKey(format)), format);
    // Matching is exact: a label, the text Scale gives and a key with a trailing space are each
    // turned down.
    for (const char* key : {"", "UT hours", "local", "ut-hours "})
        EXPECT_FALSE(TimeFormatFromKey(key)) << key;
}

TEST(TimeFormat, ClockTextOfOddHours)
{
    // Here -30 minutes gains a day to become 1410, and 2895 minutes leaves 15 after two whole
    // days. For 1e300 only the length is checked: whatever minute it lands on, the text must still
    // be five characters.
    EXPECT_EQ(ClockText(-0.5), "23:30");
    EXPECT_EQ(ClockText(48.25), "00:15");
    EXPECT_EQ(ClockText(1e300).size(), 5u);
    EXPECT_EQ(ClockText(std::numeric_limits<double>::quiet_NaN()), "--:--");
}

}  // namespace
}  // namespace planning
