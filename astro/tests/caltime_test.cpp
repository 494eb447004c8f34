// Calendar dates, Julian dates and local mean sidereal time.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "astro/caltime.h"
#include "reference_table.h"

namespace {

using astro::CalendarFromMjd;
using astro::FracPositive;
using astro::JulianDate;
using astro::LocalSiderealTime;

// Keeps the messages instead of showing them.
struct RecordingSink : astro::MessageSink {
    // In order of arrival, so a test can check the wording as well as that nothing was reported.
    std::vector<std::string> messages;
    void ShowMessage(const std::string& text) override { messages.push_back(text); }
};

// Negative zero compares equal to zero, so its sign bit alone must not make it negative.
TEST(Sign, ZeroCountsAsPositive) {
    EXPECT_EQ(astro::Sign(0.0), 1);
    EXPECT_EQ(astro::Sign(-0.0), 1);
    EXPECT_EQ(astro::Sign(2.5), 1);
    EXPECT_EQ(astro::Sign(-1e-300), -1);
}

// The result must lie in [0, 1), also for negative input: -1.75 has the fraction -0.75, and adding
// 1 gives 0.25. The fractions in the table are exact in binary, so the comparison needs no
// tolerance. It accepts a zero of either sign.
TEST(FracPositive, Table) {
    struct Row {
        double x, expected;
    };
    const Row rows[] = {{-0.25, 0.75}, {2.5, 0.5}, {3.5, 0.5}, {-3.0, 0.0}, {-2.0, 0.0},
                        {0.0, 0.0},    {-1.75, 0.25}, {1234567.125, 0.125},
                        // A tiny negative fraction plus 1 rounds to 1: 0 on the circle.
                        {-1e-20, 0.0}, {-1e-300, 0.0}, {-0.0, 0.0},
                        {std::nextafter(0.0, -1.0), 0.0},
                        // Beyond the range of a 64-bit integer every double is whole.
                        {1e300, 0.0}, {-1e19, 0.0}, {0x1p52 + 1, 0.0}};
    for (const Row& r : rows) {
        EXPECT_EQ(FracPositive(r.x), r.expected) << "FracPositive(" << r.x << ")";
    }
}

// The time of day enters as a fraction of the day, so noon on 1 January is day 1.5. Equality is
// exact: the sums must give the very double in the table. The sink is shared by all the calls, so
// one refusal anywhere fails the last check.
TEST(JulianDate, AgreesWithReferenceDates) {
    RecordingSink sink;
    EXPECT_EQ(JulianDate(2000, 1, 1.5, sink), 2451545.0);
    EXPECT_EQ(JulianDate(1858, 11, 17.0, sink), 2400000.5);  // MJD 0
    for (const auto& ref : astro_test::ReferenceInstants) {
        const double got = JulianDate(ref.year, ref.month, ref.day + ref.hour / 24.0, sink);
        EXPECT_EQ(got, ref.jd) << ref.year << "-" << ref.month << "-" << ref.day << " " << ref.hour
                               << "h: expected " << ref.jd << ", got " << got;
    }
    EXPECT_TRUE(sink.messages.empty());
}

// Both end years are accepted. A refusal has two signs, the value -1 and exactly one message; the
// new sink for each row keeps the count to that row's call.
TEST(JulianDate, RefusesYearsOutsideTheRangeWithTheMessage) {
    struct Row {
        int year;
        bool accepted;
    };
    const Row rows[] = {{1800, false}, {1801, true}, {2099, true}, {2100, false}, {0, false},
                        {-4712, false}, {3000, false}};
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::Message() << "year " << r.year);
        RecordingSink sink;
        const double jd = JulianDate(r.year, 6, 15.0, sink);
        if (r.accepted) {
            EXPECT_GT(jd, 2300000.0);
            EXPECT_TRUE(sink.messages.empty());
        } else {
            EXPECT_EQ(jd, -1.0);
            // Stops here on a wrong count, because the next line reads the first element.
            ASSERT_EQ(sink.messages.size(), 1u);
            EXPECT_EQ(sink.messages[0], "Computes JD only between 1801 and 2099.");
        }
    }
}

TEST(JulianDate, LeapYearsAndDaysOutsideTheMonth) {
    RecordingSink sink;
    // Days from the first date to the second. Whole days at midnight differ exactly, so the
    // results can be compared for equality.
    auto days = [&](int y1, int m1, double d1, int y2, int m2, double d2) {
        return JulianDate(y2, m2, d2, sink) - JulianDate(y1, m1, d1, sink);
    };
    EXPECT_EQ(days(1900, 2, 28, 1900, 3, 1), 1.0);  // 1900 is not a leap year
    EXPECT_EQ(days(1899, 2, 28, 1899, 3, 1), 1.0);
    EXPECT_EQ(days(1896, 2, 28, 1896, 3, 1), 2.0);
    EXPECT_EQ(days(1904, 2, 28, 1904, 3, 1), 2.0);
    EXPECT_EQ(days(2000, 2, 28, 2000, 3, 1), 2.0);  // 2000 is
    EXPECT_EQ(days(2024, 2, 29, 2024, 3, 0), 0.0);  // day 0 is the last day of the month before
    EXPECT_EQ(days(2025, 1, 1, 2024, 13, 1), 0.0);  // month 13 is January of the next year
    // 299 years of 365 days make 109135; the 73 leap days (1804 to 2096 without 1900) bring it to
    // 109208, less one because the last day itself is not counted.
    EXPECT_EQ(days(1801, 1, 1, 2099, 12, 31), 109207.0);
    EXPECT_TRUE(sink.messages.empty());
}

TEST(CalendarFromMjd, NamedDates) {
    struct Row {
        const char* name;
        double jd;
        int day, month, year;
        double hours;
    };
    // Years are counted astronomically, with a year 0. The two rows of 1582 lie on either side of
    // the calendar change, where 4 October is followed by 15 October. A Julian date begins at
    // noon: 2299160.4 is 0.9 day after the midnight at 2299159.5, hence 21.6 hours.
    const Row rows[] = {
        {"J2000.0", 2451545.0, 1, 1, 2000, 12.0},
        {"MJD 0", 2400000.5, 17, 11, 1858, 0.0},
        {"leap day 2000", 2451603.5, 29, 2, 2000, 0.0},
        {"after 28 February 1900", 2415079.5, 1, 3, 1900, 0.0},
        {"first Gregorian day", 2299160.5, 15, 10, 1582, 0.0},
        {"last Julian day, late", 2299160.4, 4, 10, 1582, 21.6},
        {"JD 0", 0.0, 1, 1, -4712, 12.0},
        {"refusal value -1", -1.0, 31, 12, -4713, 12.0},
    };
    for (const Row& r : rows) {
        int day = 0, month = 0, year = 0;
        double hours = 0.0;
        CalendarFromMjd(r.jd - 2400000.5, day, month, year, hours);
        EXPECT_EQ(day, r.day) << r.name;
        EXPECT_EQ(month, r.month) << r.name;
        EXPECT_EQ(year, r.year) << r.name;
        EXPECT_NEAR(hours, r.hours, 1e-6) << r.name;
    }
}

// Before JD 0 (and on through the proleptic Julian calendar) each midnight is the day after the
// one before, with the Julian calendar's month lengths.
TEST(CalendarFromMjd, DaysFollowEachOtherBeforeJdZero) {
    const auto daysIn = [](int month, int year) {
        constexpr int Days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
        const bool leap = ((year % 4) + 4) % 4 == 0;
        return Days[month - 1] + (month == 2 && leap ? 1 : 0);
    };
    int day = 0, month = 0, year = 0;
    // Each value ends in .5, a midnight, and is held exactly by a double, so steps of 1.0 gather
    // no error and the hours can be required to be exactly 0. The loop ends well before 1582, so
    // the Julian month lengths hold throughout.
    for (double jd = -2500000.5; jd < 10000.0; jd += 1.0) {
        int d = 0, m = 0, y = 0;
        // Starts at a value that cannot pass, so an output left unwritten would be noticed.
        double h = -1;
        CalendarFromMjd(jd - 2400000.5, d, m, y, h);
        ASSERT_EQ(h, 0.0) << "JD " << jd;
        // The first midnight has none before it to compare with; it only supplies the starting
        // date.
        if (jd > -2500000.5) {
            const bool monthEnds = day == daysIn(month, year);
            const int wantDay = monthEnds ? 1 : day + 1;
            const int wantMonth = monthEnds ? (month == 12 ? 1 : month + 1) : month;
            const int wantYear = monthEnds && month == 12 ? year + 1 : year;
            ASSERT_EQ(std::vector<int>({d, m, y}), std::vector<int>({wantDay, wantMonth, wantYear}))
                << "JD " << jd << " after " << year << "-" << month << "-" << day;
        }
        // The date just found becomes the base for the next midnight. A failed assertion ends the
        // test, so one wrong date does not set off a chain of failures.
        day = d;
        month = m;
        year = y;
    }
}

TEST(CalendarFromMjd, InvertsJulianDateOverTheWholeRange) {
    RecordingSink sink;
    int failures = 0;
    for (int year = 1801; year <= 2099; ++year) {
        for (int month = 1; month <= 12; ++month) {
            // Day 28 exists in every month, so no date here runs over into the next one. The added
            // 0.3 day is 7.2 hours.
            for (int d : {1, 15, 28}) {
                const double jd = JulianDate(year, month, d + 0.3, sink);
                int day = 0, m = 0, y = 0;
                double hours = 0.0;
                CalendarFromMjd(jd - 2400000.5, day, m, y, hours);
                if (day != d || m != month || y != year || std::fabs(hours - 7.2) > 1e-6) {
                    // Counts every failure but prints only the first ten, so a general fault does
                    // not flood the log.
                    if (++failures <= 10) {
                        ADD_FAILURE() << year << "-" << month << "-" << d << " 7.2h -> JD " << jd
                                      << " -> " << y << "-" << m << "-" << day << " " << hours
                                      << "h";
                    }
                }
            }
        }
    }
    EXPECT_EQ(failures, 0);
    EXPECT_TRUE(sink.messages.empty());
}

// Sidereal time counted from the floor of the MJD: the same formula as LocalSiderealTime but
// with m0 the preceding midnight also for negative MJDs.
double FloorBasedSiderealTime(double mjd, double longitudeWest) {
    // For mjd -0.75 the floor gives m0 = -1 and ut = 6 hours; counting back from the next midnight
    // would give m0 = 0 and ut = -18 hours.
    const double m0 = std::floor(mjd);
    const double ut = (mjd - m0) * 24.0;
    const double t = (m0 - 51544.5) / 36525.0;
    // Everything is in hours: the polynomial in t is in seconds, hence the 3600, and 15 degrees of
    // longitude make one hour.
    const double g = 6.697374558 + 1.0027379093 * ut +
                     (8640184.812866 + (0.093104 - 6.2e-6 * t) * t) * t / 3600.0;
    return 24.0 * FracPositive((g - longitudeWest / 15.0) / 24.0);
}

TEST(LocalSiderealTime, NegativeMjdCountsBackFromTheNextMidnight) {
    for (double mjd : {-1.0, -0.75, -0.3, -0.0001, -1000.5, -20898.2, -20000.99}) {
        for (double lon : {0.0, 70.73755, -120.0}) {
            const double got = LocalSiderealTime(mjd, lon);
            const double expected = FloorBasedSiderealTime(mjd, lon);
            SCOPED_TRACE(testing::Message() << "mjd " << mjd << " longitude " << lon);
            // Compare on the circle of 24 hours: either value may sit just below 24.
            const double diff = std::remainder(got - expected, 24.0);
            // The two ways of counting put one day into ut or into t, whose rates differ by
            // something of the order of 1e-9 hour a day, so exact equality cannot be asked for.
            EXPECT_LT(std::fabs(diff), 1e-8) << "expected " << expected << ", got " << got;
            // The range needs its own check, because the difference on the circle would treat 24
            // and 0 as the same.
            EXPECT_GE(got, 0.0);
            EXPECT_LT(got, 24.0);
        }
    }
}

TEST(LocalSiderealTime, StaysBelow24HoursAtTheWrap) {
    // Longitudes a few units of the last place around the one that puts the sidereal time at
    // 0h: the reduced fraction falls just below 0 for some of them.
    for (double mjd : {55332.0, 51544.5, -1000.25}) {
        // The sidereal time at Greenwich in degrees is the west longitude at which the local
        // sidereal time is 0h.
        const double wrap = 15.0 * LocalSiderealTime(mjd, 0.0);
        double lon = wrap;
        // Goes 64 representable values below the wrap; the next loop then climbs through 128
        // values, to 63 above it, so both sides are covered.
        for (int i = 0; i < 64; ++i) lon = std::nextafter(lon, 0.0);
        for (int i = 0; i < 128; ++i, lon = std::nextafter(lon, 1e9)) {
            const double got = LocalSiderealTime(mjd, lon);
            ASSERT_GE(got, 0.0) << "mjd " << mjd << " longitude " << lon;
            ASSERT_LT(got, 24.0) << "mjd " << mjd << " longitude " << lon;
        }
    }
    // At dates this far out only the range is checked, not the value.
    for (double mjd : {1e8, -1e8})
        EXPECT_TRUE(LocalSiderealTime(mjd, 70.0) >= 0 && LocalSiderealTime(mjd, 70.0) < 24);
}

TEST(LocalSiderealTime, LongitudeWestSubtractsAnHourPerFifteenDegrees) {
    const double mjd = 60000.25;
    const double greenwich = LocalSiderealTime(mjd, 0.0);
    for (double lon : {15.0, 70.73755, 200.0, -45.0}) {
        // West longitude lowers the local time, 15 degrees by one hour, so taking lon / 15 off the
        // difference should leave 0. The remainder removes the whole day that appears when one of
        // the two times has wrapped; -45 degrees stands for an eastern site, 3 hours ahead.
        const double diff =
            std::remainder(greenwich - LocalSiderealTime(mjd, lon) - lon / 15.0, 24.0);
        EXPECT_NEAR(diff, 0.0, 1e-10) << "longitude " << lon;
    }
}

}  // namespace
