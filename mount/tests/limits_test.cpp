/*
 * Checks how limits on altitude, airmass, Moon distance and the choice of night cut a target's
 * reachable time down to its usable time, and which flip windows and text lines follow from it.
 * ComputeObservability first finds the reach from the outlines, ComputeUsableNight gives the
 * chosen night, and ComputeUsability joins the two under the limits. The broadest test holds the
 * result against a brute-force look at instants 20 seconds apart; others pin single rules with
 * known numbers. The tests of flips and text lines skip the sky altogether and work on intervals
 * written by hand. Apart from those, the tests share one evening, Tonight, so targets differ only
 * in their coordinates.
 */
#include "mount/limits.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "astro/horizon.h"
#include "astro/moon.h"
#include "evening/night.h"
#include "evening/twilight.h"

namespace planning {
namespace {

constexpr double Second = 1.0 / 86400;  // days
constexpr double LongitudeWest = astro::SiteLongitudeWest;
constexpr double Latitude = astro::SiteLatitude;
// Local midnight at La Silla after the evening of 15 January 2024: a waxing crescent Moon that
// sets in the first half of the night.
constexpr double Tonight = 2460325.6965;
constexpr double Pi = 3.14159265358979323846;

// Reaches every hour angle but the 60 degrees around the lower culmination, at every declination.
const RestrictionTable NearlyEverywhere = {
    {-150, -90}, {-150, 89}, {0, 90}, {150, 89}, {150, -90}};

// Fills the set through the named indexes, so callers may rely on main coming first whatever the
// order of the tables inside the set.
RestrictionTableSet Tables(const RestrictionTable& main, const RestrictionTable& reverse)
{
    RestrictionTableSet tables;
    tables[MainTable] = main;
    tables[ReverseTable] = reverse;
    return tables;
}

// The night is the nautical one even for cases that choose another; the choice enters later,
// through UsableNight.
TargetNight NightFor(double ra, double dec)
{
    const NightInterval nautical = FindNauticalNight(Tonight, LongitudeWest, Latitude);
    return {ra, dec, nautical.NightStartJd, nautical.NightEndJd, LongitudeWest};
}

// Angle between two places on the sky, all in degrees, by the spherical law of cosines. With equal
// right ascensions and declinations 10 and -20 the cosine is that of 30 degrees, so the result is
// 30.
double Separation(double ra1, double dec1, double ra2, double dec2)
{
    const double r = Pi / 180;
    const double c = std::sin(dec1 * r) * std::sin(dec2 * r) +
                     std::cos(dec1 * r) * std::cos(dec2 * r) * std::cos((ra1 - ra2) * r);
    // For two equal places rounding can push the cosine just above 1, where acos gives NaN and
    // each later comparison would be false; the clamp prevents that.
    return std::acos(std::clamp(c, -1.0, 1.0)) / r;
}

// Both ends count as inside, and a reach without intervals contains no instant.
bool Within(const PositionReach& reach, double jd)
{
    for (const ReachInterval& i : reach.Intervals)
        if (i.Start.Jd <= jd && jd <= i.End.Jd) return true;
    return false;
}

// The margin is in days, like the JDs, so callers pass multiples of Second.
bool NearAnEnd(const PositionReach& reach, double jd, double margin)
{
    for (const ReachInterval& i : reach.Intervals)
        if (std::fabs(i.Start.Jd - jd) <= margin || std::fabs(i.End.Jd - jd) <= margin)
            return true;
    return false;
}

// The usable intervals against a direct look every 20 seconds through the night: reachable,
// inside the chosen night, high enough and, while the Moon's centre is up, far enough from it
// (the unsampled Moon of astro/moon.h). Only the two seconds around an interval end may differ.
void ExpectMatchesDirectLook(const RestrictionTableSet& tables, const TargetNight& night,
                             const ObservingLimits& limits)
{
    // This reach covers the target's own nautical night, while the shared night below may be
    // shorter or longer; ComputeUsability has to cope with the difference.
    const Observability o = ComputeObservability(tables, night, Latitude);
    const UsableNight shared =
        ComputeUsableNight(Tonight, {night.NightStartJd, night.NightEndJd}, limits.Night,
                           LongitudeWest, Latitude);
    const Usability u = ComputeUsability(tables, o, night, limits, shared, Latitude);
    // Without a real chosen night the comparison below would have nothing to show, so stop here.
    ASSERT_GT(shared.EndJd, shared.StartJd);

    // The reach over the chosen night, as the usable time uses it.
    TargetNight chosen = night;
    // A civil night reaches beyond the nautical one, so the reach computed above could miss time
    // at both ends; the direct look needs one over the chosen night itself.
    chosen.NightStartJd = shared.StartJd;
    chosen.NightEndJd = shared.EndJd;
    const Observability reach = ComputeObservability(tables, chosen, Latitude);

    // Empty when neither an altitude nor an airmass limit is set, which is why it is tested before
    // each use below.
    const std::optional<double> floor = AltitudeFloor(limits);
    int looked = 0;
    // Starts and stops 0.02 days, nearly 29 minutes, outside the chosen night, so that time beyond
    // its ends is also shown to be unusable.
    for (double jd = shared.StartJd - 0.02; jd < shared.EndJd + 0.02; jd += 20 * Second) {
        const astro::MoonPlace moon = astro::MoonTopocentric(jd, LongitudeWest, Latitude);
        // The order matters: the limit is only read once it is known to be set, and a Moon at or
        // below the horizon passes at any distance.
        const bool moonOk = !limits.MinMoonDistance || moon.altitude <= 0 ||
                            Separation(moon.raOfDate, moon.decOfDate, night.TargetRa,
                                       night.TargetDec) >= *limits.MinMoonDistance;
        const bool good = jd >= shared.StartJd && jd <= shared.EndJd && moonOk &&
                          (!floor || TargetAltitude(night, jd, Latitude) >= *floor);
        for (const auto& [name, r, usable] :
             {std::tuple{"main", &reach.Main, &u.Main}, {"reverse", &reach.Reverse, &u.Reverse}}) {
            // Ends of the usable time and ends of the reach are both left out, since either can
            // flip the expected answer within the margin.
            if (NearAnEnd(*usable, jd, 2 * Second) || NearAnEnd(*r, jd, 2 * Second)) continue;
            EXPECT_EQ(Within(*usable, jd), good && Within(*r, jd))
                << name << " at JD " << std::to_string(jd);
            ++looked;
        }
    }
    // Guards against a loop that skips nearly everything and so passes without proof. With both
    // positions compared at an instant, 1000 looks need 500 instants, under three hours.
    EXPECT_GT(looked, 1000);
    // Every end meets the altitude limits.
    for (const PositionReach* p : {&u.Main, &u.Reverse})
        for (const ReachInterval& i : p->Intervals)
            if (floor) {
                // An end must lie on the permitted side of the limit and not merely near it; 1e-9
                // degrees leaves room for rounding alone.
                EXPECT_GE(i.Start.Altitude, *floor - 1e-9);
                EXPECT_GE(i.End.Altitude, *floor - 1e-9);
            }
}

TEST(Limits, UsableTimeMatchesADirectLook)
{
    // The Moon's place at 01:00 UT that night: targets placed from it stand near the Moon
    // while it is up.
    const astro::MoonPlace moon = astro::MoonTopocentric(2460325.5417, LongitudeWest, Latitude);
    struct Case {
        const char* name;
        double ra, dec;
        // Filled by position in the cases: least altitude, greatest airmass, least Moon distance,
        // night. Empty braces leave a limit unset.
        ObservingLimits limits;
    };
    // In the case with both limits, airmass 1.5 is about 42 degrees of altitude, so the 50
    // decides. The last target, at declination 40, culminates near 21 degrees from latitude -29,
    // so its usable time must be empty all night.
    const Case cases[] = {
        {"altitude cutting both ends", 90, -30, {40.0, {}, {}, NightChoice::Nautical}},
        {"airmass", 60, -60, {{}, 1.3, {}, NightChoice::Nautical}},
        {"both, the stricter holds", 60, -60, {50.0, 1.5, {}, NightChoice::Nautical}},
        {"Moon near until it sets", moon.raOfDate, moon.decOfDate + 10,
         {{}, {}, 25.0, NightChoice::Nautical}},
        {"Moon passing by", moon.raOfDate - 5, moon.decOfDate - 3,
         {{}, {}, 8.0, NightChoice::Nautical}},
        {"all three, astronomical", moon.raOfDate + 30, moon.decOfDate,
         {30.0, 2.0, 35.0, NightChoice::Astronomical}},
        {"altitude, civil night", 100, -20, {20.0, {}, {}, NightChoice::Civil}},
        {"never high enough", 300, 40, {50.0, {}, {}, NightChoice::Nautical}},
    };
    // This outline hardly restricts anything, so the limits do the cutting; the shipped outlines
    // then add edges of their own to the same cases.
    const RestrictionTableSet wide = Tables(NearlyEverywhere, NearlyEverywhere);
    RestrictionTableSet shipped;
    ASSERT_EQ(LoadRestrictionTables(ORVEL_DATA_DIR, shipped), std::nullopt);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ExpectMatchesDirectLook(wide, NightFor(c.ra, c.dec), c.limits);
        ExpectMatchesDirectLook(shipped, NightFor(c.ra, c.dec), c.limits);
    }
}

TEST(Limits, NamedCases)
{
    const RestrictionTableSet wide = Tables(NearlyEverywhere, NearlyEverywhere);
    const NightInterval nautical = FindNauticalNight(Tonight, LongitudeWest, Latitude);
    const Twilight sun = FindTwilight(Tonight, LongitudeWest, Latitude);
    // The reach is computed from the same tables and target that go on to ComputeUsability. The
    // night comes from the overload that takes the nautical interval and twilight already found,
    // instead of searching from Tonight.
    auto usable = [&](const TargetNight& night, const ObservingLimits& limits) {
        const Observability o = ComputeObservability(wide, night, Latitude);
        return ComputeUsability(
            wide, o, night, limits,
            ComputeUsableNight(nautical, sun, limits.Night, LongitudeWest, Latitude), Latitude);
    };
    // Transits near local midnight at altitude 79 degrees.
    const TargetNight high = NightFor(15 * 8.0, -40);

    {
        SCOPED_TRACE("an altitude limit cuts the interval at both ends, at the limit");
        // The target climbs to 79 degrees, so it passes 70 once rising and once falling, which
        // leaves a single interval strictly inside the night.
        const Usability u = usable(high, {70.0, {}, {}, NightChoice::Nautical});
        ASSERT_EQ(u.Main.Intervals.size(), 1u);
        const ReachInterval& i = u.Main.Intervals[0];
        EXPECT_EQ(u.Main.Status, ReachStatus::Intervals);
        EXPECT_GT(i.Start.Jd, high.NightStartJd);
        EXPECT_LT(i.End.Jd, high.NightEndJd);
        // One second of this target's motion is under 0.005 degrees of altitude.
        EXPECT_NEAR(i.Start.Altitude, 70, 0.005);
        EXPECT_NEAR(i.End.Altitude, 70, 0.005);
        EXPECT_NEAR(u.Main.Hours, (i.End.Jd - i.Start.Jd) * 24, 1e-12);
    }
    {
        SCOPED_TRACE("an airmass limit gives what its altitude gives");
        const Usability a = usable(high, {{}, 1.1, {}, NightChoice::Nautical});
        const Usability h = usable(high, {AltitudeOfAirmass(1.1), {}, {}, NightChoice::Nautical});
        ASSERT_EQ(a.Main.Intervals.size(), 1u);
        ASSERT_EQ(h.Main.Intervals.size(), 1u);
        // Exact equality holds only if the airmass limit is first turned into an altitude and then
        // searched for in the same way; a separate search on airmass could end a little elsewhere.
        EXPECT_EQ(a.Main.Intervals[0].Start.Jd, h.Main.Intervals[0].Start.Jd);
        EXPECT_EQ(a.Main.Intervals[0].End.Jd, h.Main.Intervals[0].End.Jd);
        EXPECT_LE(*a.Main.Intervals[0].Start.Airmass, 1.1 + 1e-12);
    }
    {
        SCOPED_TRACE("a Moon limit holds only while the Moon is up");
        const astro::MoonRiseSet riseSet =
            astro::MoonRiseAndSet(nautical.NightStartJd, nautical.NightEndJd);
        // The Moon sets and does not rise between these two times, so it is up from the start of
        // the night until it sets. The rest of this block depends on that.
        ASSERT_TRUE(riseSet.set);
        ASSERT_FALSE(riseSet.rise);
        // The Moon's place 0.05 days, or 72 minutes, before it sets. It drifts only about half a
        // degree an hour, so a target 2 degrees away stays well within 30 degrees until then.
        const astro::MoonPlace moon = astro::MoonTopocentric(*riseSet.set - 0.05);
        // Right beside the Moon: too near for any limit until the Moon sets.
        const Usability u = usable(NightFor(moon.raOfDate, moon.decOfDate + 2),
                                   {{}, {}, 30.0, NightChoice::Nautical});
        ASSERT_FALSE(u.Main.Intervals.empty());
        EXPECT_NEAR(u.Main.Intervals[0].Start.Jd, *riseSet.set, 2 * Second);
    }
    {
        SCOPED_TRACE("each night choice");
        // At latitude -29 a target south of about -61 never sets, and a transit near midnight
        // keeps its hour angle far from the gap in the outline, so only the choice of night can
        // change its hours.
        const TargetNight allNight = NightFor(15 * 8.0, -70);
        const Observability o = ComputeObservability(wide, allNight, Latitude);
        ASSERT_EQ(o.Main.Status, ReachStatus::AllNight);
        // Empty limits give the same status and hours as the plain reach, so the default choice of
        // night is the nautical one.
        const Usability n = usable(allNight, {});
        EXPECT_EQ(n.Main.Status, ReachStatus::AllNight);
        EXPECT_EQ(n.Main.Hours, o.Main.Hours);
        struct Choice {
            NightChoice night;
            std::size_t limit;  // index into TwilightLimits
        };
        for (const Choice c : {Choice{NightChoice::Astronomical, 3}, {NightChoice::Civil, 1}}) {
            SCOPED_TRACE(NightChoiceName(c.night));
            const Usability u = usable(allNight, {{}, {}, {}, c.night});
            ASSERT_EQ(u.Main.Intervals.size(), 1u);
            // AllNight refers to the chosen night: the status stays the same for a shorter or a
            // longer one, and only the ends move to its twilight times.
            EXPECT_EQ(u.Main.Status, ReachStatus::AllNight);
            EXPECT_EQ(u.Main.Intervals[0].Start.Jd, *sun.Crossings[c.limit].Evening);
            EXPECT_EQ(u.Main.Intervals[0].End.Jd, *sun.Crossings[c.limit].Morning);
            // Both positions use the same outline here, so their time overlaps completely and must
            // be counted once, not twice.
            EXPECT_EQ(u.EitherHours, u.Main.Hours);
        }
        EXPECT_LT(usable(allNight, {{}, {}, {}, NightChoice::Astronomical}).Main.Hours,
                  o.Main.Hours);
        EXPECT_GT(usable(allNight, {{}, {}, {}, NightChoice::Civil}).Main.Hours, o.Main.Hours);
    }
    {
        SCOPED_TRACE("no chosen night: never, and undetermined stays undetermined");
        // The reverse outline only rises. At declination -40 its entry lies at -90 + 30 * 50 / 90,
        // about -73.3 degrees, but there is no falling run to give an exit, so the reach cannot be
        // decided.
        const RestrictionTableSet oneEdge =
            Tables(NearlyEverywhere, {{-90, -90}, {-60, 0}, {0, 30}});
        const Observability o = ComputeObservability(oneEdge, high, Latitude);
        // Left at its defaults, this stands for an evening without the chosen night. Main then
        // becomes Never, but Reverse keeps its status, because the missing edge comes from the
        // outline and not from the night.
        UsableNight none;
        const Usability u = ComputeUsability(oneEdge, o, high, {}, none, Latitude);
        EXPECT_EQ(u.Main.Status, ReachStatus::Never);
        EXPECT_EQ(u.Reverse.Status, ReachStatus::Undetermined);
        EXPECT_EQ(u.EitherHours, 0);
    }
}

TEST(Limits, WithoutLimitsUsableIsReachable)
{
    RestrictionTableSet shipped;
    ASSERT_EQ(LoadRestrictionTables(ORVEL_DATA_DIR, shipped), std::nullopt);
    const NightInterval nautical = FindNauticalNight(Tonight, LongitudeWest, Latitude);
    // Without the Moon sampled, and with it: neither matters without a Moon limit.
    for (bool sampled : {false, true}) {
        // The last argument says whether the Moon is sampled along the night. Both settings must
        // give the same result, as no Moon distance is asked for.
        const UsableNight shared = ComputeUsableNight(Tonight, nautical, NightChoice::Nautical,
                                                      LongitudeWest, Latitude, sampled);
        for (double ra = 0; ra < 360; ra += 22.5) {
            for (double dec : {-88.0, -60.0, -29.0, 0.0, 25.0, 45.0}) {
                const TargetNight night = NightFor(ra, dec);
                const Observability o = ComputeObservability(shipped, night, Latitude);
                const Usability u = ComputeUsability(shipped, o, night, {}, shared, Latitude);
                for (const auto& [r, p] : {std::pair{&o.Main, &u.Main}, {&o.Reverse, &u.Reverse}}) {
                    // Stops at the first difference, since unequal interval counts would make the
                    // indexing below run past the end.
                    ASSERT_EQ(p->Status, r->Status) << ra << " " << dec;
                    ASSERT_EQ(p->Hours, r->Hours);
                    ASSERT_EQ(p->Intervals.size(), r->Intervals.size());
                    for (std::size_t i = 0; i < r->Intervals.size(); ++i) {
                        // Compared exactly: with no limit set, the intervals must come through
                        // untouched rather than be searched for again and land a fraction of a
                        // second away.
                        EXPECT_EQ(p->Intervals[i].Start.Jd, r->Intervals[i].Start.Jd);
                        EXPECT_EQ(p->Intervals[i].End.Altitude, r->Intervals[i].End.Altitude);
                    }
                }
                EXPECT_NEAR(u.EitherHours, o.EitherHours, 1e-12);
            }
        }
    }
}

// Builds a reach from pairs of UT hours. JD 2460000.5 is 0h UT, so the pair 1 and 5 becomes an
// interval of 4 hours from 01:00. Hours is a plain sum, so overlapping pairs would be counted
// twice.
PositionReach ReachOf(std::vector<std::pair<double, double>> hours)
{
    PositionReach reach;
    reach.Status = hours.empty() ? ReachStatus::Never : ReachStatus::Intervals;
    for (const auto& [from, to] : hours) {
        // Altitude 0 and an empty airmass only fill the places; the tests that use this look at
        // times alone.
        reach.Intervals.push_back({{2460000.5 + from / 24, 0, {}}, {2460000.5 + to / 24, 0, {}}});
        reach.Hours += to - from;
    }
    return reach;
}

// A flip window is the overlap of a main and a reverse interval, and it leads from the one that
// starts and ends first to the other. Main 1 to 5 with reverse 3 to 8 gives main to reverse from 3
// to 5. If one interval lies within the other, or they share a start or an end, there is none.
TEST(Limits, FlipWindows)
{
    using Hours = std::vector<std::pair<double, double>>;
    struct Window {
        MountPosition from;
        double start, end;  // UT hours
    };
    struct Case {
        const char* name;
        Hours main, reverse;
        std::vector<Window> windows;
    };
    const MountPosition M = MountPosition::Main, R = MountPosition::Reverse;
    const Case cases[] = {
        {"main ends first", {{1, 5}}, {{3, 8}}, {{M, 3, 5}}},
        {"reverse ends first", {{3, 8}}, {{1, 5}}, {{R, 3, 5}}},
        {"reverse inside main", {{1, 8}}, {{3, 5}}, {}},
        {"main inside reverse, same end", {{3, 8}}, {{1, 8}}, {}},
        {"same start", {{1, 5}}, {{1, 8}}, {}},
        {"disjoint", {{1, 3}}, {{5, 8}}, {}},
        {"touching", {{1, 3}}, {{3, 8}}, {}},
        {"one each way", {{0, 4}, {7, 10}}, {{3, 8}}, {{M, 3, 4}, {R, 7, 8}}},
        {"none at all", {}, {{3, 8}}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<FlipWindow> got = FlipWindows(ReachOf(c.main), ReachOf(c.reverse));
        ASSERT_EQ(got.size(), c.windows.size());
        for (std::size_t i = 0; i < got.size(); ++i) {
            EXPECT_EQ(got[i].From, c.windows[i].from);
            EXPECT_EQ(got[i].To, c.windows[i].from == M ? R : M);
            // Doubles at this JD lie about 5e-10 days apart, so 1e-9 allows only for the rounding
            // of the sum, about a tenth of a millisecond.
            EXPECT_NEAR(got[i].StartJd, 2460000.5 + c.windows[i].start / 24, 1e-9);
            EXPECT_NEAR(got[i].EndJd, 2460000.5 + c.windows[i].end / 24, 1e-9);
        }
    }
}

TEST(Limits, TargetColumnsOverTheGlobalLimits)
{
    const ObservingLimits global{30.0, {}, 20.0, NightChoice::Astronomical};
    TargetColumns columns;
    columns.MaxAirmass = 1.5;
    columns.MoonDistance = 45.0;
    // A column that is set replaces the global limit, even where the global one was empty, as with
    // airmass here; the night choice is carried over.
    const ObservingLimits own = LimitsFor(global, columns);
    EXPECT_EQ(own.MinAltitude, 30.0);  // empty column: the global stays
    EXPECT_EQ(own.MaxAirmass, 1.5);
    EXPECT_EQ(own.MinMoonDistance, 45.0);
    EXPECT_EQ(own.Night, NightChoice::Astronomical);
    // Both altitude limits: the stricter one.
    EXPECT_DOUBLE_EQ(*AltitudeFloor(own), AltitudeOfAirmass(1.5));
    // With no columns set the global altitude of 30 degrees is the only floor left.
    EXPECT_EQ(*AltitudeFloor(LimitsFor(global, {})), 30.0);
    EXPECT_FALSE(AltitudeFloor({}));
    EXPECT_FALSE(AnyLimitSet({}));
    // Choosing a night other than the default counts as a limit, even with no number set.
    EXPECT_TRUE(AnyLimitSet({{}, {}, {}, NightChoice::Civil}));
}

TEST(Limits, GroupLines)
{
    Observability o;
    o.Main = ReachOf({{1, 5}});
    o.Reverse = ReachOf({{3, 8}});
    Usability u;
    // Usable main time is shorter than the reachable one and usable reverse time is empty, so the
    // lines show which of the two sets they were built from.
    u.Main = ReachOf({{2, 4.5}});
    u.Reverse = ReachOf({});
    // Without a limit: no usable lines, the reachable intervals' flip.
    const UsableLines plain = UsableLinesFor(o, u, {});
    EXPECT_EQ(plain.Main, "");
    EXPECT_EQ(plain.Reverse, "");
    ASSERT_EQ(plain.Flips.size(), 1u);
    // The overlap of the reachable intervals 1 to 5 and 3 to 8; the usable ones have no overlap
    // and could not give this line.
    EXPECT_EQ(plain.Flips[0], "Flip: main \u2192 reverse 3.00\u20135.00 UT");
    // With one: the usable lines and the usable intervals' flips (none here).
    const UsableLines limited = UsableLinesFor(o, u, {30.0, {}, {}, NightChoice::Nautical});
    EXPECT_EQ(limited.Main, "Usable: 2.00\u20134.50 UT (2.50 h)");
    EXPECT_EQ(limited.Reverse, "Usable: never");
    // The reachable intervals still overlap from 3 to 5, so an empty list proves that the flips
    // now come from the usable ones.
    EXPECT_TRUE(limited.Flips.empty());
}

}  // namespace
}  // namespace planning
