#include "evening/night.h"

#include <utility>

#include <gtest/gtest.h>

#include "astro/caltime.h"
#include "astro/horizon.h"
#include "astro/sunlib.h"
#include "text/messages.h"

namespace planning {
namespace {

constexpr double Longitude = astro::SiteLongitudeWest;
constexpr double Latitude = astro::SiteLatitude;
constexpr double MjdOffset = 2400000.5;

// JD of local mean midnight at the end of an evening date at the site.
double TonightJd(int year, int month, int day)
{
    RecordingMessageBoxes messages;
    return astro::JulianDate(year, month, day + 1 + Longitude / 360, messages);
}

// The definition and the fast search the programs use: both must behave so.
struct Search {
    const char* name;
    NightInterval (*find)(double tonightJd, double longitudeWest, double latitude);
};
const Search Searches[] = {
    {"plain", FindNauticalNightPlain},
    {"fast", [](double t, double lon, double lat) { return FindNauticalNight(t, lon, lat); }}};

double UtHoursOf(double jd)
{
    int day = 0, month = 0, year = 0;
    double hours = 0;
    astro::CalendarFromMjd(jd - MjdOffset, day, month, year, hours);
    return hours;
}

TEST(FindNauticalNight, LaSillaNights)
{
    // Crossings of -12 degrees from a separate low-precision solar position (almanac formulae,
    // about 0.01 degree), no refraction; tolerance one minute of time.
    struct Row {
        int year, month, day;
        double startUtHours, endUtHours;
        const char* caption;
    };
    const Row rows[] = {
        {2010, 5, 15, 22.8806, 10.4336, "Nautical night UT [h]: 22.88 -10.43"},
        // Near the December solstice the evening crossing falls just after 0h UT.
        {2010, 12, 21, 0.6989, 8.6790, "Nautical night UT [h]:  0.70 - 8.68"},
    };
    constexpr double OneMinute = 1.0 / 60;  // hours
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::Message() << "evening " << r.year << "-" << r.month << "-" << r.day);
        const double tonightJd = TonightJd(r.year, r.month, r.day);
        for (const Search& search : Searches) {
            SCOPED_TRACE(search.name);
            const NightInterval night = search.find(tonightJd, Longitude, Latitude);
            ASSERT_GT(night.NightStartJd, NotSetLimit);
            ASSERT_GT(night.NightEndJd, NotSetLimit);
            EXPECT_GT(night.NightStartJd, tonightJd - 0.5);
            EXPECT_LT(night.NightStartJd, tonightJd);
            EXPECT_GT(night.NightEndJd, tonightJd);
            EXPECT_NEAR(UtHoursOf(night.NightStartJd), r.startUtHours, OneMinute);
            EXPECT_NEAR(UtHoursOf(night.NightEndJd), r.endUtHours, OneMinute);
            EXPECT_EQ(NightIntervalCaption(night), r.caption);
        }
    }
}

TEST(FindNauticalNight, NoCrossingWhenTheSunStaysOnOneSideOfTheLimit)
{
    struct Row {
        const char* name;
        double latitude;
    };
    // Evening of 20 June 2010: midnight Sun at 80 N, the Sun below -13 degrees all day at 80 S.
    const Row rows[] = {{"polar day", 80}, {"polar night", -80}};
    const double tonightJd = TonightJd(2010, 6, 20);
    for (const Row& r : rows) {
        for (const Search& search : Searches) {
            SCOPED_TRACE(testing::Message() << r.name << ", " << search.name);
            const NightInterval night = search.find(tonightJd, Longitude, r.latitude);
            EXPECT_EQ(night.NightStartJd, NotSet);
            EXPECT_EQ(night.NightEndJd, NotSet);
            EXPECT_EQ(NightIntervalCaption(night), "Nautical night UT [h]:    -- -   --");
        }
    }
}

// The Sun's altitude in degrees at a step time of the search, for a site at `latitude`.
double SunAltitude(double searchJd, double latitude)
{
    double ra = 0, dec = 0, distance = 0;
    astro::ApparentSun((searchJd - 2451545) / 36525, ra, dec, distance);
    const double hourAngle = astro::LocalSiderealTime(searchJd - MjdOffset, Longitude) * 15 - ra;
    double azimuth = 0, altitude = 0;
    astro::EquatorialToHorizontal(latitude, hourAngle, dec, azimuth, altitude);
    return altitude;
}

TEST(FindNauticalNight, AltitudeExactlyOnTheLimitCountsTwice)
{
    // Step times as the search forms them, up to the site's evening crossing.
    const double tonightJd = TonightJd(2010, 5, 15);
    const NightInterval site = FindNauticalNight(tonightJd, Longitude, Latitude);
    double stepJd = tonightJd - 0.5;
    do {
        stepJd += NightSearchStep;
        ASSERT_LT(stepJd, tonightJd);
    } while (stepJd - NightSearchStep / 2 != site.NightStartJd);
    const double nextStepJd = stepJd + NightSearchStep;

    // A latitude near the site's at which the altitude at that step is exactly -12 degrees:
    // bisection between latitudes where the Sun is still above and already below the limit.
    double above = Latitude - 1, below = Latitude + 1;
    if (SunAltitude(stepJd, above) < SunAltitudeLimit)
        std::swap(above, below);
    ASSERT_GT(SunAltitude(stepJd, above), SunAltitudeLimit);
    ASSERT_LT(SunAltitude(stepJd, below), SunAltitudeLimit);
    double latitude = above;
    for (int i = 0; i < 200 && SunAltitude(stepJd, latitude) != SunAltitudeLimit; ++i) {
        latitude = (above + below) / 2;
        (SunAltitude(stepJd, latitude) > SunAltitudeLimit ? above : below) = latitude;
    }
    ASSERT_EQ(SunAltitude(stepJd, latitude), SunAltitudeLimit) << "latitude " << latitude;
    ASSERT_LT(SunAltitude(nextStepJd, latitude), SunAltitudeLimit);

    // The step on the limit ends the evening; the next one, whose previous altitude is on the
    // limit, is taken as the morning and ends the search.
    for (const Search& search : Searches) {
        SCOPED_TRACE(search.name);
        const NightInterval night = search.find(tonightJd, Longitude, latitude);
        EXPECT_EQ(night.NightStartJd, stepJd - NightSearchStep / 2);
        EXPECT_EQ(night.NightEndJd, nextStepJd - NightSearchStep / 2);
    }
}

TEST(NightIntervalCaption, FieldsOfFiveCharacters)
{
    const double midnightJd = 2455333.5;  // 0h UT, 16 May 2010
    struct Row {
        double start, end;
        const char* caption;
    };
    const Row rows[] = {
        {midnightJd - 0.5 / 24, midnightJd + 10.4 / 24, "Nautical night UT [h]: 23.50 -10.40"},
        {midnightJd + 0.7 / 24, midnightJd + 8.9 / 24, "Nautical night UT [h]:  0.70 - 8.90"},
        {midnightJd - 0.5 / 24, NotSet, "Nautical night UT [h]: 23.50 -   --"},
        {NotSet, midnightJd + 8.9 / 24, "Nautical night UT [h]:    -- - 8.90"},
        {NotSet, NotSet, "Nautical night UT [h]:    -- -   --"},
    };
    for (const Row& r : rows) {
        NightInterval night;
        night.NightStartJd = r.start;
        night.NightEndJd = r.end;
        EXPECT_EQ(NightIntervalCaption(night), r.caption)
            << "start " << r.start << " end " << r.end;
    }
}

}  // namespace
}  // namespace planning
