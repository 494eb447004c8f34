// The fast crossing search against its definition, the plain step search: the very same Julian
// dates for a grid of targets, random outlines, boundaries on a step's own hour angle, and many
// nights of different seasons and centuries.
#include <cstdint>
#include <cstring>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "astro/horizon.h"
#include "mount/crossings.h"
#include "text/messages.h"
#include "evening/night.h"
#include "evening/tonight.h"

namespace planning {
namespace {

struct Night {
    std::string name;
    double startJd, endJd;
};

std::vector<Night> TestNights()
{
    std::vector<Night> nights;
    RecordingMessageBoxes messages;
    // Evenings every 97 days from 1801 to 2094: all seasons, negative MJDs before 1858.
    for (int n = 0; n < 1100; n += 97) {
        const auto tonight = ComputeTonightDates(1801 + n / 4, 1 + n % 12, 1 + n % 28,
                                                 astro::SiteLongitudeWest, messages);
        const NightInterval night =
            FindNauticalNight(tonight->TonightJd, astro::SiteLongitudeWest, astro::SiteLatitude);
        nights.push_back({"evening of tonight JD " + std::to_string(tonight->TonightJd),
                          night.NightStartJd, night.NightEndJd});
    }
    // Beyond the nights the search finds: none, one without an end, one ending before it
    // begins, and three days (the hour angle turns three times).
    nights.push_back({"not found", NotSet, NotSet});
    nights.push_back({"no end", nights[0].startJd, NotSet});
    nights.push_back({"reversed", nights[1].endJd, nights[1].startJd});
    nights.push_back({"three days", nights[2].startJd, nights[2].startJd + 3});
    return nights;
}

TargetNight On(const Night& night, double ra, double dec)
{
    return {ra, dec, night.startJd, night.endJd, astro::SiteLongitudeWest};
}

std::uint64_t Bits(double value)
{
    std::uint64_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

void ExpectSameTimes(const AccessibilityTimes& fast, const AccessibilityTimes& plain,
                     const std::string& where)
{
    EXPECT_EQ(Bits(fast.ReverseIn), Bits(plain.ReverseIn)) << where;
    EXPECT_EQ(Bits(fast.ReverseOut), Bits(plain.ReverseOut)) << where;
    EXPECT_EQ(Bits(fast.MainIn), Bits(plain.MainIn)) << where;
    EXPECT_EQ(Bits(fast.MainOut), Bits(plain.MainOut)) << where;
}

std::string Where(const Night& night, double ra, double dec)
{
    std::ostringstream where;
    where.precision(17);
    where << night.name << ", ra " << ra << ", dec " << dec;
    return where.str();
}

TEST(FastCrossingSearchIdentity, GridOfTargetsOnTheShippedOutlines)
{
    RestrictionTableSet tables;
    ASSERT_FALSE(LoadRestrictionTables(ORVEL_DATA_DIR, tables));
    std::vector<double> ras{0.0, 359.99, 360.0};
    for (double ra = 3.7; ra < 360; ra += 22.5) ras.push_back(ra);
    std::vector<double> decs{-88.5, -33.0, 27.5, 31.0};  // 27.5: an entry east of the meridian
    for (double dec = -80; dec < 89; dec += 23.3) decs.push_back(dec);
    for (const Night& night : TestNights())
        for (double ra : ras)
            for (double dec : decs)
                ExpectSameTimes(ComputeAccessibility(tables, On(night, ra, dec)),
                                ComputeAccessibilityPlain(tables, On(night, ra, dec)),
                                Where(night, ra, dec));
}

// An outline as the files describe one: the declination rises to a peak, then falls; hour
// angles anywhere within a turn and a half.
RestrictionTable RandomOutline(std::mt19937_64& random)
{
    std::uniform_int_distribution<int> points(2, 12);
    std::uniform_real_distribution<double> ha(-540, 540), rise(0, 40);
    const int n = points(random);
    const int peak = std::uniform_int_distribution<int>(0, n - 1)(random);
    RestrictionTable table;
    double dec = -90 + rise(random);
    for (int k = 0; k < n; ++k) {
        table.push_back({ha(random), dec});
        dec += (k < peak ? 1 : -1) * rise(random);
    }
    return table;
}

TEST(FastCrossingSearchIdentity, RandomOutlinesAndTargets)
{
    std::mt19937_64 random(19000301);
    std::uniform_real_distribution<double> anyRa(0, 360), anyDec(-90, 90);
    for (const Night& night : TestNights()) {
        for (int k = 0; k < 40; ++k) {
            const RestrictionTableSet tables{RandomOutline(random), RandomOutline(random)};
            // A declination of the outline's own points now and then: a segment ends on it.
            const double dec = k % 4 == 0 ? tables[MainTable][0].Dec : anyDec(random);
            const double ra = anyRa(random);
            ExpectSameTimes(ComputeAccessibility(tables, On(night, ra, dec)),
                            ComputeAccessibilityPlain(tables, On(night, ra, dec)),
                            Where(night, ra, dec));
        }
    }
}

TEST(FastCrossingSearchIdentity, BoundaryOnAStepsOwnHourAngle)
{
    std::mt19937_64 random(20940101);
    std::uniform_real_distribution<double> anyRa(0, 360), unit(0, 1);
    for (const Night& night : TestNights()) {
        for (int k = 0; k < 60; ++k) {
            const double ra = anyRa(random);
            const CrossingMode mode = k % 2 ? CrossingMode::Entry : CrossingMode::Exit;
            // The hour angle at a step of the plain search, reduced as it reduces it; or the
            // edges of the reduced range; or just beyond a turn.
            double t = night.startJd - CrossingSearchStep;
            const int steps = static_cast<int>(unit(random) * 5000);
            for (int i = 0; i <= steps; ++i) t += CrossingSearchStep;
            double boundary = SiderealHourAngle(t, astro::SiteLongitudeWest) - ra;
            if (mode == CrossingMode::Entry)
                while (boundary > 0) boundary -= 360;
            else
                while (boundary < 0) boundary += 360;
            if (k % 10 == 1) boundary = 0;
            if (k % 10 == 3) boundary = -360;
            if (k % 10 == 5) boundary = mode == CrossingMode::Entry ? -360.02 : 360.02;
            const TargetNight target = On(night, ra, 0);
            std::ostringstream where;
            where.precision(17);
            where << night.name << ", ra " << ra << ", boundary " << boundary
                  << (mode == CrossingMode::Entry ? " entry" : " exit");
            EXPECT_EQ(Bits(CrossingSearch(boundary, mode, target)),
                      Bits(CrossingSearchPlain(boundary, mode, target)))
                << where.str();
        }
    }
}

}  // namespace
}  // namespace planning
