// The fast night search against its definition, the plain step search: bit for bit, and without
// stepping through a bracket, over thousands of consecutive nights at the site.
#include <cstdint>
#include <cstring>

#include <gtest/gtest.h>

#include "astro/caltime.h"
#include "astro/horizon.h"
#include "text/messages.h"
#include "evening/night.h"

namespace planning {
namespace {

constexpr double Longitude = astro::SiteLongitudeWest;
constexpr double Latitude = astro::SiteLatitude;

// JD of local mean midnight at the end of an evening date at the site.
double TonightJd(int year, int month, int day)
{
    RecordingMessageBoxes messages;
    return astro::JulianDate(year, month, day + 1 + Longitude / 360, messages);
}

std::uint64_t Bits(double value)
{
    std::uint64_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

// Two thousand consecutive nights from each of four evenings, in halves of a thousand so that
// CTest runs them side by side: the plain search takes milliseconds a night.
class FastNightSearch : public testing::TestWithParam<int> {};

TEST_P(FastNightSearch, IdenticalToThePlainSearchOverTwoThousandNights)
{
    struct Start {
        int year, month, day;
    };
    constexpr Start starts[] = {{1801, 1, 1}, {1900, 3, 1}, {2010, 5, 15}, {2094, 1, 1}};
    const Start s = starts[GetParam() / 2];
    const double firstJd = TonightJd(s.year, s.month, s.day);
    const int half = GetParam() % 2;
    for (int n = 1000 * half; n < 1000 * half + 1000; ++n) {
        const double tonightJd = firstJd + n;
        SCOPED_TRACE(testing::Message() << s.year << "-" << s.month << "-" << s.day << " + "
                                        << n << " nights");
        NightSearchWork work;
        const NightInterval fast = FindNauticalNight(tonightJd, Longitude, Latitude, &work);
        const NightInterval plain = FindNauticalNightPlain(tonightJd, Longitude, Latitude);
        ASSERT_EQ(Bits(fast.NightStartJd), Bits(plain.NightStartJd));
        ASSERT_EQ(Bits(fast.NightEndJd), Bits(plain.NightEndJd));
        ASSERT_EQ(work.SteppedBrackets, 0);
    }
}

INSTANTIATE_TEST_SUITE_P(FromFourDates, FastNightSearch, testing::Range(0, 8));

TEST(FastNightSearchSweep, NeverStepsThroughABracketAtTheSite)
{
    // Every night of the years the planner accepts (1801 to 2099): the Sun near -12 degrees is
    // always far from the meridian here, so every bracket is known to be monotone or too far
    // from the limit to hold a crossing.
    int nights = 0;
    const double last = TonightJd(2099, 12, 30);
    for (double jd = TonightJd(1801, 1, 1); jd <= last; ++jd) {
        NightSearchWork work;
        const NightInterval night = FindNauticalNight(jd, Longitude, Latitude, &work);
        ASSERT_EQ(work.SteppedBrackets, 0) << "tonight JD " << jd;
        ASSERT_GT(night.NightStartJd, NotSetLimit) << "tonight JD " << jd;
        ASSERT_GT(night.NightEndJd, NotSetLimit) << "tonight JD " << jd;
        ASSERT_LT(work.SunPlaces, 80) << "tonight JD " << jd;
        ++nights;
    }
    EXPECT_EQ(nights, 109207);
}

TEST(FastNightSearch, IdenticalWhereTheSunGrazesTheLimit)
{
    // Near the solstices at these latitudes the Sun turns close to -12 degrees at midnight or
    // never reaches it: brackets around the meridian are stepped through.
    struct Site {
        double latitude;
        int month, day;
    };
    const Site sites[] = {{54.0, 6, 10}, {54.6, 6, 10}, {55.5, 6, 10}, {-54.5, 12, 10},
                          {66.0, 6, 10}, {80.0, 6, 10}, {-80.0, 6, 10}, {0.0, 3, 15}};
    int stepped = 0;
    for (const Site& site : sites) {
        for (int n = 0; n < 6; ++n) {
            const double tonightJd = TonightJd(2010, site.month, site.day) + 4 * n;
            SCOPED_TRACE(testing::Message() << "latitude " << site.latitude << ", tonight JD "
                                            << tonightJd);
            NightSearchWork work;
            const NightInterval fast =
                FindNauticalNight(tonightJd, Longitude, site.latitude, &work);
            const NightInterval plain = FindNauticalNightPlain(tonightJd, Longitude, site.latitude);
            EXPECT_EQ(Bits(fast.NightStartJd), Bits(plain.NightStartJd));
            EXPECT_EQ(Bits(fast.NightEndJd), Bits(plain.NightEndJd));
            stepped += work.SteppedBrackets;
        }
    }
    EXPECT_GT(stepped, 0);  // the fallback was exercised
}

}  // namespace
}  // namespace planning
