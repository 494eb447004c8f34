// The periodic event: refused elements, σ(n), one cycle's window and the cycles of an interval.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "astro/barycentric.h"
#include "events/periodic_event.h"

namespace events {
namespace {

constexpr double Ra = 329.8, Dec = -44.6;  // a southern target off the ecliptic
constexpr double MinutesPerDay = 1440.0;
constexpr double NaN = std::numeric_limits<double>::quiet_NaN();
constexpr double Inf = std::numeric_limits<double>::infinity();

PeriodicEvent Transit()
{
    PeriodicEvent e;
    e.Epoch = 2461000.3;  // 2025-12-01
    e.Period = 3.2;
    e.EventMinutes = 150;
    e.EpochSigmaMinutes = 3;
    e.PeriodSigmaMinutes = 0.4;
    return e;
}

TEST(PeriodicEvent, DefaultsAreThoseOfTheColumns)
{
    const PeriodicEvent e;
    EXPECT_FALSE(e.Epoch);
    EXPECT_FALSE(e.Period);
    EXPECT_EQ(e.BaselineMinutes, 30);
    EXPECT_EQ(e.EventMinutes, 0);
    EXPECT_EQ(e.EpochSigmaMinutes, 0);
    EXPECT_EQ(e.PeriodSigmaMinutes, 0);
}

TEST(PeriodicEvent, RefusalsNameTheColumnAndTheRule)
{
    struct Case {
        const char* what;
        void (*change)(PeriodicEvent&);
        const char* reason;  // a part of the one reason expected; null: accepted
    };
    const Case cases[] = {
        {"valid", [](PeriodicEvent&) {}, nullptr},
        {"no epoch", [](PeriodicEvent& e) { e.Epoch.reset(); }, "epoch is missing"},
        {"no period", [](PeriodicEvent& e) { e.Period.reset(); }, "period is missing"},
        {"epoch NaN", [](PeriodicEvent& e) { e.Epoch = NaN; }, "epoch must be"},
        {"epoch before 1801", [](PeriodicEvent& e) { e.Epoch = 2378861.4; }, "from 1801 to 2099"},
        {"epoch in 2100", [](PeriodicEvent& e) { e.Epoch = 2488069.5; }, "from 1801 to 2099"},
        {"epoch first day", [](PeriodicEvent& e) { e.Epoch = 2378861.5; }, nullptr},
        {"period zero", [](PeriodicEvent& e) { e.Period = 0.0; }, "period must be"},
        {"period negative", [](PeriodicEvent& e) { e.Period = -3.2; }, "period must be"},
        {"period infinite", [](PeriodicEvent& e) { e.Period = Inf; },
         "period must be"},
        {"period under a minute", [](PeriodicEvent& e) { e.Period = 0.5 / 1440; },
         "at least one minute"},
        {"period one minute", [](PeriodicEvent& e) {
             e.Period = 1.0 / 1440;
             e.PeriodSigmaMinutes = 0.5;
         }, nullptr},
        {"event negative", [](PeriodicEvent& e) { e.EventMinutes = -1; }, "event_minutes"},
        {"event over a day", [](PeriodicEvent& e) { e.EventMinutes = 1441; }, "event_minutes"},
        {"event a day", [](PeriodicEvent& e) { e.EventMinutes = 1440; }, nullptr},
        {"baseline NaN", [](PeriodicEvent& e) { e.BaselineMinutes = NaN; }, "baseline_minutes"},
        {"epoch sigma negative", [](PeriodicEvent& e) { e.EpochSigmaMinutes = -0.1; },
         "epoch_sigma_minutes"},
        {"period sigma infinite", [](PeriodicEvent& e) { e.PeriodSigmaMinutes = Inf; },
         "period_sigma_minutes must be between"},
        {"period sigma as long as the period", [](PeriodicEvent& e) {
             e.Period = 10.0 / 1440;
             e.PeriodSigmaMinutes = 10;
         }, "smaller than the period"},
    };
    for (const Case& c : cases) {
        PeriodicEvent e = Transit();
        c.change(e);
        const std::vector<std::string> reasons = Refusals(e);
        if (!c.reason) {
            EXPECT_TRUE(reasons.empty()) << c.what << ": " << (reasons.empty() ? "" : reasons[0]);
            continue;
        }
        ASSERT_EQ(reasons.size(), 1u) << c.what;
        EXPECT_NE(reasons[0].find(c.reason), std::string::npos) << c.what << ": " << reasons[0];
        EXPECT_FALSE(WindowOfCycle(e, 0, Ra, Dec)) << c.what;
        EXPECT_TRUE(WindowsOverlapping(e, 2461000, 2461010, Ra, Dec).Windows.empty()) << c.what;
    }
    // Every fault is told, not only the first.
    PeriodicEvent e;
    e.BaselineMinutes = -5;
    EXPECT_EQ(Refusals(e).size(), 3u);
}

TEST(PeriodicEvent, SigmaGrowsWithTheCycleInQuadrature)
{
    const struct {
        double epochSigma, periodSigma;
        std::int64_t cycle;
        double sigma;
    } cases[] = {
        {0, 0, 1000, 0},       {3, 0, -500, 3},        {0, 0.5, 10, 5},
        {0, 0.5, -10, 5},      {3, 0.4, 10, 5},        {3, 0.4, 0, 3},
        {0, 0.01, 100000, 1000}, {6, 0.08, -100, 10},
    };
    for (const auto& c : cases) {
        PeriodicEvent e = Transit();
        e.EpochSigmaMinutes = c.epochSigma;
        e.PeriodSigmaMinutes = c.periodSigma;
        EXPECT_NEAR(SigmaMinutes(e, c.cycle), c.sigma, 1e-12)
            << c.epochSigma << " " << c.periodSigma << " cycle " << c.cycle;
    }
}

// Cycle 10: σ = √(3² + 4²) = 5 minutes, so the block reaches 75 + 30 + 5 minutes either side of
// the mid-time, which is the BJD_TDB epoch + 10 periods carried to UT.
TEST(PeriodicEvent, WindowSurroundsTheMidTimeInUt)
{
    const PeriodicEvent e = Transit();
    const auto w = WindowOfCycle(e, 10, Ra, Dec);
    ASSERT_TRUE(w);
    EXPECT_EQ(w->Cycle, 10);
    EXPECT_NEAR(w->SigmaMinutes, 5.0, 1e-12);
    EXPECT_DOUBLE_EQ(w->Mid, astro::BjdTdbToUtJd(2461000.3 + 32.0, Ra, Dec));
    // UT runs behind TDB by over a minute (69 s and the leap seconds to come), and the light-time
    // is at most 8.5 minutes either way.
    const double behindMinutes = (2461032.3 - w->Mid) * MinutesPerDay;
    EXPECT_GT(behindMinutes, 1.15 - 8.5);
    EXPECT_LT(behindMinutes, 1.15 + 8.5);
    EXPECT_NEAR((w->Mid - w->Start) * MinutesPerDay, 110.0, 1e-6);
    EXPECT_NEAR((w->End - w->Mid) * MinutesPerDay, 110.0, 1e-6);
    // Before the epoch the cycles count down.
    const auto before = WindowOfCycle(e, -10, Ra, Dec);
    ASSERT_TRUE(before);
    EXPECT_NEAR(before->Mid, w->Mid - 64.0, 20.0 / MinutesPerDay);
    EXPECT_NEAR((before->End - before->Start) * MinutesPerDay, 220.0, 1e-6);
    // A mid-time beyond the time conversions' years has no window.
    EXPECT_FALSE(WindowOfCycle(e, 20000, Ra, Dec));
}

TEST(PeriodicEvent, WindowsOverlappingAnIntervalAreOneRunInOrder)
{
    const PeriodicEvent e = Transit();
    const auto w3 = *WindowOfCycle(e, 3, Ra, Dec), w5 = *WindowOfCycle(e, 5, Ra, Dec);
    const struct {
        const char* what;
        double from, to;
        std::int64_t first, last;  // first > last: none
    } cases[] = {
        {"cycles 3 to 5 inside", w3.Start, w5.End, 3, 5},
        {"ends inside the windows", w3.End - 1e-6, w5.Start + 1e-6, 3, 5},
        {"touching the end of 3 and the start of 5", w3.End, w5.Start, 4, 4},
        {"between two windows", w3.End, w3.End + 1.0, 1, 0},
        {"before the epoch", 2461000.3 - 10, 2461000.3 - 3.3, -3, -2},
        {"empty interval", w3.Mid, w3.Mid, 1, 0},
        {"reversed interval", w5.Mid, w3.Mid, 1, 0},
        {"before the conversions' years", 2300000, 2300100, 1, 0},
    };
    for (const auto& c : cases) {
        const WindowsInInterval got = WindowsOverlapping(e, c.from, c.to, Ra, Dec);
        EXPECT_FALSE(got.Truncated) << c.what;
        ASSERT_EQ(got.Windows.size(), static_cast<size_t>(std::max<std::int64_t>(
                                          0, c.last - c.first + 1)))
            << c.what;
        for (size_t i = 0; i < got.Windows.size(); ++i) {
            const EventWindow& w = got.Windows[i];
            EXPECT_EQ(w.Cycle, c.first + static_cast<std::int64_t>(i)) << c.what;
            EXPECT_DOUBLE_EQ(w.Mid, WindowOfCycle(e, w.Cycle, Ra, Dec)->Mid) << c.what;
            EXPECT_TRUE(w.Start < c.to && w.End > c.from) << c.what;
        }
    }
}

// A large period uncertainty widens far cycles' windows until they reach an interval that the
// event and baseline alone would miss: 2000 cycles on, σ is 40 minutes.
TEST(PeriodicEvent, FarCyclesReachFurtherThroughTheirUncertainty)
{
    PeriodicEvent e = Transit();
    e.PeriodSigmaMinutes = 0.02;
    const EventWindow w = *WindowOfCycle(e, 2000, Ra, Dec);
    const double pastBaseline = w.Mid + (75 + 30 + 20) / MinutesPerDay;
    const auto got = WindowsOverlapping(e, pastBaseline, pastBaseline + 0.5, Ra, Dec);
    ASSERT_EQ(got.Windows.size(), 1u);
    EXPECT_EQ(got.Windows[0].Cycle, 2000);
    e.PeriodSigmaMinutes = 0;
    EXPECT_TRUE(WindowsOverlapping(e, pastBaseline, pastBaseline + 0.5, Ra, Dec).Windows.empty());
}

// A five-minute period over a semester: about 52,000 cycles. The earliest windows up to the cap
// come back, in one run of cycles, marked as cut short.
TEST(PeriodicEvent, ShortPeriodOverASemesterIsCapped)
{
    PeriodicEvent e = Transit();
    e.Period = 5.0 / 1440;
    e.EventMinutes = 2;
    e.BaselineMinutes = 0;
    e.EpochSigmaMinutes = 0;
    e.PeriodSigmaMinutes = 0;  // 0.4 minutes a cycle would be hours of σ some 40,000 cycles on
    const double from = 2461131.5, to = from + 183;  // 2026-04-01 to 2026-09-30
    const WindowsInInterval got = WindowsOverlapping(e, from, to, Ra, Dec);
    EXPECT_TRUE(got.Truncated);
    ASSERT_EQ(got.Windows.size(), static_cast<size_t>(MaxWindowsPerInterval));
    EXPECT_LE(got.Windows.front().Start, from + 5.0 / 1440);
    for (size_t i = 1; i < got.Windows.size(); ++i)
        ASSERT_EQ(got.Windows[i].Cycle, got.Windows[i - 1].Cycle + 1);
    // The same elements over a shorter interval: all windows, not cut short.
    const WindowsInInterval day = WindowsOverlapping(e, from, from + 1, Ra, Dec);
    EXPECT_FALSE(day.Truncated);
    EXPECT_NEAR(static_cast<double>(day.Windows.size()), 288.0, 1.0);
}

}  // namespace
}  // namespace events
