/*
 * Checks the way from a local clock reading and zone biases to UT and the evening date, first with
 * tabulated inputs, then with the machine's own clock and zone. The tabulated ChooseEvening cases
 * depend on nothing outside their rows, and one result is carried on into ComputeTonightDates to
 * show that a day of 0 is accepted there. The system cases set the TZ environment variable, which
 * the whole process shares, so they run in a fixture that saves it before each test and restores
 * it afterwards.
 */
#include "evening/startup.h"

#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "astro/horizon.h"
#include "text/messages.h"
#include "evening/tonight.h"

namespace planning {
namespace {

using State = TimeZoneState;

// The expected UT stops at the minute; seconds and milliseconds matter here only as input near the
// 11h boundary.
struct EveningRow {
    const char* name;
    LocalTimeReading local;
    TimeZoneReading zone;
    int utYear, utMonth, utDay, utHour, utMinute;
    int eveningYear, eveningMonth, eveningDay;
};

TEST(ChooseEvening, UtAndEveningDate)
{
    // The 06:30 rows sit so that the daylight bias decides the evening: 06:30 + 300 min is 11:30
    // UT, evening of the 10th, while a further -60 min gives 10:30 UT, evening of the 9th. In the
    // last-millisecond row 06:59:59.999 + 240 min is 10:59:59.999, which must not round up to 11h.
    const EveningRow rows[] = {
        {"10:59 UT on the first: day 0", {2011, 3, 1, 10, 59, 0, 0}, {0, 0, State::Standard},
         2011, 3, 1, 10, 59, 2011, 3, 0},
        {"11:00 UT on the first", {2011, 3, 1, 11, 0, 0, 0}, {0, 0, State::Standard},
         2011, 3, 1, 11, 0, 2011, 3, 1},
        {"05:00 UT on New Year's day", {2011, 1, 1, 5, 0, 0, 0}, {0, 0, State::Standard},
         2011, 1, 1, 5, 0, 2011, 1, 0},
        {"20:00 local in daylight time", {2011, 7, 10, 20, 0, 0, 0}, {240, -60, State::Daylight},
         2011, 7, 10, 23, 0, 2011, 7, 10},
        {"07:00 local + 240 min is 11:00 exactly", {2011, 7, 10, 7, 0, 0, 0},
         {240, -60, State::Standard}, 2011, 7, 10, 11, 0, 2011, 7, 10},
        {"last millisecond before 11h", {2011, 7, 10, 6, 59, 59, 999}, {240, 0, State::Standard},
         2011, 7, 10, 10, 59, 2011, 7, 9},
        // Only daylight time adds the daylight bias; any other state applies the bias alone.
        {"06:30 daylight", {2011, 7, 10, 6, 30, 0, 0}, {300, -60, State::Daylight},
         2011, 7, 10, 10, 30, 2011, 7, 9},
        {"06:30 standard", {2011, 7, 10, 6, 30, 0, 0}, {300, -60, State::Standard},
         2011, 7, 10, 11, 30, 2011, 7, 10},
        {"06:30 unknown", {2011, 7, 10, 6, 30, 0, 0}, {300, -60, State::Unknown},
         2011, 7, 10, 11, 30, 2011, 7, 10},
        {"06:30 invalid", {2011, 7, 10, 6, 30, 0, 0}, {300, -60, State::Invalid},
         2011, 7, 10, 11, 30, 2011, 7, 10},
        {"into the next year", {2010, 12, 31, 21, 0, 0, 0}, {240, 0, State::Standard},
         2011, 1, 1, 1, 0, 2011, 1, 0},
        {"into a leap day", {2012, 2, 28, 22, 30, 0, 0}, {180, 0, State::Standard},
         2012, 2, 29, 1, 30, 2012, 2, 28},
        {"east of Greenwich, back a day", {2011, 3, 1, 2, 0, 0, 0}, {-180, 0, State::Standard},
         2011, 2, 28, 23, 0, 2011, 2, 28},
    };
    for (const EveningRow& r : rows) {
        SCOPED_TRACE(r.name);
        const EveningChoice choice = ChooseEvening(r.local, r.zone);
        EXPECT_EQ(choice.Ut.Year, r.utYear);
        EXPECT_EQ(choice.Ut.Month, r.utMonth);
        EXPECT_EQ(choice.Ut.Day, r.utDay);
        EXPECT_EQ(choice.Ut.Hour, r.utHour);
        EXPECT_EQ(choice.Ut.Minute, r.utMinute);
        EXPECT_EQ(choice.EveningYear, r.eveningYear);
        EXPECT_EQ(choice.EveningMonth, r.eveningMonth);
        EXPECT_EQ(choice.EveningDay, r.eveningDay);
    }
}

TEST(ChooseEvening, DayZeroBecomesLastDayOfPreviousMonth)
{
    const EveningChoice choice =
        ChooseEvening({2011, 3, 1, 10, 59, 0, 0}, {0, 0, TimeZoneState::Standard});
    RecordingMessageBoxes messages;
    const auto dates = ComputeTonightDates(choice.EveningYear, choice.EveningMonth,
                                           choice.EveningDay, astro::SiteLongitudeWest, messages);
    // The lines below dereference the result, so an empty one has to end the test here.
    ASSERT_TRUE(dates.has_value());
    EXPECT_EQ(dates->EveningYear, 2011);
    EXPECT_EQ(dates->EveningMonth, 2);
    EXPECT_EQ(dates->EveningDay, 28);
}

// Runs a test body under a POSIX TZ rule and puts the previous zone back afterwards.
class SystemTimeZoneTest : public testing::Test {
protected:
    void SetUp() override
    {
        // The text is copied because a later setenv may invalidate the pointer from getenv. With
        // TZ unset, previous_ stays empty, so TearDown can tell that from a TZ set to an empty
        // string.
        if (const char* tz = std::getenv("TZ"))
            previous_ = tz;
    }
    void TearDown() override
    {
        if (previous_)
            setenv("TZ", previous_->c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
    }
    // The tzset call makes the C library take up the new rule; localtime_r is not required to
    // reread TZ by itself.
    static void UseZone(const char* rule)
    {
        setenv("TZ", rule, 1);
        tzset();
    }

private:
    std::optional<std::string> previous_;
};

TEST_F(SystemTimeZoneTest, BiasesFromTheZoneRule)
{
    struct Row {
        const char* rule;
        LocalTimeReading local;
        TimeZoneReading expected;
    };
    // POSIX offsets count positive west of Greenwich, like Bias: EST5 gives 300 and -5:30 gives
    // -330. The standard-time rows still expect -60, because Read samples the middle of every
    // month and finds the daylight offset out of season; a rule without daylight time gives 0.
    const Row rows[] = {
        {"EST5EDT,M3.2.0,M11.1.0", {2011, 7, 1, 12, 0, 0, 0}, {300, -60, State::Daylight}},
        {"EST5EDT,M3.2.0,M11.1.0", {2011, 1, 15, 12, 0, 0, 0}, {300, -60, State::Standard}},
        // Southern hemisphere: daylight time spans the new year.
        {"<-04>4<-03>,M9.1.6/24,M4.1.6/24", {2011, 1, 15, 20, 0, 0, 0},
         {240, -60, State::Daylight}},
        {"<-04>4<-03>,M9.1.6/24,M4.1.6/24", {2011, 7, 15, 20, 0, 0, 0},
         {240, -60, State::Standard}},
        {"UTC0", {2011, 7, 1, 12, 0, 0, 0}, {0, 0, State::Standard}},
        {"<+0530>-5:30", {2011, 7, 1, 12, 0, 0, 0}, {-330, 0, State::Standard}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::Message() << "TZ " << r.rule << " month " << r.local.Month);
        UseZone(r.rule);
        const TimeZoneReading zone = SystemTimeZone().Read(r.local);
        EXPECT_EQ(zone.Bias, r.expected.Bias);
        EXPECT_EQ(zone.DaylightBias, r.expected.DaylightBias);
        EXPECT_EQ(zone.State, r.expected.State);
    }
}

TEST_F(SystemTimeZoneTest, SystemClockAndZoneGiveTheMachinesUt)
{
    // The daylight seasons of these two rules together cover the year, so on any date at least one
    // pass applies DaylightBias.
    for (const char* rule : {"EST5EDT,M3.2.0,M11.1.0", "<-04>4<-03>,M9.1.6/24,M4.1.6/24"}) {
        SCOPED_TRACE(rule);
        UseZone(rule);
        const time_t before = time(nullptr);
        const LocalTimeReading local = SystemClock().LocalNow();
        // Clock and zone must describe the same instant, so one reading serves both.
        const EveningChoice choice = ChooseEvening(local, SystemTimeZone().Read(local));
        const time_t after = time(nullptr);

        tm ut{};
        ut.tm_year = choice.Ut.Year - 1900;
        ut.tm_mon = choice.Ut.Month - 1;
        ut.tm_mday = choice.Ut.Day;
        ut.tm_hour = choice.Ut.Hour;
        ut.tm_min = choice.Ut.Minute;
        ut.tm_sec = choice.Ut.Second;
        // timegm takes the fields as UTC, independent of the TZ rule in force, so the result can
        // be compared directly with the two time() readings around the call.
        const time_t utSeconds = timegm(&ut);
        EXPECT_GE(utSeconds, before);
        EXPECT_LE(utSeconds, after);
        EXPECT_GE(local.Millisecond, 0);
        EXPECT_LE(local.Millisecond, 999);
    }
}

}  // namespace
}  // namespace planning
