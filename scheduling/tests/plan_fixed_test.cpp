// Fixed times in the plan: a target's fixed window, a periodic target pinned at its event, and
// the plans around pinned blocks.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "astro/barycentric.h"
#include "astro/horizon.h"
#include "events/periodic_event.h"
#include "mount/limits.h"
#include "scheduling/plan.h"
#include "scheduling/plan_input.h"
#include "scheduling/tests/plan_checker.h"

namespace scheduling {
namespace {

using testing::PlanFaults;

constexpr double Minute = 1.0 / 1440.0;
constexpr double NightStart = 2460310.55;  // JD, 1 Jan 2024 about 01:12 UT
constexpr double NightEnd = NightStart + 600 * Minute;
constexpr MountPosition Main = MountPosition::Main;
constexpr MountPosition Reverse = MountPosition::Reverse;

#define EXPECT_VALID(input, plan) EXPECT_EQ(PlanFaults(input, plan), std::vector<std::string>{})

// Windows as minutes into the night.
std::vector<UsableWindow> At(std::vector<std::pair<double, double>> minutes)
{
    std::vector<UsableWindow> windows;
    for (const auto& [a, b] : minutes) windows.push_back({NightStart + a * Minute, NightStart + b * Minute});
    return windows;
}

PlanTarget Target(std::string name, double ra, int priority, double duration,
                  std::vector<UsableWindow> main, std::vector<UsableWindow> reverse = {})
{
    PlanTarget t;
    t.Name = std::move(name);
    t.RaJ2000 = ra;
    t.DecJ2000 = -30;
    t.Night = {ra, -30.0, NightStart, NightEnd, astro::SiteLongitudeWest};
    t.Priority = priority;
    t.DurationMinutes = duration;
    t.Main = std::move(main);
    t.Reverse = std::move(reverse);
    return t;
}

// A target pinned at [from, to] minutes into the night (a flip inside allowed).
PlanTarget Pinned(std::string name, double ra, int priority, double from, double to,
                  std::vector<UsableWindow> main, std::vector<UsableWindow> reverse = {})
{
    PlanTarget t = Target(std::move(name), ra, priority, to - from, std::move(main), std::move(reverse));
    const EventPin pin = PinEvent(t, NightStart + from * Minute, NightStart + to * Minute, true);
    EXPECT_TRUE(pin.Pinned.has_value()) << t.Name;
    t.Pinned = pin.Pinned;
    return t;
}

PlanInput InputOf(std::vector<PlanTarget> targets)
{
    PlanInput input;
    input.NightStartJd = input.PlanStartJd = NightStart;
    input.NightEndJd = NightEnd;
    input.Latitude = astro::SiteLatitude;
    input.Targets = std::move(targets);
    return input;
}

// Two pinned events, each in one position, and free targets that fill the night around them:
// every target is kept, the pinned blocks at their times, and no free block reaches into a
// pinned one or its transition (the checker). A third event overlapping the first, of a lower
// priority, gives way to it; a free target of priority 1 that only fits over a pinned block of
// priority 9 gives way too, since pinned blocks count first.
TEST(PlanFixed, FreeTargetsAroundPinnedBlocks)
{
    std::vector<PlanTarget> targets{
        Pinned("transit", 10, 5, 120, 240, At({{0, 600}})),
        Pinned("eclipse", 200, 9, 400, 460, {}, At({{300, 600}})),
        Pinned("overlapping", 40, 6, 200, 300, At({{0, 600}})),
        Target("only over the eclipse", 30, 1, 40, At({{390, 470}})),
    };
    for (int i = 0; i < 6; ++i)
        targets.push_back(Target("free " + std::to_string(i), 20.0 * i, 3, 40, At({{0, 600}}),
                                 At({{0, 600}})));
    for (const auto scheduler : {PlanExact, PlanHeuristic}) {
        SCOPED_TRACE(scheduler == PlanExact ? "exact" : "heuristic");
        const PlanInput input = InputOf(targets);
        const Plan plan = scheduler(input);
        EXPECT_VALID(input, plan);
        std::vector<std::string> pinned;
        int free = 0;
        for (const PlanBlock& block : plan.Blocks) {
            if (block.Pinned) pinned.push_back(input.Targets[block.Target].Name);
            if (input.Targets[block.Target].Name.rfind("free", 0) == 0) ++free;
        }
        EXPECT_EQ(pinned, (std::vector<std::string>{"transit", "eclipse"}));
        EXPECT_EQ(free, 6);
        EXPECT_EQ(plan.PinnedByPriority[4] + plan.PinnedByPriority[8], 2);
        ASSERT_EQ(plan.Unscheduled.size(), 2u);
        EXPECT_EQ(plan.Unscheduled[0].Target, 2u);
        EXPECT_EQ(plan.Unscheduled[1].Target, 3u);
        EXPECT_EQ(plan.Unscheduled[1].Reason, UnscheduledReason::CrowdedOutByHigherPriorities);
    }
}

// An event that one position reaches only up to its middle and the other from a little before:
// refused without the flag, with the reason's text; kept with it, the flip in the middle of
// the overlap inside the block (130 to 150), counted as a flip, and the next block in the second position needs none.
TEST(PlanFixed, EventWithAFlipInsideIsRefusedUnlessAllowed)
{
    const PlanTarget base = Target("flipping", 10, 5, 60, At({{0, 150}}), At({{130, 600}}));
    const double start = NightStart + 100 * Minute, end = NightStart + 180 * Minute;
    const EventPin refused = PinEvent(base, start, end, false);
    EXPECT_FALSE(refused.Pinned);
    EXPECT_STREQ(ReasonText(refused.Reason), "its event needs a flip inside the block");
    const EventPin kept = PinEvent(base, start, end, true);
    ASSERT_TRUE(kept.Pinned);
    EXPECT_EQ(kept.Pinned->FirstPosition, Main);
    EXPECT_DOUBLE_EQ(*kept.Pinned->FlipJd, NightStart + 140 * Minute);
    // Reached by neither, nor with a flip: the windows leave a gap inside it.
    EXPECT_EQ(PinEvent(Target("gap", 10, 5, 60, At({{0, 120}}), At({{140, 600}})), start, end, true)
                  .Reason,
              UnscheduledReason::EventNotUsable);

    PlanTarget flipping = base;
    flipping.Pinned = kept.Pinned;
    flipping.DurationMinutes = 80;
    const PlanInput input =
        InputOf({flipping, Target("after", 12, 5, 60, {}, At({{130, 600}}))});
    for (const auto scheduler : {PlanExact, PlanHeuristic}) {
        const Plan plan = scheduler(input);
        EXPECT_VALID(input, plan);
        ASSERT_EQ(plan.Blocks.size(), 2u);
        EXPECT_TRUE(plan.Blocks[0].Pinned);
        EXPECT_EQ(plan.Blocks[0].FlipJd, kept.Pinned->FlipJd);
        EXPECT_EQ(plan.Blocks[0].EndPosition, Reverse);
        EXPECT_FALSE(plan.Blocks[1].Flip);
        EXPECT_EQ(plan.Flips, 1);
    }
}

// A periodic target over a night: which event is pinned, and the reasons when none is.
TEST(PlanFixed, EventChosenForTheNight)
{
    const double ra = 10, dec = -30;
    // An event every 2.4 hours whose block is two hours long (an hour's event, half an hour of
    // baseline either side), its cycle 0 near the night's start.
    struct planning::TargetColumns columns;
    columns.Epoch = astro::UtJdToBjdTdb(NightStart + 30 * Minute, ra, dec);
    columns.Period = 0.1;
    columns.EventMinutes = 60;
    const events::WindowsInInterval windows =
        events::WindowsOverlapping(events::EventOf(columns), NightStart, NightEnd, ra, dec);
    ASSERT_GE(windows.Windows.size(), 4u);
    // Cycle 0 starts before the night: the first event inside it is cycle 1.
    const events::EventWindow first = windows.Windows[1], second = windows.Windows[2];
    ASSERT_EQ(first.Cycle, 1);
    ASSERT_GE(first.Start, NightStart);
    auto minutes = [](double jd) { return (jd - NightStart) / Minute; };

    struct Case {
        const char* name;
        std::vector<UsableWindow> main, reverse;
        bool allowFlip;
        std::optional<double> pinnedStart;
        std::optional<UnscheduledReason> reason;
    } cases[] = {
        {"the first event inside the night", At({{0, 600}}), {}, false, first.Start, {}},
        {"the first needs a flip: the second, whole in reverse",
         At({{0, minutes(first.Mid)}}), At({{minutes(first.Mid) - 5, 600}}), true, second.Start, {}},
        {"only the first is reached, with a flip", At({{0, minutes(first.Mid)}}),
         At({{minutes(first.Mid) - 5, minutes(second.Mid)}}), true, first.Start, {}},
        {"only the first is reached, with a flip not allowed", At({{0, minutes(first.Mid)}}),
         At({{minutes(first.Mid) - 5, minutes(second.Mid)}}), false, {},
         UnscheduledReason::EventNeedsFlip},
        {"no event is reached", At({{0, minutes(first.Mid)}}), {}, true, {},
         UnscheduledReason::EventNotUsable},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PlanTarget t = Target("periodic", ra, 5, 30, c.main, c.reverse);
        ApplyFixedTimes(t, columns, NightStart, NightEnd, c.allowFlip);
        ASSERT_EQ(t.Pinned.has_value(), c.pinnedStart.has_value());
        if (t.Pinned) {
            EXPECT_EQ(t.Pinned->StartJd, *c.pinnedStart);
            EXPECT_NEAR(t.DurationMinutes, 120, 1e-6);
        }
        EXPECT_EQ(t.Refused, c.reason);
    }
    // No event inside the night: one a day, half a day away; refused elements: no period.
    struct planning::TargetColumns daily = columns;
    daily.Period = 1.0;
    daily.Epoch = *columns.Epoch + 0.5;
    PlanTarget t = Target("daily", ra, 5, 30, At({{0, 600}}));
    ApplyFixedTimes(t, daily, NightStart, NightEnd, true);
    EXPECT_EQ(t.Refused, UnscheduledReason::NoEventInNight);
    EXPECT_TRUE(t.Main.empty());
    struct planning::TargetColumns noPeriod = columns;
    noPeriod.Period.reset();
    t = Target("no period", ra, 5, 30, At({{0, 600}}));
    ApplyFixedTimes(t, noPeriod, NightStart, NightEnd, true);
    EXPECT_EQ(t.Refused, UnscheduledReason::EventElementsRefused);
    // A refused target is unscheduled with its reason.
    const Plan plan = PlanNight(InputOf({t}));
    ASSERT_EQ(plan.Unscheduled.size(), 1u);
    EXPECT_STREQ(ReasonText(plan.Unscheduled[0].Reason), "its periodic elements are refused");
}

// A fixed window clips the usable windows; one that leaves nothing refuses the target, and a
// block is placed inside it.
TEST(PlanFixed, FixedWindowClipsTheWindows)
{
    struct planning::TargetColumns columns;
    columns.NotBeforeJd = NightStart + 100 * Minute;
    columns.NotAfterJd = NightStart + 200 * Minute;
    PlanTarget t = Target("fixed", 10, 5, 40, At({{0, 150}, {180, 600}}), At({{120, 130}}));
    ApplyFixedTimes(t, columns, NightStart, NightEnd, false);
    ASSERT_EQ(t.Main.size(), 2u);
    EXPECT_DOUBLE_EQ(t.Main[0].StartJd, NightStart + 100 * Minute);
    EXPECT_DOUBLE_EQ(t.Main[0].EndJd, NightStart + 150 * Minute);
    EXPECT_DOUBLE_EQ(t.Main[1].EndJd, NightStart + 200 * Minute);
    ASSERT_EQ(t.Reverse.size(), 1u);
    EXPECT_FALSE(t.Refused);
    const PlanInput input = InputOf({t});
    const Plan plan = PlanNight(input);
    EXPECT_VALID(input, plan);
    ASSERT_EQ(plan.Blocks.size(), 1u);
    EXPECT_GE(plan.Blocks[0].StartJd, NightStart + 100 * Minute);
    EXPECT_LE(plan.Blocks[0].EndJd, NightStart + 150 * Minute);

    struct planning::TargetColumns late;
    late.NotBeforeJd = NightEnd + 10 * Minute;
    PlanTarget outside = Target("late", 10, 5, 60, At({{0, 600}}));
    ApplyFixedTimes(outside, late, NightStart, NightEnd, false);
    EXPECT_EQ(outside.Refused, UnscheduledReason::OutsideFixedWindow);
    EXPECT_STREQ(ReasonText(*outside.Refused), "nothing usable inside its fixed window");
    // Never usable at all stays never usable.
    PlanTarget never = Target("never", 10, 5, 60, {});
    ApplyFixedTimes(never, late, NightStart, NightEnd, false);
    EXPECT_FALSE(never.Refused);
}

}  // namespace
}  // namespace scheduling
