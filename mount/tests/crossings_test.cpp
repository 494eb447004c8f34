#include "mount/crossings.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <sstream>

#include "evening/night.h"

namespace planning {
namespace {

constexpr double Step = 0.0001;           // days, the search's step
constexpr double HalfStep = 0.00005;      // days
constexpr double SiderealRate = 360.9856; // hour-angle degrees per day of UT (approximate)
constexpr double LaSillaLongitudeWest = 70.73755;
constexpr double NightStart = 2460310.55; // JD, 1 Jan 2024 about 01:12 UT

std::string Show(std::optional<double> v)
{
    if (!v) return "none";
    std::ostringstream os;
    os << *v;
    return os.str();
}

// A night of the given length whose target stands at hour angle haAtStart (degrees) when it
// begins.
TargetNight NightFrom(double haAtStart, double hours, double dec = 0)
{
    TargetNight night;
    night.SiteLongitudeWest = LaSillaLongitudeWest;
    night.NightStartJd = NightStart;
    night.NightEndJd = NightStart + hours / 24;
    night.TargetDec = dec;
    night.TargetRa = 0;
    double ra = std::fmod(TargetHourAngle(NightStart, night) - haAtStart, 360.0);
    if (ra < 0) ra += 360;
    night.TargetRa = ra;
    return night;
}

// JD at which the target, starting at haAtStart, has moved on by `degrees` of hour angle.
double JdAfter(double degrees) { return NightStart + degrees / SiderealRate; }

// A region rising from (-100, -80) to its peak (0, 80) and falling back to (100, -80), closed.
const RestrictionTable Region = {{-100, -80}, {-120, 0}, {-60, 60}, {0, 80},
                                 {60, 60},    {120, 0},  {100, -80}, {-100, -80}};

struct BoundaryCase {
    const char* name;
    RestrictionTable table;
    double dec;
    std::optional<double> entry, exit;
};

TEST(BoundaryLookup, EntryAndExitHourAngles)
{
    const BoundaryCase cases[] = {
        {"between table points", Region, 30, -90, 90},
        {"at a table point's declination", Region, 60, -60, 60},
        {"at the lowest point", Region, -80, -100, 100},
        {"at the peak", Region, 80, 0, 0},
        {"above the peak", Region, 85, std::nullopt, std::nullopt},
        {"below the lowest point", Region, -85, std::nullopt, std::nullopt},
        // Only the descending run reaches this low.
        {"below the ascending run", {{-100, 0}, {0, 80}, {100, -50}, {-100, 0}}, -20,
         std::nullopt, 100.0 * 100 / 130},
        // A flat first segment at the target's declination takes its first point.
        {"zero-height segment", {{-120, 20}, {-50, 20}, {0, 80}, {50, 20}, {120, 20}, {-120, 20}},
         20, -120, 50},
        // The ascending run ends at point 1; the descending scan goes past its first segment.
        {"short ascending run", {{-50, 0}, {0, 50}, {20, 40}, {60, -20}, {-50, 0}}, 10, -40, 40},
        {"two points", {{10, 0}, {20, 20}}, 10, 15, std::nullopt},
        {"one point", {{10, 10}}, 10, std::nullopt, std::nullopt},
        {"empty table", {}, 0, std::nullopt, std::nullopt},
    };
    for (const BoundaryCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.name << ", dec " << c.dec);
        const std::optional<double> entry = EntryBoundary(c.table, c.dec);
        const std::optional<double> exit = ExitBoundary(c.table, c.dec);
        ASSERT_EQ(entry.has_value(), c.entry.has_value())
            << "entry expected " << Show(c.entry) << ", got " << Show(entry);
        if (entry) {
            EXPECT_NEAR(*entry, *c.entry, 1e-9);
        }
        ASSERT_EQ(exit.has_value(), c.exit.has_value())
            << "exit expected " << Show(c.exit) << ", got " << Show(exit);
        if (exit) {
            EXPECT_NEAR(*exit, *c.exit, 1e-9);
        }
    }
}

// Hour angle wrapped the way the search sees it: (-360, 0] for entries, [0, 360) for exits.
double Wrapped(double ha, CrossingMode mode)
{
    if (mode == CrossingMode::Entry) {
        while (ha > 0) ha -= 360;
    } else {
        while (ha < 0) ha += 360;
    }
    return ha;
}

struct SearchCase {
    const char* name;
    double haAtStart;  // degrees
    double hours;      // length of the night
    double boundary;   // degrees
    CrossingMode mode;
    std::optional<double> degreesToCrossing;  // hour angle travelled until the crossing
};

// The definition and the fast search the programs use: both must behave so.
struct Search {
    const char* name;
    double (*find)(double boundaryHa, CrossingMode mode, const TargetNight& night);
};
const Search Searches[] = {{"plain", CrossingSearchPlain}, {"fast", CrossingSearch}};

TEST(CrossingSearch, FindsTheStepThatPassesTheBoundary)
{
    const SearchCase cases[] = {
        {"entry", -30, 10, -15, CrossingMode::Entry, 15},
        {"exit", 30, 10, 45, CrossingMode::Exit, 15},
        // The jump from 0 to -360 at the meridian is not taken for a crossing.
        {"entry across the meridian, not reached", -30, 10, -200, CrossingMode::Entry,
         std::nullopt},
        {"entry after the meridian", -30, 10, -250, CrossingMode::Entry, 140},
        // The jump from 360 to 0 likewise.
        {"exit across the meridian, not reached", 300, 8, 180, CrossingMode::Exit, std::nullopt},
        // A boundary on the other side of the meridian is met a turn away: 60 as -300, and an
        // exit boundary -60 as 300.
        {"entry boundary west of the meridian", 30, 10, 60, CrossingMode::Entry, 30},
        {"exit boundary east of the meridian", 270, 10, -60, CrossingMode::Exit, 30},
        {"entry boundary east, never reached", -30, 1, -10, CrossingMode::Entry, std::nullopt},
    };
    for (const auto& [searchName, search] : Searches) {
        for (const SearchCase& c : cases) {
            SCOPED_TRACE(testing::Message() << searchName << ", " << c.name << ": start "
                                            << c.haAtStart << ", boundary " << c.boundary << ", "
                                            << c.hours << " h");
            const TargetNight night = NightFrom(c.haAtStart, c.hours);
            const double cross = search(c.boundary, c.mode, night);
            if (!c.degreesToCrossing) {
                EXPECT_EQ(cross, -999);
                continue;
            }
            ASSERT_GT(cross, -900);
            EXPECT_NEAR(cross, JdAfter(*c.degreesToCrossing), Step);
            // The crossing is the middle of the step whose ends lie on both sides of the boundary.
            const double before = Wrapped(TargetHourAngle(cross - HalfStep, night), c.mode);
            const double after = Wrapped(TargetHourAngle(cross + HalfStep, night), c.mode);
            const double boundary = BoundaryInSearchRange(c.boundary, c.mode);
            EXPECT_LE(before, boundary);
            EXPECT_GE(after, boundary);
        }
    }
}

TEST(CrossingSearch, ReportsACrossingInTheStepPastTheNightsEnd)
{
    TargetNight night = NightFrom(-30, 1);
    // The boundary lies in the middle of step 100 after the start.
    const double boundary =
        Wrapped(TargetHourAngle(NightStart + 99.5 * Step, night), CrossingMode::Entry);

    for (const auto& [searchName, search] : Searches) {
        SCOPED_TRACE(searchName);
        night.NightEndJd = NightStart + 99.25 * Step;
        const double cross = search(boundary, CrossingMode::Entry, night);
        EXPECT_GT(cross, night.NightEndJd);
        EXPECT_LE(cross - night.NightEndJd, HalfStep);

        night.NightEndJd = NightStart + 98.25 * Step;
        EXPECT_EQ(search(boundary, CrossingMode::Entry, night), -999);
    }
}

TEST(Accessibility, ComputesEachResultFromItsTable)
{
    RestrictionTableSet tables;
    tables[MainTable] = Region;  // at dec 30: entry -90, exit 90
    for (const RestrictionPoint& p : Region)
        tables[ReverseTable].push_back({p.Ha / 2, p.Dec});  // -45, 45

    const AccessibilityTimes times = ComputeAccessibility(tables, NightFrom(-120, 15, 30));
    EXPECT_NEAR(times.MainIn, JdAfter(30), Step);
    EXPECT_NEAR(times.MainOut, JdAfter(210), Step);
    EXPECT_NEAR(times.ReverseIn, JdAfter(75), Step);
    EXPECT_NEAR(times.ReverseOut, JdAfter(165), Step);
}

TEST(Accessibility, TargetInsideWhenTheNightBeginsHasOnlyAnOutTime)
{
    RestrictionTableSet tables;
    tables[MainTable] = Region;  // reverse empty: nothing to look up

    const AccessibilityTimes times = ComputeAccessibility(tables, NightFrom(-30, 10, 30));
    EXPECT_EQ(times.MainIn, -999);
    EXPECT_NEAR(times.MainOut, JdAfter(120), Step);
    EXPECT_EQ(times.ReverseIn, -999);
    EXPECT_EQ(times.ReverseOut, -999);

    const AccessibilityCaptions captions = CaptionsFor(times);
    EXPECT_EQ(captions.MainIn, "Main-In UT [h]:");
    EXPECT_EQ(captions.ReverseIn, "Reverse-In UT [h]:");
    EXPECT_EQ(captions.ReverseOut, "Reverse-Out UT [h]:");
    EXPECT_EQ(captions.MainOut.rfind("Main-Out UT [h]:       ", 0), 0u) << captions.MainOut;
}

// The shipped reverse outline meets declination +27.5 at an entry boundary of about +5 degrees,
// east of where an entry is usually found: the target still enters, at about 5.39 UT.
TEST(Accessibility, FindsAnEntryBoundaryAtAPositiveHourAngle)
{
    RestrictionTableSet tables;
    ASSERT_FALSE(LoadRestrictionTables(ORVEL_DATA_DIR, tables));
    ASSERT_GT(*EntryBoundary(tables[ReverseTable], 27.5), 0);

    TargetNight night;
    night.SiteLongitudeWest = LaSillaLongitudeWest;
    night.TargetRa = 90;  // 6 0 0
    night.TargetDec = 27.5;
    const NightInterval interval =  // evening 2026-12-15, local midnight JD 2461390.6965
        FindNauticalNight(2461390.5 + LaSillaLongitudeWest / 360, LaSillaLongitudeWest, -29.25768);
    night.NightStartJd = interval.NightStartJd;
    night.NightEndJd = interval.NightEndJd;

    const AccessibilityCaptions captions = CaptionsFor(ComputeAccessibility(tables, night));
    EXPECT_EQ(captions.ReverseIn, "Reverse-In UT [h]:    5.39");
    EXPECT_EQ(captions.ReverseOut, "Reverse-Out UT [h]:  6.06");
}

TEST(Accessibility, CaptionsLineUpTheirNumbers)
{
    const double mjd = 60000;  // 0h UT
    const double at0350 = mjd + 2400000.5 + 3.5 / 24;
    const double at2315 = mjd + 2400000.5 + 23.25 / 24;
    EXPECT_NEAR(planning::UtHoursOfJd(at0350), 3.5, 1e-6);

    AccessibilityCaptions c = CaptionsFor({.ReverseIn = at0350, .ReverseOut = at2315,
                                           .MainIn = at0350, .MainOut = at2315});
    EXPECT_EQ(c.ReverseIn, "Reverse-In UT [h]:    3.50");
    EXPECT_EQ(c.ReverseOut, "Reverse-Out UT [h]: 23.25");
    EXPECT_EQ(c.MainIn, "Main-In UT [h]:          3.50");
    EXPECT_EQ(c.MainOut, "Main-Out UT [h]:       23.25");

    c = CaptionsFor({});
    EXPECT_EQ(c.ReverseIn, "Reverse-In UT [h]:");
    EXPECT_EQ(c.ReverseOut, "Reverse-Out UT [h]:");
    EXPECT_EQ(c.MainIn, "Main-In UT [h]:");
    EXPECT_EQ(c.MainOut, "Main-Out UT [h]:");
}

}  // namespace
}  // namespace planning
