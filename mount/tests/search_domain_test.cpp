// The night's searches on Julian dates far outside the years they work in: each returns at once
// with nothing found (they used to step forever once a step no longer moved the date), and at
// the domain's edges they still work.
#include <gtest/gtest.h>

#include "astro/caltime.h"
#include "astro/horizon.h"
#include "astro/moon.h"
#include "mount/crossings.h"
#include "mount/crossings_fast.h"
#include "evening/night.h"
#include "mount/night_chart.h"
#include "evening/twilight.h"

namespace planning {
namespace {

constexpr double Lon = astro::SiteLongitudeWest;
constexpr double Lat = astro::SiteLatitude;

TEST(SearchDomain, FarDatesFindNothing)
{
    // The dates the hangs were found at, the far past, and just outside the domain's ends.
    for (double jd : {5.4e8, 3.4e10, 1e15, -1e9, -5.4e8, astro::SearchDomainStartJd - 1,
                      astro::SearchDomainEndJd + 1}) {
        SCOPED_TRACE(jd);
        const NightInterval plain = FindNauticalNightPlain(jd, Lon, Lat);
        const NightInterval fast = FindNauticalNight(jd, Lon, Lat);
        EXPECT_EQ(plain.NightStartJd, NotSet);
        EXPECT_EQ(fast.NightStartJd, NotSet);
        EXPECT_EQ(fast.NightEndJd, NotSet);

        const Twilight twilight = FindTwilight(jd, Lon, Lat);
        EXPECT_TRUE(twilight.Bands.empty());
        EXPECT_FALSE(twilight.Crossings[0].Evening);

        const NightSky sky = ComputeNightSky(jd, plain, Lon, Lat);
        EXPECT_TRUE(sky.Moon.empty());
        EXPECT_FALSE(sky.MoonRiseJd || sky.MoonSetJd);

        const astro::MoonRiseSet riseSet = astro::MoonRiseAndSet(jd, jd + 2);
        EXPECT_FALSE(riseSet.rise || riseSet.set);

        EXPECT_EQ(ComputeNightSteps(jd, jd + 0.4, Lon).Size(), 0u);
        const TargetNight night{83.8, -5.4, jd, jd + 0.4, Lon};
        EXPECT_EQ(CrossingSearchPlain(-30, CrossingMode::Entry, night), NoCrossing);
        EXPECT_EQ(CrossingSearch(-30, CrossingMode::Entry, night), NoCrossing);
    }
}

TEST(SearchDomain, EdgesOfTheYearsStillWork)
{
    // The first and the last evening the calendar takes, local midnight at the site.
    for (double jd : {2378861.5 + 0.2, 2488068.5 + 0.2}) {
        SCOPED_TRACE(jd);
        const NightInterval night = FindNauticalNight(jd, Lon, Lat);
        ASSERT_GT(night.NightStartJd, NotSetLimit);
        ASSERT_GT(night.NightEndJd, NotSetLimit);
        EXPECT_FALSE(FindTwilight(jd, Lon, Lat).Bands.empty());
        const TargetNight target{83.8, -5.4, night.NightStartJd, night.NightEndJd, Lon};
        for (double boundary : {-60.0, -10.0})
            EXPECT_EQ(CrossingSearch(boundary, CrossingMode::Entry, target),
                      CrossingSearchPlain(boundary, CrossingMode::Entry, target));
    }
}

TEST(SearchDomain, UnboundedArgumentsStayBounded)
{
    const double jd = 2460390.5;
    // A right ascension whose turns no longer resolve, and a night of a thousand years.
    EXPECT_EQ(CrossingSearch(-30, CrossingMode::Entry, {1e300, -5.4, jd, jd + 0.4, Lon}),
              NoCrossing);
    const NightSteps steps = ComputeNightSteps(astro::SearchDomainStartJd, astro::SearchDomainEndJd, Lon);
    EXPECT_EQ(steps.Size(), static_cast<std::size_t>(MaxCrossingSearchSteps) + 1);
    EXPECT_EQ(FastCrossingSearch(-30, CrossingMode::Entry, 1e300, steps), NoCrossing);
    // A boundary never met over a hundred-day night: both searches stop at the same step cap.
    const TargetNight longNight{83.8, -5.4, jd, jd + 150, Lon};
    EXPECT_EQ(CrossingSearch(-500, CrossingMode::Entry, longNight), NoCrossing);
    EXPECT_EQ(ChartSampleTimes(0, 1e300).size(), static_cast<std::size_t>(ChartMaxSamples) + 1);
    EXPECT_FALSE(astro::MoonRiseAndSet(jd, jd + astro::MaxRiseSetSpanDays + 1).rise);
}

}  // namespace
}  // namespace planning
