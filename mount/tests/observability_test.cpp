#include "mount/observability.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <vector>

#include "mount/crossings_fast.h"
#include "evening/night.h"
#include "mount/regions.h"

namespace planning {
namespace {

constexpr double Second = 1.0 / 86400;     // days
constexpr double Step = CrossingSearchStep;  // days, the labels' search step
constexpr double SiderealRate = 360.9856;  // hour-angle degrees per day of UT (approximate)
constexpr double LongitudeWest = 70.73755;
constexpr double Latitude = -29.25768;
constexpr double NightStart = 2460310.55;  // JD, 1 Jan 2024 about 01:12 UT

// A night of the given length whose target stands at hour angle haAtStart (degrees) when it
// begins.
TargetNight NightFrom(double haAtStart, double hours, double dec)
{
    TargetNight night;
    night.SiteLongitudeWest = LongitudeWest;
    night.NightStartJd = NightStart;
    night.NightEndJd = NightStart + hours / 24;
    night.TargetDec = dec;
    night.TargetRa = Mod360(TargetHourAngle(NightStart, night) - haAtStart);
    return night;
}

// JD at which the target has moved on by `degrees` of hour angle since the night's start.
double JdAfter(double degrees) { return NightStart + degrees / SiderealRate; }

// From the pole up to a peak at (0, 80): at dec 30 the entry is -90 and the exit +90.
const RestrictionTable Region = {{-100, -80}, {-120, 0}, {-60, 60}, {0, 80},
                                 {60, 60},    {120, 0},  {100, -80}, {-100, -80}};
// Almost all the way round at dec 0: entry -170, exit +160, a gap of 30 degrees (2 hours).
const RestrictionTable WideRegion = {{-180, -90}, {-170, 0}, {0, 80}, {160, 0}, {180, -90}};
// East of the meridian, from entry +5 to exit +20 at dec 0.
const RestrictionTable EastRegion = {{-90, -90}, {5, 0}, {10, 30}, {20, 0}, {90, -90}};
// All the way round at dec 0 but for a gap of 1e-7 degrees (a few microseconds) at -170.
const RestrictionTable HairlineGapRegion = {
    {-180, -90}, {-170, 0}, {0, 80}, {190 - 1e-7, 0}, {200, -90}};
// Only the rising edge: an entry and no exit.
const RestrictionTable RisingOnly = {{-90, -90}, {-60, 0}, {0, 30}};

struct ReachCase {
    const char* name;
    RestrictionTable table;
    double haAtStart, hours, dec;
    ReachStatus status;
    std::vector<std::pair<double, double>> intervals;  // degrees travelled at start and end
};

TEST(Observability, IntervalsOfOnePosition)
{
    constexpr double End = -1;  // marks the night's end in the expected intervals
    const ReachCase cases[] = {
        {"all night", Region, -60, 6, 30, ReachStatus::AllNight, {{0, End}}},
        {"never", Region, 120, 6, 30, ReachStatus::Never, {}},
        {"entry only inside the night", Region, -120, 4, 30, ReachStatus::Intervals,
         {{30, End}}},
        {"exit only", Region, 60, 4, 30, ReachStatus::Intervals, {{0, 30}}},
        {"leaves and comes back", WideRegion, 100, 12, 0, ReachStatus::Intervals,
         {{0, 60}, {90, End}}},
        {"entry at a positive hour angle", EastRegion, -30, 6, 0, ReachStatus::Intervals,
         {{35, 50}}},
        {"above the peak", Region, -60, 6, 85, ReachStatus::Never, {}},
        {"below the lowest point", Region, -60, 6, -85, ReachStatus::Never, {}},
        {"only one boundary", RisingOnly, -80, 6, 0, ReachStatus::Undetermined, {}},
        {"an exit and an entry closer than a second make no gap", HairlineGapRegion, -175, 10,
         0, ReachStatus::AllNight, {{0, End}}},
    };
    for (const ReachCase& c : cases) {
        SCOPED_TRACE(c.name);
        const TargetNight night = NightFrom(c.haAtStart, c.hours, c.dec);
        RestrictionTableSet tables;
        tables[MainTable] = c.table;
        const Observability o = ComputeObservability(tables, night, Latitude);
        const PositionReach& reach = o.Main;
        EXPECT_EQ(reach.Status, c.status) << StatusText(reach.Status);
        EXPECT_EQ(o.Reverse.Status, ReachStatus::Never);  // an empty outline reaches nothing
        ASSERT_EQ(reach.Intervals.size(), c.intervals.size());

        double hours = 0;
        for (std::size_t i = 0; i < c.intervals.size(); ++i) {
            const ReachInterval& got = reach.Intervals[i];
            const auto [from, to] = c.intervals[i];
            const double start = from == 0 ? NightStart : JdAfter(from);
            const double end = to == End ? night.NightEndJd : JdAfter(to);
            EXPECT_NEAR(got.Start.Jd, start, Second) << "interval " << i;
            EXPECT_NEAR(got.End.Jd, end, Second) << "interval " << i;
            // A night's end is taken exactly; a crossing is found to within a second: the
            // target is outside a second before an entry and inside a second after it.
            auto answerAt = [&](double jd) {
                return InsideRegion(c.table, TargetHourAngle(jd, night), c.dec);
            };
            if (from == 0) {
                EXPECT_EQ(got.Start.Jd, night.NightStartJd);
            } else {
                EXPECT_EQ(answerAt(got.Start.Jd - Second), RegionAnswer::Outside);
                EXPECT_EQ(answerAt(got.Start.Jd + Second), RegionAnswer::Inside);
            }
            if (to == End) {
                EXPECT_EQ(got.End.Jd, night.NightEndJd);
            } else {
                EXPECT_EQ(answerAt(got.End.Jd - Second), RegionAnswer::Inside);
                EXPECT_EQ(answerAt(got.End.Jd + Second), RegionAnswer::Outside);
            }
            EXPECT_DOUBLE_EQ(got.Start.Altitude, TargetAltitude(night, got.Start.Jd, Latitude));
            EXPECT_DOUBLE_EQ(got.End.Altitude, TargetAltitude(night, got.End.Jd, Latitude));
            hours += (end - start) * 24;
        }
        EXPECT_NEAR(reach.Hours, hours, 2 * Second * 24);
        EXPECT_NEAR(o.EitherHours, reach.Hours, 1e-12);

        // The labels find the same first entry and exit, to within their search step.
        const AccessibilityTimes labels = ComputeAccessibility(tables, night);
        if (c.status == ReachStatus::Intervals) {
            if (reach.Intervals[0].Start.Jd != NightStart) {
                EXPECT_NEAR(labels.MainIn, reach.Intervals[0].Start.Jd, Step);
            }
            if (reach.Intervals[0].End.Jd != night.NightEndJd) {
                EXPECT_NEAR(labels.MainOut, reach.Intervals[0].End.Jd, Step);
            }
        }
    }
}

TEST(Observability, EitherPositionTransitAndHighestPoint)
{
    // Main from -90 to +90 and reverse from -30 to +150 at dec 30: over a 15-hour night from
    // -120 the target is inside main from 30 to 210 degrees travelled and inside reverse from
    // 90 to the end (225); inside either from 30 to the end.
    RestrictionTableSet tables;
    tables[MainTable] = Region;
    for (const RestrictionPoint& p : Region) tables[ReverseTable].push_back({p.Ha + 60, p.Dec});
    const TargetNight night = NightFrom(-120, 15, 30);
    const Observability o = ComputeObservability(tables, night, Latitude);
    EXPECT_NEAR(o.Main.Hours, (JdAfter(210) - JdAfter(30)) * 24, 1e-3);
    EXPECT_NEAR(o.Reverse.Hours, (night.NightEndJd - JdAfter(90)) * 24, 1e-3);
    EXPECT_NEAR(o.EitherHours, (night.NightEndJd - JdAfter(30)) * 24, 1e-3);

    // Transit at hour angle 0, 120 degrees on, where the altitude is 90 - |latitude - dec|.
    ASSERT_TRUE(o.Transit);
    EXPECT_NEAR(o.Transit->Jd, JdAfter(120), Second);
    EXPECT_NEAR(o.Transit->Altitude, 90 - (30 - Latitude), 1e-6);
    EXPECT_EQ(o.Highest.Jd, o.Transit->Jd);
    ASSERT_TRUE(o.Highest.Airmass);

    // No transit: the end nearer to the meridian, also when the night holds the lower
    // culmination (150 to 240 degrees: the end, -120, is nearer; 100 to 190: the start).
    const struct {
        double haAtStart, hours;
        bool atEnd;
    } ends[] = {{30, 4, false}, {-100, 4, true}, {150, 6, true}, {100, 6, false}};
    for (const auto& e : ends) {
        SCOPED_TRACE(testing::Message() << "from " << e.haAtStart << " for " << e.hours << " h");
        const TargetNight n = NightFrom(e.haAtStart, e.hours, -60);
        const Observability x = ComputeObservability(tables, n, Latitude);
        EXPECT_FALSE(x.Transit);
        EXPECT_EQ(x.Highest.Jd, e.atEnd ? n.NightEndJd : n.NightStartJd);
        const double other = e.atEnd ? n.NightStartJd : n.NightEndJd;
        EXPECT_GE(x.Highest.Altitude, TargetAltitude(n, other, Latitude));
    }

    // A night that is not a night computes nothing and returns.
    TargetNight broken = night;
    broken.NightEndJd = broken.NightStartJd - 1;
    EXPECT_EQ(ComputeObservability(tables, broken, Latitude).Main.Status,
              ReachStatus::Undetermined);
    EXPECT_FALSE(ObservabilityFor(tables, night, Latitude, false));
    broken.NightEndJd = NotSet;
    EXPECT_FALSE(ObservabilityFor(tables, broken, Latitude, true));
    EXPECT_TRUE(ObservabilityFor(tables, night, Latitude, true));
}

TEST(Observability, AirmassKastenYoung)
{
    // Kasten & Young (1989): 38 at the horizon, 1 at the zenith, close to the plane-parallel
    // 1 / sin h high up; none at or below the horizon.
    EXPECT_NEAR(*Airmass(90), 1.0, 5e-4);
    EXPECT_NEAR(*Airmass(30), 2.0, 0.01);
    EXPECT_LT(*Airmass(30), 2.0);
    EXPECT_NEAR(*Airmass(1e-9), 37.92, 0.01);
    EXPECT_FALSE(Airmass(0));
    EXPECT_FALSE(Airmass(-5));
}

TEST(Observability, GroupLinesAndBatchIntervals)
{
    // 2026-01-01 0h UT is JD 2461041.5.
    auto at = [](double utHours) { return TargetPoint{2461041.5 + utHours / 24, 0, {}}; };
    Observability o;
    o.Main.Status = ReachStatus::Intervals;
    o.Main.Intervals = {{at(-1.12), at(2.9)}};
    o.Main.Hours = 4.02;
    o.Reverse.Status = ReachStatus::Never;
    o.EitherHours = 5.1;
    o.Highest = {at(1.27).Jd, 62.3, 1.13};
    ReachLines lines = ReachLinesFor(o);
    EXPECT_EQ(lines.Main, "Main: 22.88\u20132.90 UT (4.02 h)");
    EXPECT_EQ(lines.Reverse, "Reverse: never");
    EXPECT_EQ(lines.Either, "Either: 5.10 h");
    EXPECT_EQ(lines.Highest, "Highest: 1.27 UT, h 62.3\u00b0, airmass 1.13");

    o.Main.Intervals.push_back({at(5.1), at(6)});
    EXPECT_EQ(IntervalsUtText(o.Main, "-", ";"), "22.88-2.90;5.10-6.00");
    EXPECT_EQ(ReachLinesFor(o).Main, "Main: 22.88\u20132.90, 5.10\u20136.00 UT (4.02 h)");
    EXPECT_EQ(IntervalsUtText(o.Reverse, "-", ";"), "");

    // The window's other time formats: the same lines with hh:mm, in UT or local time.
    const TimeStyle utClock{TimeFormat::UtClock, {}};
    const TimeStyle chile{TimeFormat::LocalClock, [](double) { return -3 * 3600; }};
    EXPECT_EQ(ReachLinesFor(o, utClock).Main, "Main: 22:53\u201302:54, 05:06\u201306:00 UT (4.02 h)");
    EXPECT_EQ(ReachLinesFor(o, chile).Main,
              "Main: 19:53\u201323:54, 02:06\u201303:00 local (4.02 h)");
    EXPECT_EQ(ReachLinesFor(o, chile).Highest, "Highest: 22:16 local, h 62.3\u00b0, airmass 1.13");

    o.Main = {ReachStatus::AllNight, {{at(-1.1), at(8.45)}}, 9.55};
    o.Reverse.Status = ReachStatus::Undetermined;
    o.Highest = {at(23.5).Jd, -3.25, std::nullopt};
    lines = ReachLinesFor(o);
    EXPECT_EQ(lines.Main, "Main: all night (9.55 h)");
    EXPECT_EQ(lines.Reverse, "Reverse: undetermined");
    EXPECT_EQ(lines.Highest, "Highest: 23.50 UT, h -3.2\u00b0, below the horizon");
}

// Checks one position against the shipped outline and its two labels: the target is inside in
// the middle of every interval and outside in the middle of every gap, and the first entry and
// exit that are crossings agree with the labels to within their search step. Returns how many
// crossings it compared.
int CheckAgainstLabels(const PositionReach& reach, const RestrictionTable& table,
                       const TargetNight& night, double labelIn, double labelOut)
{
    auto answerAt = [&](double jd) {
        return InsideRegion(table, TargetHourAngle(jd, night), night.TargetDec);
    };
    std::optional<double> firstIn, firstOut;
    double gapFrom = night.NightStartJd;
    for (const ReachInterval& i : reach.Intervals) {
        if (i.Start.Jd != night.NightStartJd && !firstIn) firstIn = i.Start.Jd;
        if (i.End.Jd != night.NightEndJd && !firstOut) firstOut = i.End.Jd;
        EXPECT_EQ(answerAt((i.Start.Jd + i.End.Jd) / 2), RegionAnswer::Inside);
        if (i.Start.Jd > gapFrom) {
            EXPECT_EQ(answerAt((gapFrom + i.Start.Jd) / 2), RegionAnswer::Outside);
        }
        gapFrom = i.End.Jd;
    }
    if (gapFrom < night.NightEndJd) {
        EXPECT_EQ(answerAt((gapFrom + night.NightEndJd) / 2), RegionAnswer::Outside);
    }
    int compared = 0;
    for (const auto& [label, mine] : {std::pair{labelIn, firstIn}, {labelOut, firstOut}}) {
        if (mine) {
            ++compared;
            EXPECT_NEAR(label, *mine, Step);
        } else if (label > NotSetLimit) {
            // A label without a crossing here is one found in the step past the night's end.
            EXPECT_NEAR(label, night.NightEndJd, Step);
        }
    }
    return compared;
}

// With the shipped outlines, over a grid of the sky and 30 nights through a year.
TEST(Observability, AgreesWithTheLabelsOnTheShippedTables)
{
    RestrictionTableSet tables;
    ASSERT_FALSE(LoadRestrictionTables(ORVEL_DATA_DIR, tables));
    const double firstMidnight = 2461041.5 + LongitudeWest / 360;  // evening 2025-12-31
    int crossings = 0;
    for (int n = 0; n < 30; ++n) {
        const NightInterval interval =
            FindNauticalNight(firstMidnight + 12.17 * n, LongitudeWest, Latitude);
        ASSERT_GT(interval.NightStartJd, NotSetLimit);
        const NightSteps steps =
            ComputeNightSteps(interval.NightStartJd, interval.NightEndJd, LongitudeWest);
        for (double ra = 0; ra < 360; ra += 15.5) {
            for (double dec = -88; dec <= 40; dec += 8) {
                SCOPED_TRACE(testing::Message() << "night " << n << " ra " << ra << " dec " << dec);
                TargetNight night;
                night.TargetRa = ra;
                night.TargetDec = dec;
                night.NightStartJd = interval.NightStartJd;
                night.NightEndJd = interval.NightEndJd;
                night.SiteLongitudeWest = LongitudeWest;
                const Observability o = ComputeObservability(tables, night, Latitude);
                const AccessibilityTimes labels = ComputeAccessibilityFast(tables, steps, ra, dec);
                if (o.Main.Status != ReachStatus::Undetermined)
                    crossings += CheckAgainstLabels(o.Main, tables[MainTable], night,
                                                    labels.MainIn, labels.MainOut);
                if (o.Reverse.Status != ReachStatus::Undetermined)
                    crossings += CheckAgainstLabels(o.Reverse, tables[ReverseTable], night,
                                                    labels.ReverseIn, labels.ReverseOut);
            }
        }
    }
    // The grid meets the boundaries often enough to mean something.
    EXPECT_GT(crossings, 1000);
}

// The example of the entry east of the meridian, with the shipped outlines: 6 0 0, +27 30 on
// the evening 2026-12-15 enters the reverse region at 5.39 UT and leaves it at 6.06.
TEST(Observability, ReverseEntryEastOfTheMeridian)
{
    RestrictionTableSet tables;
    ASSERT_FALSE(LoadRestrictionTables(ORVEL_DATA_DIR, tables));
    TargetNight night;
    night.SiteLongitudeWest = LongitudeWest;
    night.TargetRa = 90;
    night.TargetDec = 27.5;
    const NightInterval interval =
        FindNauticalNight(2461390.5 + LongitudeWest / 360, LongitudeWest, Latitude);
    night.NightStartJd = interval.NightStartJd;
    night.NightEndJd = interval.NightEndJd;
    const Observability o = ComputeObservability(tables, night, Latitude);
    EXPECT_EQ(o.Reverse.Status, ReachStatus::Intervals);
    EXPECT_EQ(IntervalsUtText(o.Reverse, "-", ";"), "5.39-6.06");
}

}  // namespace
}  // namespace planning
