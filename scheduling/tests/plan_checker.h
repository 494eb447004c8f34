// A validity checker for plans, written apart from the scheduler: every rule a plan must keep,
// checked against the windows the input holds (the observability's, or the usable ones).
#pragma once

#include <cmath>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "mount/observability.h"
#include "scheduling/plan.h"

namespace scheduling::testing {

// Instants are Julian days while durations and transitions are minutes, so minutes are divided by
// this before they are added to or compared with instants.
inline constexpr double MinutesPerDay = 1440.0;
// Slack for comparing instants, in days (about 9 ms): far below any minute of the rules.
inline constexpr double TimeSlack = 1e-7;

// Great-circle distance in degrees by the haversine formula.
inline double HaversineDegrees(double ra1, double dec1, double ra2, double dec2)
{
    const double r = M_PI / 180;
    const double s = std::sin((dec2 - dec1) * r / 2);
    const double t = std::sin((ra2 - ra1) * r / 2);
    const double h = s * s + std::cos(dec1 * r) * std::cos(dec2 * r) * t * t;
    // Rounding can lift the root just above 1 for nearly opposite points, and asin would then
    // return NaN.
    return 2 * std::asin(std::min(1.0, std::sqrt(h))) / r;
}

// Minutes needed between two blocks: overhead, slew, and a flip if the positions differ. The
// distance over SlewDegPerS is in seconds, hence the division by 60: with an overhead of 2, 30
// degrees at 1 degree per second and a flip of 5, the result is 2 + 0.5 + 5 = 7.5.
inline double ExpectedTransition(const PlanInput& input, const PlanTarget& a, MountPosition pa,
                                 const PlanTarget& b, MountPosition pb)
{
    const PlanParameters& p = input.Parameters;
    return p.OverheadMinutes
           + HaversineDegrees(a.RaJ2000, a.DecJ2000, b.RaJ2000, b.DecJ2000) / p.SlewDegPerS / 60
           + (pa != pb ? p.FlipMinutes : 0);
}

// Every broken rule of the plan, one line each; empty for a valid plan.
inline std::vector<std::string> PlanFaults(const PlanInput& input, const Plan& plan)
{
    // Faults are gathered instead of stopping at the first. One pass checks each block against its
    // target and the block before it, and tallies flips and counts on the way; the plan's own
    // totals are compared with those tallies at the end.
    std::vector<std::string> faults;
    auto fault = [&](std::size_t k, const std::string& what) {
        faults.push_back("block " + std::to_string(k) + ": " + what);
    };
    // The plan may begin after the night does, so the later of the two starts bounds the blocks.
    const double spanStart = std::max(input.PlanStartJd, input.NightStartJd);
    std::vector<int> seen(input.Targets.size(), 0);
    std::array<int, PriorityCount> scheduled{}, listed{}, pinned{};
    int flips = 0;
    for (std::size_t k = 0; k < plan.Blocks.size(); ++k) {
        const PlanBlock& block = plan.Blocks[k];
        if (block.Target >= input.Targets.size()) {
            fault(k, "no such target");
            continue;
        }
        const PlanTarget& target = input.Targets[block.Target];
        if (++seen[block.Target] > 1) fault(k, target.Name + " observed twice");
        // Priorities count from 1 and the arrays from 0, so priority 9 is tallied at [8]; a
        // priority outside 1 to PriorityCount would index outside the array.
        ++scheduled[target.Priority - 1];
        if (target.Refused) fault(k, target.Name + " is refused by the input");
        if (block.Pinned != target.Pinned.has_value()) fault(k, "pinned flag wrong");
        if (target.Pinned) {
            ++pinned[target.Priority - 1];
            // 1e-9 days is about 0.09 ms, roughly two steps of a double at the size of today's
            // Julian days, so a pinned block has to keep its times almost to the last bit.
            if (std::abs(block.StartJd - target.Pinned->StartJd) > 1e-9
                || std::abs(block.EndJd - target.Pinned->EndJd) > 1e-9)
                fault(k, "a pinned block moved");
        } else if (std::abs(block.EndJd - block.StartJd - target.DurationMinutes / MinutesPerDay)
                   > 1e-9) {
            fault(k, "end - start is not the duration");
        }
        // The block lies in one window of its position; with a flip inside, up to the flip in
        // one of its first position and from the flip on in one of the other.
        auto within = [&](MountPosition position, double from, double to) {
            // Windows are tested one at a time and never joined: with windows at minutes 0 to 150
            // and 180 to 600, a block from 140 to 190 lies in neither and fails.
            bool inside = false;
            for (const UsableWindow& w : target.Windows(position))
                inside = inside || (from >= w.StartJd - TimeSlack && to <= w.EndJd + TimeSlack);
            return inside;
        };
        // A free target expects no flip inside its block, so both a flip on a free block and a
        // missing one on a pinned block differ from this value.
        const std::optional<double> expectedFlip =
            target.Pinned ? target.Pinned->FlipJd : std::optional<double>{};
        if (block.FlipJd != expectedFlip) fault(k, "flip inside wrong");
        if (block.FlipJd) {
            if (block.EndPosition == block.Position || block.Position != target.Pinned->FirstPosition
                || !within(block.Position, block.StartJd, *block.FlipJd)
                || !within(block.EndPosition, *block.FlipJd, block.EndJd))
                fault(k, "not inside usable windows around its flip");
        } else if (block.EndPosition != block.Position
                   || !within(block.Position, block.StartJd, block.EndJd)) {
            fault(k, "not inside one usable window of its position");
        }
        // No slack is granted here, unlike for the windows: a block ending any later than
        // NightEndJd is a fault.
        if (block.StartJd < spanStart || block.EndJd > input.NightEndJd)
            fault(k, "outside the plan's part of the night");
        // The first block has nothing to slew or flip from, so it owes only the overhead, counted
        // from the start of the span.
        double transition = input.Parameters.OverheadMinutes;
        double earliest = spanStart;
        bool flip = false;
        if (k > 0) {
            const PlanBlock& previous = plan.Blocks[k - 1];
            const PlanTarget& from = input.Targets[previous.Target];
            // Uses the position the previous block ended in, so a flip inside that block is not
            // charged again in the transition.
            transition = ExpectedTransition(input, from, previous.EndPosition, target, block.Position);
            earliest = previous.EndJd;
            flip = previous.EndPosition != block.Position;
        }
        if (std::abs(block.TransitionMinutes - transition) > 1e-6)
            fault(k, "transition " + std::to_string(block.TransitionMinutes) + " min, expected "
                         + std::to_string(transition));
        // Also catches overlapping and unordered blocks, as each is measured from the end of the
        // one listed before it. If that one ends at minute 240 and the transition takes 7.5, this
        // block may start at 247.5, less the slack.
        if (block.StartJd < earliest + transition / MinutesPerDay - TimeSlack)
            fault(k, "starts before the transition is over");
        if (block.Flip != flip) fault(k, "flip flag wrong");
        // One block can add two flips, one on the way to it and one inside it.
        flips += (flip ? 1 : 0) + (block.FlipJd ? 1 : 0);
        const double lat = input.Latitude;
        // The altitudes are computed again from the target's own night data at the block's two
        // ends.
        if (std::abs(block.StartAltitude - planning::TargetAltitude(target.Night, block.StartJd, lat))
                > 1e-9
            || std::abs(block.EndAltitude - planning::TargetAltitude(target.Night, block.EndJd, lat))
                   > 1e-9)
            fault(k, "altitudes are not the target's");
    }
    if (plan.Flips != flips) faults.push_back("flips counted wrong");
    std::vector<int> reasons(input.Targets.size(), 0);
    for (const UnscheduledTarget& u : plan.Unscheduled) {
        if (u.Target >= input.Targets.size()) {
            faults.push_back("unscheduled: no such target");
            continue;
        }
        ++reasons[u.Target];
    }
    for (std::size_t i = 0; i < input.Targets.size(); ++i) {
        ++listed[input.Targets[i].Priority - 1];
        // A sum of 0 means the target was lost, and 2 that it is both planned and given a reason,
        // or listed twice on one side.
        if (seen[i] + reasons[i] != 1)
            faults.push_back(input.Targets[i].Name + ": not exactly once in blocks or unscheduled");
    }
    // Pinned blocks count as scheduled too, and refused targets still count as listed.
    if (plan.ScheduledByPriority != scheduled) faults.push_back("scheduled counts wrong");
    if (plan.ListedByPriority != listed) faults.push_back("listed counts wrong");
    if (plan.PinnedByPriority != pinned) faults.push_back("pinned counts wrong");
    return faults;
}

}  // namespace scheduling::testing
