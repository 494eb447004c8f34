#include "evening/twilight.h"

#include <gtest/gtest.h>

#include "astro/caltime.h"
#include "astro/horizon.h"
#include "text/messages.h"
#include "evening/night.h"

namespace planning {
namespace {

constexpr double Longitude = astro::SiteLongitudeWest;
constexpr double Latitude = astro::SiteLatitude;
constexpr double OneSecond = 1.0 / 86400;  // days

// JD of local mean midnight at the end of an evening date at the site.
double TonightJd(int year, int month, int day)
{
    RecordingMessageBoxes messages;
    return astro::JulianDate(year, month, day + 1 + Longitude / 360, messages);
}

struct Evening {
    int year, month, day;
};

TEST(FindTwilight, NauticalBoundariesAgreeWithTheNightSearch)
{
    // The night search answers the middle of its 0.0001-day step, so the true crossing lies
    // within half a step of it; both solstices, both equinoxes, the December case whose evening
    // crossing falls after 0h UT, and the ends of the calendar's range.
    const Evening evenings[] = {{2010, 5, 15},  {2010, 12, 21}, {2011, 3, 20}, {2011, 6, 21},
                                {2011, 9, 23},  {1801, 1, 10},  {2099, 7, 30}, {1950, 11, 2}};
    for (const Evening& e : evenings) {
        SCOPED_TRACE(testing::Message() << "evening " << e.year << "-" << e.month << "-" << e.day);
        const double tonightJd = TonightJd(e.year, e.month, e.day);
        const NightInterval night = FindNauticalNight(tonightJd, Longitude, Latitude);
        const LimitCrossings nautical = FindTwilight(tonightJd, Longitude, Latitude).Crossings[2];
        ASSERT_TRUE(nautical.Evening && nautical.Morning);
        EXPECT_NEAR(*nautical.Evening, night.NightStartJd, NightSearchStep / 2 + OneSecond / 10);
        EXPECT_NEAR(*nautical.Morning, night.NightEndJd, NightSearchStep / 2 + OneSecond / 10);
    }
}

TEST(FindTwilight, SweepOfNightsCrossesEveryLimitInOrder)
{
    // Every fifth evening of a year and a few in other centuries: each time is a true crossing
    // (the Sun on either side of the limit a second before and after), the evening ones fall in
    // the order 0, -6, -12, -18 before midnight and the morning ones in reverse after it, and
    // the bands run civil, nautical, astronomical, night and back, cut at those crossings.
    std::vector<double> nights;
    for (int day = 1; day <= 365; day += 5) nights.push_back(TonightJd(2023, 1, day));
    for (int year : {1801, 1901, 2049, 2099}) nights.push_back(TonightJd(year, 6, 21));

    for (double tonightJd : nights) {
        SCOPED_TRACE(testing::Message() << "tonight JD " << tonightJd);
        const Twilight twilight = FindTwilight(tonightJd, Longitude, Latitude);
        // E0, E6, E12, E18, M18, M12, M6, M0.
        std::vector<double> times;
        for (std::size_t k = 0; k < TwilightLimits.size(); ++k) {
            const LimitCrossings& c = twilight.Crossings[k];
            ASSERT_TRUE(c.Evening && c.Morning) << "limit " << TwilightLimits[k];
            const double limit = TwilightLimits[k];
            EXPECT_GT(SunAltitude(*c.Evening - OneSecond, Longitude, Latitude), limit);
            EXPECT_LT(SunAltitude(*c.Evening + OneSecond, Longitude, Latitude), limit);
            EXPECT_LT(SunAltitude(*c.Morning - OneSecond, Longitude, Latitude), limit);
            EXPECT_GT(SunAltitude(*c.Morning + OneSecond, Longitude, Latitude), limit);
            times.insert(times.begin() + static_cast<long>(k), *c.Evening);
            times.insert(times.end() - static_cast<long>(k), *c.Morning);
        }
        for (std::size_t i = 1; i < times.size(); ++i) EXPECT_LT(times[i - 1], times[i]) << i;
        EXPECT_LT(times[3], tonightJd);
        EXPECT_GT(times[4], tonightJd);

        EXPECT_EQ(twilight.SpanStartJd, times.front());
        EXPECT_EQ(twilight.SpanEndJd, times.back());
        const Sky order[] = {Sky::Civil, Sky::Nautical, Sky::Astronomical, Sky::Night,
                             Sky::Astronomical, Sky::Nautical, Sky::Civil};
        ASSERT_EQ(twilight.Bands.size(), std::size(order));
        for (std::size_t i = 0; i < std::size(order); ++i) {
            EXPECT_EQ(twilight.Bands[i].Shade, order[i]) << "band " << i;
            EXPECT_EQ(twilight.Bands[i].StartJd, times[i]) << "band " << i;
            EXPECT_EQ(twilight.Bands[i].EndJd, times[i + 1]) << "band " << i;
        }
    }
}

TEST(FindTwilight, PolarDaySpansNoonToNoonInDaylight)
{
    // Near the pole in the southern summer the Sun never sets: no crossings, one day band over
    // the whole searched day.
    const double tonightJd = TonightJd(2010, 12, 21);
    const Twilight twilight = FindTwilight(tonightJd, Longitude, -85);
    for (const LimitCrossings& c : twilight.Crossings) EXPECT_FALSE(c.Evening || c.Morning);
    EXPECT_EQ(twilight.SpanStartJd, tonightJd - 0.5);
    EXPECT_EQ(twilight.SpanEndJd, tonightJd + 0.5);
    ASSERT_EQ(twilight.Bands.size(), 1u);
    EXPECT_EQ(twilight.Bands[0].Shade, Sky::Day);
}

}  // namespace
}  // namespace planning
