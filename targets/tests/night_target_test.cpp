// The target at its place of date: the label times of the shipped outlines against the crossing
// of the place of date found independently by bisection over a sweep of epochs, the size of the
// change at 2000-01-01, and a target near the south pole that precession carries past -89.
#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "astro/horizon.h"
#include "astro/place_of_date.h"
#include "mount/crossings.h"
#include "mount/crossings_fast.h"
#include "text/messages.h"
#include "evening/night.h"
#include "mount/night_chart.h"
#include "targets/night_target.h"
#include "mount/observability.h"
#include "mount/restrictions.h"
#include "targets/target_entry.h"
#include "evening/tonight.h"

namespace planning {
namespace {

struct Evening {
    double tonightJd;
    NightInterval night;
};

Evening EveningOf(int year, int month, int day)
{
    RecordingMessageBoxes messages;
    const auto tonight =
        ComputeTonightDates(year, month, day, astro::SiteLongitudeWest, messages);
    EXPECT_TRUE(tonight.has_value());
    return {tonight->TonightJd, FindNauticalNight(tonight->TonightJd, astro::SiteLongitudeWest,
                                                  astro::SiteLatitude)};
}

RestrictionTableSet ShippedTables()
{
    RestrictionTableSet tables;
    EXPECT_FALSE(LoadRestrictionTables(ORVEL_DATA_DIR, tables));
    return tables;
}

// One of the four labels: its table, its kind and its time.
struct Label {
    const char* name;
    std::size_t table;
    CrossingMode mode;
    double jd;
};

std::vector<Label> LabelsOf(const AccessibilityTimes& t)
{
    return {{"Main-In", MainTable, CrossingMode::Entry, t.MainIn},
            {"Main-Out", MainTable, CrossingMode::Exit, t.MainOut},
            {"Reverse-In", ReverseTable, CrossingMode::Entry, t.ReverseIn},
            {"Reverse-Out", ReverseTable, CrossingMode::Exit, t.ReverseOut}};
}

// How far in degrees (-180, 180] the target's hour angle is past the boundary at jd, the place
// of date and the boundary both taken at jd itself rather than at local midnight. Empty where
// the outline has no boundary at the declination of that instant.
std::optional<double> PastBoundary(const RestrictionTableSet& tables, const Label& label,
                                   double raJ2000, double decJ2000, double jd)
{
    const astro::PlaceOfDate place = astro::J2000ToPlaceOfDate(raJ2000, decJ2000, jd);
    const RestrictionTable& table = tables[label.table];
    const std::optional<double> boundary = label.mode == CrossingMode::Entry
                                               ? EntryBoundary(table, place.dec)
                                               : ExitBoundary(table, place.dec);
    if (!boundary) return std::nullopt;
    const double ha = SiderealHourAngle(jd, astro::SiteLongitudeWest) - place.ra;
    return std::remainder(ha - *boundary, 360.0);
}

// The instant the hour angle passes the boundary, by bisection within 3 minutes of `near`
// (the change from J2000 to the place of date moves a label by up to about 10 minutes, so a
// label left on J2000 finds no crossing here); empty when none is bracketed.
std::optional<double> CrossingNear(const RestrictionTableSet& tables, const Label& label,
                                   double raJ2000, double decJ2000, double near)
{
    double lo = near - 0.002, hi = near + 0.002;
    const auto gLo = PastBoundary(tables, label, raJ2000, decJ2000, lo);
    const auto gHi = PastBoundary(tables, label, raJ2000, decJ2000, hi);
    if (!gLo || !gHi || !(*gLo < 0 && *gHi > 0)) return std::nullopt;
    while (hi - lo > 1e-7) {
        const double mid = (lo + hi) / 2;
        const auto g = PastBoundary(tables, label, raJ2000, decJ2000, mid);
        if (!g) return std::nullopt;
        (*g < 0 ? lo : hi) = mid;
    }
    return (lo + hi) / 2;
}

// Over two centuries, every label of a grid of targets lies within one search step of the
// crossing of the place of date; fast and plain searches agree bit for bit on the converted
// place. The labels of the J2000 place would be minutes off at the ends of the span.
TEST(NightTarget, LabelsMeetThePlaceOfDateCrossingOverEpochs)
{
    const RestrictionTableSet tables = ShippedTables();
    struct Epoch {
        int year, month, day;
    } epochs[] = {{1801, 3, 15}, {1900, 6, 15}, {2026, 12, 16}, {2099, 9, 15}};
    for (const Epoch& e : epochs) {
        const Evening evening = EveningOf(e.year, e.month, e.day);
        const NightSteps steps = ComputeNightSteps(
            evening.night.NightStartJd, evening.night.NightEndJd, astro::SiteLongitudeWest);
        int checked = 0;
        double largestShift = 0;  // between the labels of the place of date and of J2000
        for (double ra = 0; ra < 360; ra += 20) {
            for (double dec : {-75.0, -50.0, -25.0, 0.0, 20.0}) {
                const TargetNight target = TargetNightFor(
                    ra, dec, evening.tonightJd, evening.night, astro::SiteLongitudeWest);
                const AccessibilityTimes times = ComputeAccessibilityPlain(tables, target);
                const AccessibilityTimes fast =
                    ComputeAccessibilityFast(tables, steps, target.TargetRa, target.TargetDec);
                TargetNight j2000 = target;
                j2000.TargetRa = ra;
                j2000.TargetDec = dec;
                const AccessibilityTimes old = ComputeAccessibility(tables, j2000);
                const std::vector<Label> labels = LabelsOf(times), fastLabels = LabelsOf(fast),
                                         oldLabels = LabelsOf(old);
                for (std::size_t i = 0; i < labels.size(); ++i) {
                    const Label& label = labels[i];
                    SCOPED_TRACE(std::to_string(e.year) + " RA " + std::to_string(ra) + " Dec " +
                                 std::to_string(dec) + " " + label.name);
                    EXPECT_EQ(fastLabels[i].jd, label.jd);
                    if (label.jd == NoCrossing) continue;
                    if (oldLabels[i].jd != NoCrossing)
                        largestShift = std::fmax(largestShift, std::fabs(oldLabels[i].jd - label.jd));
                    const std::optional<double> crossing =
                        CrossingNear(tables, label, ra, dec, label.jd);
                    // A label at the night's very edge or where the outline ends may have no
                    // bracketed crossing; the grid has plenty of others.
                    if (!crossing) continue;
                    ++checked;
                    EXPECT_LE(std::fabs(*crossing - label.jd), CrossingSearchStep)
                        << "label JD " << label.jd << ", crossing JD " << *crossing;
                }
            }
        }
        SCOPED_TRACE(e.year);
        EXPECT_GT(checked, 50);
        if (e.year == 1801 || e.year == 2099) {
            EXPECT_GT(largestShift, 10 * CrossingSearchStep);
        }
    }
}

// At the first local midnight of 2000 the place of date is the J2000 place to within the
// nutation (under 20"): the labels move by at most one search step.
TEST(NightTarget, LabelsAlmostUnchangedAtTheStartOf2000)
{
    const RestrictionTableSet tables = ShippedTables();
    const Evening evening = EveningOf(1999, 12, 31);
    int compared = 0;
    for (double ra = 0; ra < 360; ra += 10) {
        for (double dec = -85; dec <= 30; dec += 5) {
            const TargetNight target =
                TargetNightFor(ra, dec, evening.tonightJd, evening.night, astro::SiteLongitudeWest);
            TargetNight j2000 = target;
            j2000.TargetRa = ra;
            j2000.TargetDec = dec;
            const std::vector<Label> now = LabelsOf(ComputeAccessibility(tables, target));
            const std::vector<Label> before = LabelsOf(ComputeAccessibility(tables, j2000));
            for (std::size_t i = 0; i < now.size(); ++i) {
                if (now[i].jd == NoCrossing && before[i].jd == NoCrossing) continue;
                ++compared;
                EXPECT_LE(std::fabs(now[i].jd - before[i].jd), CrossingSearchStep * 1.0000001)
                    << "RA " << ra << " Dec " << dec << " " << now[i].name;
            }
        }
    }
    EXPECT_GT(compared, 100);
}

// Dec -88 59' J2000 is accepted (the entry's limit of 89 degrees applies to the typed J2000
// value); precession carries it past -89 and, in 1801, within 0.2 degree of the pole. Every
// computation of the night stays finite and in range there.
TEST(NightTarget, PoleNearTargetStaysSound)
{
    EXPECT_TRUE(ProcessTargetEntry("0 0 0", "-88 59 0").TargetValid);
    EXPECT_FALSE(ProcessTargetEntry("0 0 0", "-89 0 0").TargetValid);

    const RestrictionTableSet tables = ShippedTables();
    double lowest = 0;
    struct Epoch {
        int year, month, day;
    } epochs[] = {{1801, 1, 1}, {1801, 7, 1}, {2026, 12, 16}, {2099, 12, 30}};
    for (const Epoch& e : epochs) {
        for (const char* ra : {"0 0 0", "12 0 0", "6 0 0"}) {
            SCOPED_TRACE(std::to_string(e.year) + "-" + std::to_string(e.month) + " RA " + ra);
            const TargetEntry typed = ProcessTargetEntry(ra, "-88 59 0");
            ASSERT_TRUE(typed.TargetValid);
            const Evening evening = EveningOf(e.year, e.month, e.day);
            const TargetNight target = TargetNightFor(typed, evening.tonightJd, evening.night,
                                                      astro::SiteLongitudeWest);
            ASSERT_TRUE(target.TargetRa >= 0 && target.TargetRa < 360);
            ASSERT_TRUE(target.TargetDec >= -90 && target.TargetDec < -87.5);
            lowest = std::fmin(lowest, target.TargetDec);

            const NightSteps steps = ComputeNightSteps(
                evening.night.NightStartJd, evening.night.NightEndJd, astro::SiteLongitudeWest);
            const AccessibilityTimes plain = ComputeAccessibilityPlain(tables, target);
            const AccessibilityTimes fast =
                ComputeAccessibilityFast(tables, steps, target.TargetRa, target.TargetDec);
            for (auto [p, f] : {std::pair{plain.MainIn, fast.MainIn},
                                std::pair{plain.MainOut, fast.MainOut},
                                std::pair{plain.ReverseIn, fast.ReverseIn},
                                std::pair{plain.ReverseOut, fast.ReverseOut}}) {
                EXPECT_EQ(p, f);
                EXPECT_TRUE(p == NoCrossing || (p >= evening.night.NightStartJd - 0.001 &&
                                                p <= evening.night.NightEndJd + 0.001));
            }

            const std::optional<Observability> reach =
                ObservabilityFor(tables, target, astro::SiteLatitude, true);
            ASSERT_TRUE(reach.has_value());
            const double nightHours =
                (evening.night.NightEndJd - evening.night.NightStartJd) * 24 + 0.01;
            for (const PositionReach* position : {&reach->Main, &reach->Reverse}) {
                EXPECT_TRUE(position->Hours >= 0 && position->Hours <= nightHours);
                for (const ReachInterval& interval : position->Intervals)
                    EXPECT_TRUE(std::isfinite(interval.Start.Altitude) &&
                                std::isfinite(interval.End.Altitude));
            }
            EXPECT_TRUE(reach->EitherHours >= 0 && reach->EitherHours <= nightHours);
            // Circling the pole, which stands 29.26 degrees up at the site, at its distance.
            const double fromPole = 90 + target.TargetDec + 0.01;
            EXPECT_NEAR(reach->Highest.Altitude, -astro::SiteLatitude, fromPole);

            const NightSky sky = ComputeNightSky(evening.tonightJd, evening.night,
                                                 astro::SiteLongitudeWest, astro::SiteLatitude);
            const ChartTarget chart = MakeChartTarget(sky, target, *reach);
            ASSERT_FALSE(chart.Pieces.empty());
            for (const CurvePiece& piece : chart.Pieces)
                for (const AltitudePoint& point : piece.Points)
                    EXPECT_NEAR(point.Altitude, -astro::SiteLatitude, fromPole);
        }
    }
    EXPECT_LT(lowest, -89.8);
}

}  // namespace
}  // namespace planning
