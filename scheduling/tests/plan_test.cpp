#include "scheduling/plan.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <tuple>
#include <vector>

#include "astro/horizon.h"
#include "mount/crossings.h"
#include "mount/observability.h"
#include "mount/restrictions.h"
#include "scheduling/plan_internal.h"
#include "scheduling/tests/plan_checker.h"

namespace scheduling {
namespace {

using testing::MinutesPerDay;
using testing::PlanFaults;

constexpr double Minute = 1.0 / MinutesPerDay;
constexpr double NightStart = 2460310.55;  // JD, 1 Jan 2024 about 01:12 UT
constexpr MountPosition Main = MountPosition::Main;
constexpr MountPosition Reverse = MountPosition::Reverse;

#define EXPECT_VALID(input, plan) EXPECT_EQ(PlanFaults(input, plan), std::vector<std::string>{})

planning::TargetNight NightOf(double ra, double dec, double hours)
{
    planning::TargetNight night;
    night.TargetRa = ra;
    night.TargetDec = dec;
    night.NightStartJd = NightStart;
    night.NightEndJd = NightStart + hours / 24;
    night.SiteLongitudeWest = astro::SiteLongitudeWest;
    return night;
}

using Minutes = std::vector<std::pair<double, double>>;  // windows as minutes into the night

std::vector<UsableWindow> WindowsAt(const Minutes& minutes)
{
    std::vector<UsableWindow> windows;
    for (const auto& [a, b] : minutes) windows.push_back({NightStart + a * Minute, NightStart + b * Minute});
    return windows;
}

PlanTarget Target(std::string name, double ra, double dec, double duration, int priority,
                  const Minutes& main, const Minutes& reverse = {})
{
    PlanTarget t;
    t.Name = std::move(name);
    t.RaJ2000 = ra;
    t.DecJ2000 = dec;
    t.Night = NightOf(ra, dec, 10);
    t.DurationMinutes = duration;
    t.Priority = priority;
    t.Main = WindowsAt(main);
    t.Reverse = WindowsAt(reverse);
    return t;
}

PlanInput InputOf(std::vector<PlanTarget> targets, double hours = 10)
{
    PlanInput input;
    input.NightStartJd = NightStart;
    input.NightEndJd = NightStart + hours / 24;
    input.PlanStartJd = NightStart;
    input.Latitude = astro::SiteLatitude;
    input.Targets = std::move(targets);
    return input;
}

PlanInput Earliest(PlanInput input)
{
    input.Parameters.Placement = PlanPlacement::Earliest;
    return input;
}

// --- An independent reading of the rules: earliest start, brute force, plain dispatch. ---

struct Placed {
    std::size_t Target;
    MountPosition Position;
};

// A pinned block's length, else the target's duration, in days.
double LengthRef(const PlanTarget& t)
{
    return t.Pinned ? t.Pinned->EndJd - t.Pinned->StartJd : t.DurationMinutes / MinutesPerDay;
}

// The position a block ends in: the other one after a flip inside a pinned block.
MountPosition ExitRef(const PlanInput& input, const Placed& placed)
{
    const PlanTarget& t = input.Targets[placed.Target];
    if (!t.Pinned || !t.Pinned->FlipJd) return placed.Position;
    return placed.Position == Main ? Reverse : Main;
}

double EarliestStartRef(const PlanInput& input, std::size_t i, MountPosition p, double from)
{
    const PlanTarget& t = input.Targets[i];
    const double spanStart = std::max(input.PlanStartJd, input.NightStartJd);
    if (t.Pinned) {
        // At its own start or not at all; in the position it starts in.
        const PinnedTime& pin = *t.Pinned;
        bool position = pin.FlipJd && p == pin.FirstPosition;
        for (const UsableWindow& w : t.Windows(p))
            position = position || (!pin.FlipJd && w.StartJd <= pin.StartJd && pin.EndJd <= w.EndJd);
        const bool fits = position && from <= pin.StartJd && spanStart <= pin.StartJd
                          && pin.EndJd <= input.NightEndJd;
        return fits ? pin.StartJd : -1;
    }
    double best = -1;
    for (const UsableWindow& w : t.Windows(p)) {
        const double a = std::max({w.StartJd, spanStart, from});
        const double b = std::min(w.EndJd, input.NightEndJd);
        if (a + t.DurationMinutes / MinutesPerDay <= b && (best < 0 || a < best)) best = a;
    }
    return best;
}

double NextEarliest(const PlanInput& input, const std::vector<Placed>& seq, double end,
                    const Placed& next)
{
    if (seq.empty())
        return std::max(input.PlanStartJd, input.NightStartJd)
               + input.Parameters.OverheadMinutes / MinutesPerDay;
    const Placed& last = seq.back();
    return end + testing::ExpectedTransition(input, input.Targets[last.Target], ExitRef(input, last),
                                             input.Targets[next.Target], next.Position)
                     / MinutesPerDay;
}

// Counts per priority and flips of the best sequence, over every order and position of every
// subset, each block starting as early as the rule allows.
struct BruteBest {
    std::array<int, PriorityCount> Pinned{};  // compared first
    std::array<int, PriorityCount> Counts{};
    int Flips = 0;
    std::vector<std::vector<Placed>> Sequences;  // every sequence with these counts and flips
};

void Search(const PlanInput& input, std::vector<Placed>& seq, double end, int flips,
            std::array<int, PriorityCount>& pinned, std::array<int, PriorityCount>& counts,
            std::vector<bool>& used, BruteBest& best)
{
    const auto score = std::make_tuple(pinned, counts, -flips);
    const auto bestScore = std::make_tuple(best.Pinned, best.Counts, -best.Flips);
    if (score > bestScore) best = {pinned, counts, flips, {}};
    if (score == std::make_tuple(best.Pinned, best.Counts, -best.Flips))
        best.Sequences.push_back(seq);
    for (std::size_t i = 0; i < input.Targets.size(); ++i) {
        if (used[i]) continue;
        for (MountPosition p : {Main, Reverse}) {
            const Placed next{i, p};
            const double start = EarliestStartRef(input, i, p, NextEarliest(input, seq, end, next));
            if (start < 0) continue;
            const int flip = (!seq.empty() && ExitRef(input, seq.back()) != p ? 1 : 0)
                             + (ExitRef(input, next) != p ? 1 : 0);
            const int pin = input.Targets[i].Pinned ? 1 : 0;
            used[i] = true;
            ++counts[input.Targets[i].Priority - 1];
            pinned[input.Targets[i].Priority - 1] += pin;
            seq.push_back(next);
            Search(input, seq, start + LengthRef(input.Targets[i]), flips + flip, pinned, counts,
                   used, best);
            seq.pop_back();
            --counts[input.Targets[i].Priority - 1];
            pinned[input.Targets[i].Priority - 1] -= pin;
            used[i] = false;
        }
    }
}

BruteBest BruteForce(const PlanInput& input)
{
    BruteBest best;
    std::vector<Placed> seq;
    std::array<int, PriorityCount> pinned{}, counts{};
    std::vector<bool> used(input.Targets.size(), false);
    Search(input, seq, 0, 0, pinned, counts, used, best);
    return best;
}

// The smallest airmass sum of the brute force's best sequences, each placed by the chain
// programme (checked on its own against a brute force over start times below).
double BruteAirmass(const PlanInput& input, const BruteBest& best)
{
    const detail::PlanModel model(input);
    double lowest = 0;
    bool any = false;
    for (const std::vector<Placed>& seq : best.Sequences) {
        std::vector<detail::Step> steps;
        for (const Placed& p : seq) steps.push_back({p.Target, p.Position == Main ? 0 : 1});
        std::vector<double> starts;
        const double sum = model.PlaceOnGrid(steps, detail::PlaceStepDays, starts);
        if (sum >= 0 && (!any || sum < lowest)) lowest = sum;
        any = any || sum >= 0;
    }
    return lowest;
}

// Plain dispatch as the issue words it: best priority, then earliest start, then earliest
// deadline in that position.
std::array<int, PriorityCount> DispatchCounts(const PlanInput& input)
{
    std::vector<Placed> seq;
    std::vector<bool> used(input.Targets.size(), false);
    std::array<int, PriorityCount> counts{};
    double end = 0;
    for (;;) {
        bool found = false;
        std::tuple<int, double, double> bestKey;
        Placed best{0, Main};
        for (std::size_t i = 0; i < input.Targets.size(); ++i) {
            if (used[i]) continue;
            for (MountPosition p : {Main, Reverse}) {
                const double start =
                    EarliestStartRef(input, i, p, NextEarliest(input, seq, end, {i, p}));
                if (start < 0) continue;
                double deadline = 0;
                for (const UsableWindow& w : input.Targets[i].Windows(p))
                    deadline = std::max(deadline, w.EndJd);
                const std::tuple<int, double, double> key{input.Targets[i].Priority, start, deadline};
                if (!found || key < bestKey) {
                    found = true;
                    bestKey = key;
                    best = {i, p};
                }
            }
        }
        if (!found) break;
        used[best.Target] = true;
        ++counts[input.Targets[best.Target].Priority - 1];
        seq.push_back(best);
        end = std::get<1>(bestKey) + input.Targets[best.Target].DurationMinutes / MinutesPerDay;
    }
    return counts;
}

// Random targets with one or two windows per position, inside a night of `hours`; about
// `pinnedShare` of them pinned at an event of 20 to 70 minutes that starts in one of their
// windows (some need a flip inside, which they are given; some are usable in neither way and
// stay free).
PlanInput RandomInput(std::mt19937& rng, std::size_t count, double hours, double pinnedShare = 0)
{
    std::uniform_real_distribution<double> ra(0, 360), dec(-80, 20), unit(0, 1);
    std::uniform_int_distribution<int> priority(1, 4), windows(0, 2);
    const double night = hours * 60;
    std::vector<PlanTarget> targets;
    for (std::size_t i = 0; i < count; ++i) {
        Minutes pos[2];
        for (Minutes& m : pos) {
            const int n = windows(rng);
            for (int w = 0; w < n; ++w) {
                const double a = unit(rng) * night;
                m.push_back({a, std::min(night, a + 20 + unit(rng) * night / 2)});
            }
            std::sort(m.begin(), m.end());
        }
        const double duration = 15 + std::floor(unit(rng) * 50);
        targets.push_back(Target("T" + std::to_string(i), ra(rng), dec(rng), duration,
                                 priority(rng), pos[0], pos[1]));
        PlanTarget& t = targets.back();
        if (pinnedShare > 0 && unit(rng) < pinnedShare && !(t.Main.empty() && t.Reverse.empty())) {
            const UsableWindow w = t.Main.empty() ? t.Reverse.front() : t.Main.front();
            const double start = w.StartJd + (0.3 + 0.7 * unit(rng)) * (w.EndJd - w.StartJd);
            const double end = start + (20 + std::floor(unit(rng) * 50)) * Minute;
            const EventPin pin = PinEvent(t, start, end, true);
            if (pin.Pinned) {
                t.Pinned = pin.Pinned;
                t.DurationMinutes = (end - start) * MinutesPerDay;
            }
        }
    }
    PlanInput input = InputOf(std::move(targets), hours);
    input.Parameters.FlipMinutes = 5 + std::floor(unit(rng) * 20);
    return input;
}

TEST(Plan, ReasonTexts)
{
    EXPECT_STREQ(ReasonText(UnscheduledReason::NeverUsable), "never usable");
    EXPECT_STREQ(ReasonText(UnscheduledReason::WindowsTooShort),
                 "usable windows shorter than its duration");
    EXPECT_STREQ(ReasonText(UnscheduledReason::CrowdedOutByHigherPriorities),
                 "crowded out by higher priorities");
    EXPECT_STREQ(ReasonText(UnscheduledReason::CrowdedOut), "crowded out");
}

// The transition rule in numbers: the overhead before the first block from the plan's start,
// the slew over 90 degrees at 1 degree a second (1.5 min), a flip's 5 minutes.
TEST(Plan, EarliestBlocksStartAsTheTransitionsAllow)
{
    const PlanInput input = Earliest(InputOf({
        Target("A", 0, 0, 30, 1, {{0, 600}}),
        Target("B", 90, 0, 30, 2, {{0, 600}}),
        Target("C", 90, 0, 30, 3, {}, {{0, 600}}),
    }));
    for (const auto scheduler : {PlanExact, PlanHeuristic}) {
        const Plan plan = scheduler(input);
        EXPECT_VALID(input, plan);
        ASSERT_EQ(plan.Blocks.size(), 3u);
        EXPECT_EQ(plan.Blocks[0].Target, 0u);
        EXPECT_NEAR((plan.Blocks[0].StartJd - NightStart) / Minute, 3, 1e-6);
        EXPECT_NEAR(plan.Blocks[0].TransitionMinutes, 3, 1e-9);
        EXPECT_EQ(plan.Blocks[1].Target, 1u);
        EXPECT_NEAR(plan.Blocks[1].TransitionMinutes, 4.5, 1e-9);
        EXPECT_NEAR((plan.Blocks[1].StartJd - NightStart) / Minute, 37.5, 1e-6);
        EXPECT_EQ(plan.Blocks[2].Position, Reverse);
        EXPECT_TRUE(plan.Blocks[2].Flip);
        EXPECT_NEAR(plan.Blocks[2].TransitionMinutes, 8, 1e-9);
        EXPECT_EQ(plan.Flips, 1);
    }
}

struct ReasonCase {
    const char* name;
    std::vector<PlanTarget> targets;
    double planStartMinutes;
    std::vector<std::pair<std::size_t, UnscheduledReason>> expected;
};

TEST(Plan, ReasonsOfUnscheduledTargets)
{
    using R = UnscheduledReason;
    const ReasonCase cases[] = {
        {"no window", {Target("A", 0, 0, 30, 5, {})}, 0, {{0, R::NeverUsable}}},
        {"windows over before the plan starts", {Target("A", 0, 0, 30, 5, {{0, 100}})}, 120,
         {{0, R::NeverUsable}}},
        {"too short in both positions", {Target("A", 0, 0, 30, 5, {{0, 20}}, {{100, 120}})}, 0,
         {{0, R::WindowsTooShort}}},
        {"too short with the overhead", {Target("A", 0, 0, 30, 5, {{0, 32.9}})}, 0,
         {{0, R::WindowsTooShort}}},
        {"too short after a later plan start", {Target("A", 0, 0, 30, 5, {{0, 100}})}, 80,
         {{0, R::WindowsTooShort}}},
        {"a priority-1 target takes the only room",
         {Target("low", 0, 0, 30, 2, {{0, 40}}), Target("high", 0, 0, 30, 1, {{0, 40}})}, 0,
         {{0, R::CrowdedOutByHigherPriorities}}},
        {"equal priorities, one room",
         {Target("A", 0, 0, 30, 3, {{0, 40}}), Target("B", 0, 0, 30, 3, {{0, 40}})}, 0,
         {{1, R::CrowdedOut}}},
        {"lower priorities fill the night, higher fits beside them",
         // C (priority 2) fits with B alone but not with A and B; A and B are worth more.
         {Target("A", 0, 0, 30, 1, {{0, 40}}), Target("B", 0, 0, 30, 1, {{60, 100}}),
          Target("C", 0, 0, 50, 2, {{0, 56}})},
         0, {{2, R::CrowdedOutByHigherPriorities}}},
    };
    for (const ReasonCase& c : cases) {
        for (const auto scheduler : {PlanExact, PlanHeuristic}) {
            SCOPED_TRACE(std::string(c.name) + (scheduler == PlanExact ? " (exact)" : " (heuristic)"));
            PlanInput input = InputOf(c.targets);
            input.PlanStartJd = NightStart + c.planStartMinutes * Minute;
            const Plan plan = scheduler(input);
            EXPECT_VALID(input, plan);
            ASSERT_EQ(plan.Unscheduled.size(), c.expected.size());
            for (std::size_t k = 0; k < c.expected.size(); ++k) {
                EXPECT_EQ(plan.Unscheduled[k].Target, c.expected[k].first);
                EXPECT_STREQ(ReasonText(plan.Unscheduled[k].Reason), ReasonText(c.expected[k].second));
            }
        }
    }
}

// The three criteria in their order: the counts per priority before the flips (two targets
// with a flip beat one without), the flips before the airmass, and the airmass between plans
// equal otherwise (the target standing higher at mid-block wins the one room).
TEST(Plan, CountsThenFlipsThenAirmass)
{
    // Altitude at the middle of the first 30-minute block for a target on the site's
    // declination, by its RA: the one nearer the meridian stands higher.
    const double mid = NightStart + 18 * Minute;
    const double highRa = planning::SiderealHourAngle(mid, astro::SiteLongitudeWest);
    struct Case {
        const char* name;
        std::vector<PlanTarget> targets;
        std::vector<std::pair<std::size_t, MountPosition>> expected;
    } cases[] = {
        {"two with a flip beat one",
         {Target("M", 0, 0, 30, 3, {{0, 40}}), Target("R", 0, 0, 30, 3, {}, {{0, 300}})},
         {{0, Main}, {1, Reverse}}},
        {"no flip when either position serves",
         {Target("M", 0, 0, 30, 3, {{0, 300}}), Target("B", 0, 0, 30, 3, {{0, 300}}, {{0, 300}})},
         {{0, Main}, {1, Main}}},
        {"the higher target takes the one room",
         {Target("low", highRa + 60, -29, 30, 3, {{0, 40}}),
          Target("high", highRa, -29, 30, 3, {{0, 40}})},
         {{1, Main}}},
    };
    for (const Case& c : cases) {
        for (const auto scheduler : {PlanExact, PlanHeuristic}) {
            SCOPED_TRACE(std::string(c.name) + (scheduler == PlanExact ? " (exact)" : " (heuristic)"));
            const PlanInput input = InputOf(c.targets);
            const Plan plan = scheduler(input);
            EXPECT_VALID(input, plan);
            std::vector<std::pair<std::size_t, MountPosition>> got;
            for (const PlanBlock& block : plan.Blocks) got.push_back({block.Target, block.Position});
            std::sort(got.begin(), got.end());
            EXPECT_EQ(got, c.expected);
        }
    }
}

// The exact search matches a brute force over every order and position on small lists (the
// airmass sum to within 1 %), and
// the heuristic never falls behind plain dispatch on the counts per priority.
TEST(Plan, ExactMatchesBruteForceOnSmallLists)
{
    std::mt19937 rng(20261216);
    for (int trial = 0; trial < 150; ++trial) {
        SCOPED_TRACE("trial " + std::to_string(trial));
        const PlanInput input = RandomInput(rng, 1 + trial % 7, 3 + trial % 5);
        const Plan exact = PlanExact(input);
        EXPECT_VALID(input, exact);
        const BruteBest best = BruteForce(input);
        EXPECT_EQ(exact.ScheduledByPriority, best.Counts);
        EXPECT_EQ(exact.Flips, best.Flips);
        EXPECT_LE(exact.AirmassSum, BruteAirmass(input, best) * 1.01 + 1e-9);
        const Plan heuristic = PlanHeuristic(input);
        EXPECT_VALID(input, heuristic);
        EXPECT_GE(heuristic.ScheduledByPriority, DispatchCounts(input));
        EXPECT_LE(heuristic.ScheduledByPriority, exact.ScheduledByPriority);
    }
    // With pinned blocks among them (some with a flip inside): the pinned kept per priority
    // first, then the counts and the flips as the brute force finds them; free blocks around
    // the pinned ones keep their transitions (the checker).
    std::mt19937 pinnedRng(20261218);
    int pinnedKept = 0, flipsInside = 0;
    for (int trial = 0; trial < 120; ++trial) {
        SCOPED_TRACE("pinned trial " + std::to_string(trial));
        const PlanInput input = RandomInput(pinnedRng, 2 + trial % 6, 3 + trial % 5, 0.5);
        const Plan exact = PlanExact(input);
        EXPECT_VALID(input, exact);
        const BruteBest best = BruteForce(input);
        EXPECT_EQ(exact.PinnedByPriority, best.Pinned);
        EXPECT_EQ(exact.ScheduledByPriority, best.Counts);
        EXPECT_EQ(exact.Flips, best.Flips);
        EXPECT_LE(exact.AirmassSum, BruteAirmass(input, best) * 1.01 + 1e-9);
        const Plan heuristic = PlanHeuristic(input);
        EXPECT_VALID(input, heuristic);
        EXPECT_LE(std::make_pair(heuristic.PinnedByPriority, heuristic.ScheduledByPriority),
                  std::make_pair(exact.PinnedByPriority, exact.ScheduledByPriority));
        for (const PlanBlock& block : exact.Blocks) {
            pinnedKept += block.Pinned ? 1 : 0;
            flipsInside += block.FlipJd ? 1 : 0;
        }
    }
    // The fixture holds what it is meant to: kept pinned blocks, some with a flip inside.
    EXPECT_GT(pinnedKept, 40);
    EXPECT_GT(flipsInside, 3);
}

// The search for more targets per priority, run to its end, finds the brute force's counts on
// small lists and the exact search's on mid-sized ones, from nothing or from a seed, with a
// sequence that times; with its budget spent at once it returns the seed.
TEST(Plan, CountSearchFindsTheBestCounts)
{
    std::mt19937 rng(20261218);
    for (int trial = 0; trial < 60; ++trial) {
        SCOPED_TRACE("trial " + std::to_string(trial));
        const bool small = trial < 40;
        const PlanInput input =
            small ? RandomInput(rng, 1 + trial % 7, 3 + trial % 5) : RandomInput(rng, 10 + trial % 5, 6);
        const detail::PlanModel model(input);
        const std::array<int, PriorityCount> best =
            small ? BruteForce(input).Counts : PlanExact(input).ScheduledByPriority;
        const Plan heuristic = PlanHeuristic(input);
        std::vector<detail::Step> seed;
        for (const PlanBlock& block : heuristic.Blocks)
            seed.push_back({block.Target, detail::PositionIndex(block.Position)});
        for (const std::vector<detail::Step>& from : {std::vector<detail::Step>{}, seed}) {
            const detail::CountSearchResult found = detail::SearchCounts(model, from, 0);
            EXPECT_TRUE(found.Complete);
            EXPECT_EQ(found.Counts, best);
            std::vector<double> starts;
            EXPECT_TRUE(model.Time(found.Steps, starts));
            std::array<int, PriorityCount> counts{};
            for (const detail::Step& step : found.Steps) ++counts[model.Priority(step.Target) - 1];
            EXPECT_EQ(counts, best);
        }
        // A budget that may run out: never below the seed, never above the best, and the best
        // when the search ends within it.
        const detail::CountSearchResult budgeted = detail::SearchCounts(model, {}, 300);
        EXPECT_LE(budgeted.Counts, best);
        if (budgeted.Complete) EXPECT_EQ(budgeted.Counts, best);
        std::vector<double> budgetedStarts;
        EXPECT_TRUE(model.Time(budgeted.Steps, budgetedStarts));
        const detail::CountSearchResult spent = detail::SearchCounts(model, seed, 1);
        EXPECT_FALSE(spent.Improved);
        EXPECT_EQ(spent.Counts, heuristic.ScheduledByPriority);
    }
}

TEST(Plan, HeuristicOnLongListsIsValidAndNotBehindDispatch)
{
    std::mt19937 rng(7);
    for (const std::size_t count : {20u, 40u, 300u}) {
        SCOPED_TRACE(count);
        const PlanInput input = RandomInput(rng, count, 10);
        std::size_t schedulable = 0;
        for (std::size_t i = 0; i < count; ++i)
            schedulable += EarliestStartRef(input, i, Main, NightStart + 3 * Minute) >= 0
                           || EarliestStartRef(input, i, Reverse, NightStart + 3 * Minute) >= 0;
        ASSERT_GT(schedulable, MaxExactTargets);
        const Plan plan = PlanNight(input);
        EXPECT_FALSE(plan.Exact);
        EXPECT_VALID(input, plan);
        EXPECT_GE(plan.ScheduledByPriority, DispatchCounts(input));
        // The exact search hands lists it cannot bound to the heuristic.
        const Plan asked = PlanExact(input);
        EXPECT_FALSE(asked.Exact);
        EXPECT_EQ(asked.Blocks.size(), plan.Blocks.size());
    }
}

TEST(Plan, SameInputSamePlan)
{
    std::mt19937 rng(99);
    for (const std::size_t count : {9u, 60u}) {
        const PlanInput input = RandomInput(rng, count, 9);
        const Plan a = PlanNight(input), b = PlanNight(input);
        ASSERT_EQ(a.Blocks.size(), b.Blocks.size());
        for (std::size_t k = 0; k < a.Blocks.size(); ++k) {
            EXPECT_EQ(a.Blocks[k].Target, b.Blocks[k].Target);
            EXPECT_EQ(a.Blocks[k].Position, b.Blocks[k].Position);
            EXPECT_EQ(a.Blocks[k].StartJd, b.Blocks[k].StartJd);
        }
        ASSERT_EQ(a.Unscheduled.size(), b.Unscheduled.size());
        for (std::size_t k = 0; k < a.Unscheduled.size(); ++k)
            EXPECT_EQ(a.Unscheduled[k].Reason, b.Unscheduled[k].Reason);
    }
}

// Whole nights from restriction outlines: the windows are the observability's intervals.
PlanInput ObservedInput(const planning::RestrictionTableSet& tables, std::mt19937& rng,
                        std::size_t count, double hours)
{
    std::uniform_real_distribution<double> ra(0, 360), dec(-85, 25), unit(0, 1);
    std::uniform_int_distribution<int> priority(1, 9);
    PlanParameters parameters;
    std::vector<PlanTarget> targets;
    for (std::size_t i = 0; i < count; ++i) {
        const double r = ra(rng), d = dec(rng);
        const planning::TargetNight night = NightOf(r, d, hours);
        const planning::Observability o =
            planning::ComputeObservability(tables, night, astro::SiteLatitude);
        planning::TargetColumns columns;
        if (unit(rng) < 0.5) columns.DurationMinutes = 10 + std::floor(unit(rng) * 80);
        if (unit(rng) < 0.7) columns.Priority = priority(rng);
        targets.push_back(MakePlanTarget("T" + std::to_string(i), r, d, night, columns, o.Main,
                                         o.Reverse, parameters));
    }
    return InputOf(std::move(targets), hours);
}

TEST(Plan, ValidOnObservedNights)
{
    // A fixture pair: main reaches east of the meridian and a little past it, reverse from a
    // little before it to the west, so targets near the meridian need a flip to be followed.
    planning::RestrictionTableSet fixture;
    fixture[planning::MainTable] = {{-100, -90}, {-90, 0}, {-40, 40}, {15, 40}, {20, 0}, {25, -90}};
    fixture[planning::ReverseTable] = {{-25, -90}, {-20, 0}, {-15, 40}, {40, 40}, {90, 0}, {100, -90}};
    planning::RestrictionTableSet shipped;
    ASSERT_EQ(planning::LoadRestrictionTables(ORVEL_DATA_DIR, shipped), std::nullopt);

    std::mt19937 rng(424242);
    for (const auto* tables : {&fixture, &shipped}) {
        for (int trial = 0; trial < 12; ++trial) {
            SCOPED_TRACE("trial " + std::to_string(trial));
            const std::size_t count = trial < 6 ? 5 + trial : 15 + 10 * trial;
            PlanInput input = ObservedInput(*tables, rng, count, 6 + trial % 5);
            if (trial % 3 == 1) input.PlanStartJd = NightStart + 90 * Minute;
            const Plan plan = PlanNight(input);
            EXPECT_VALID(input, plan);
            EXPECT_EQ(plan.Exact, count <= MaxExactTargets);
            if (count <= 7) {
                const BruteBest best = BruteForce(input);
                EXPECT_EQ(plan.ScheduledByPriority, best.Counts);
                EXPECT_EQ(plan.Flips, best.Flips);
            }
        }
    }
}

// A hand-checkable night: three targets on the site's latitude transit 2, 5 and 8 hours into
// the night, each usable all night. As early as possible they stand one after the other at the
// night's start; placed for airmass, each block is centred on its transit (the track is
// symmetric about it) and the sum is smaller.
TEST(Plan, BlocksCentredOnTheTransitWhenTheNightAllows)
{
    std::vector<PlanTarget> targets;
    for (const double hours : {2.0, 5.0, 8.0}) {
        const double ra = planning::SiderealHourAngle(NightStart + hours / 24, astro::SiteLongitudeWest);
        targets.push_back(Target("T" + std::to_string(int(hours)), ra, astro::SiteLatitude, 30, 3,
                                 {{0, 600}}));
    }
    const PlanInput best = InputOf(targets);
    for (const auto scheduler : {PlanExact, PlanHeuristic}) {
        const Plan early = scheduler(Earliest(best));
        const Plan placed = scheduler(best);
        EXPECT_VALID(best, placed);
        ASSERT_EQ(placed.Blocks.size(), 3u);
        EXPECT_NEAR((early.Blocks[0].StartJd - NightStart) / Minute, 3, 1e-6);
        for (std::size_t k = 0; k < 3; ++k) {
            const double mid = (placed.Blocks[k].StartJd + placed.Blocks[k].EndJd) / 2;
            EXPECT_EQ(placed.Blocks[k].Target, k);
            EXPECT_NEAR((mid - NightStart) / Minute, 120.0 + 180.0 * k, 1.0);
            EXPECT_GT(placed.Blocks[k].MidAltitude, 89.0);
        }
        EXPECT_LT(placed.AirmassSum, 3.02);
        EXPECT_GT(early.AirmassSum, placed.AirmassSum + 0.5);
    }
}

// The chain programme against a brute force over every combination of start times on a coarse
// grid (with each window's first and last start, and the earliest and latest chains' starts,
// which the programme offers too).
TEST(Plan, ChainPlacementMatchesBruteForceOnACoarseGrid)
{
    constexpr double Step = 10 * Minute;
    std::mt19937 rng(1215);
    for (int trial = 0; trial < 40; ++trial) {
        SCOPED_TRACE("trial " + std::to_string(trial));
        PlanInput input = RandomInput(rng, 2 + trial % 2, 5);
        const detail::PlanModel model(input);
        // A random timeable sequence of all schedulable targets, or a shorter one.
        std::vector<detail::Step> steps, trialSteps;
        std::vector<double> starts;
        for (std::size_t i = 0; i < model.Size(); ++i)
            for (int p = 0; p < 2; ++p) {
                trialSteps = steps;
                trialSteps.push_back({i, p});
                if (model.Time(trialSteps, starts)) {
                    steps = trialSteps;
                    break;
                }
            }
        if (steps.empty()) continue;
        std::vector<double> earliest, latest(steps.size());
        ASSERT_TRUE(model.Time(steps, earliest));
        // Candidate starts of each step: the grid, the windows' edges, its earliest start and
        // every start a later step's latest allows.
        const double first = NightStart + input.Parameters.OverheadMinutes * Minute;
        std::vector<std::vector<double>> points(steps.size());
        for (std::size_t k = 0; k < steps.size(); ++k) {
            const PlanTarget& t = input.Targets[steps[k].Target];
            const double d = t.DurationMinutes * Minute;
            for (double g = first; g < input.NightEndJd; g += Step) points[k].push_back(g);
            for (const UsableWindow& w : t.Windows(steps[k].Position == 0 ? Main : Reverse)) {
                points[k].push_back(w.StartJd);
                points[k].push_back(w.EndJd - d);
            }
            points[k].push_back(earliest[k]);
            for (double& x : points[k]) {  // one that ends inside its window after rounding
                for (const UsableWindow& w : t.Windows(steps[k].Position == 0 ? Main : Reverse))
                    if (std::abs(x - (w.EndJd - d)) < 1e-9)
                        while (x + d > w.EndJd) x = std::nextafter(x, 0.0);
            }
        }
        for (std::size_t k = steps.size(); k-- > 0;) {
            const double bound = k + 1 < steps.size()
                ? latest[k + 1] - model.TransitionDays(steps[k], steps[k + 1])
                      - input.Targets[steps[k].Target].DurationMinutes * Minute
                : 1e9;
            latest[k] = model.LatestStart(steps[k].Target, steps[k].Position, bound);
            points[k].push_back(latest[k]);
        }
        // Every combination, each checked against the rules as the plan checker reads them.
        double bestSum = 1e300;
        std::vector<std::size_t> at(steps.size(), 0);
        for (;;) {
            Plan candidate;
            double sum = 0;
            for (std::size_t k = 0; k < steps.size(); ++k) {
                PlanBlock b;
                b.Target = steps[k].Target;
                b.Position = steps[k].Position == 0 ? Main : Reverse;
                b.StartJd = points[k][at[k]];
                b.EndJd = b.StartJd + input.Targets[b.Target].DurationMinutes * Minute;
                sum += model.BlockAirmass(b.Target, b.StartJd);
                candidate.Blocks.push_back(b);
            }
            bool valid = true;
            for (std::size_t k = 0; k < steps.size() && valid; ++k) {
                const PlanBlock& b = candidate.Blocks[k];
                bool inside = false;
                for (const UsableWindow& w : input.Targets[b.Target].Windows(b.Position))
                    inside = inside || (b.StartJd >= w.StartJd && b.EndJd <= w.EndJd);
                const double from = k == 0 ? first
                    : candidate.Blocks[k - 1].EndJd + model.TransitionDays(steps[k - 1], steps[k]);
                valid = inside && b.StartJd >= from - 1e-12;
            }
            if (valid) bestSum = std::min(bestSum, sum);
            std::size_t k = 0;
            for (; k < steps.size() && ++at[k] == points[k].size(); ++k) at[k] = 0;
            if (k == steps.size()) break;
        }
        std::vector<double> placed;
        const double sum = model.PlaceOnGrid(steps, Step, placed);
        EXPECT_NEAR(sum, bestSum, 1e-7);
    }
}

// Moving blocks, not only switching their position, removes flips: dispatch takes five
// targets usable in one position each alternately (4 flips); the heuristic gathers them.
TEST(Plan, HeuristicMovesBlocksToRemoveFlips)
{
    std::vector<PlanTarget> targets;
    for (int i = 0; i < 5; ++i)
        targets.push_back(i % 2 == 0 ? Target("M" + std::to_string(i), 0, 0, 30, 1 + i, {{0, 600}})
                                     : Target("R" + std::to_string(i), 0, 0, 30, 1 + i, {}, {{0, 600}}));
    const PlanInput input = InputOf(targets);
    EXPECT_EQ(DispatchCounts(input), PlanExact(input).ScheduledByPriority);
    const Plan plan = PlanHeuristic(input);
    EXPECT_VALID(input, plan);
    EXPECT_EQ(plan.Blocks.size(), 5u);
    EXPECT_EQ(plan.Flips, 1);
}

// The idle-gap fault: no target reported crowded out fits, with its transitions, into a gap
// the heuristic's plan leaves, without moving another block.
bool FitsInAGap(const PlanInput& input, const Plan& plan, std::size_t i)
{
    const PlanTarget& t = input.Targets[i];
    const double d = t.DurationMinutes * Minute;
    for (std::size_t k = 0; k <= plan.Blocks.size(); ++k)
        for (MountPosition p : {Main, Reverse}) {
            double from = NightStart + input.Parameters.OverheadMinutes * Minute;
            double to = input.NightEndJd;
            if (k > 0) {
                const PlanBlock& b = plan.Blocks[k - 1];
                from = b.EndJd + testing::ExpectedTransition(input, input.Targets[b.Target],
                                                             b.Position, t, p) * Minute;
            }
            if (k < plan.Blocks.size()) {
                const PlanBlock& b = plan.Blocks[k];
                to = b.StartJd - testing::ExpectedTransition(input, t, p, input.Targets[b.Target],
                                                             b.Position) * Minute;
            }
            for (const UsableWindow& w : t.Windows(p))
                if (std::max(from, w.StartJd) + d <= std::min(to, w.EndJd)) return true;
        }
    return false;
}

TEST(Plan, NoCrowdedOutTargetFitsInAnIdleGap)
{
    std::mt19937 rng(2912);
    for (int trial = 0; trial < 30; ++trial) {
        SCOPED_TRACE("trial " + std::to_string(trial));
        const PlanInput input = RandomInput(rng, 20 + 10 * (trial % 4), 8 + trial % 4);
        for (const auto scheduler : {PlanNight, PlanHeuristic}) {
            const Plan plan = scheduler(input);
            EXPECT_VALID(input, plan);
            for (const UnscheduledTarget& u : plan.Unscheduled) {
                if (u.Reason == UnscheduledReason::CrowdedOut
                    || u.Reason == UnscheduledReason::CrowdedOutByHigherPriorities) {
                    EXPECT_FALSE(FitsInAGap(input, plan, u.Target)) << input.Targets[u.Target].Name;
                }
            }
        }
    }
}

}  // namespace
}  // namespace scheduling
