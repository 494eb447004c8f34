// The exact search for short lists: dynamic programming over the subsets of the schedulable
// targets. A state is (subset observed, last target, its position); for every number of flips
// it keeps the earliest end. Since each block starts as early as the rule allows, an earlier end
// never leaves fewer choices for what follows, so the states hold every subset that some valid
// plan observes, each with its fewest flips.
#include <algorithm>
#include <cstdint>
#include <limits>

#include "scheduling/plan.h"
#include "scheduling/plan_internal.h"

namespace scheduling {

namespace {

using detail::NoStart;
using detail::PlanModel;
using detail::Step;

constexpr std::uint32_t NoParent = std::numeric_limits<std::uint32_t>::max();

// A way to reach a state: the last block's start and end, the flips so far, where it came from.
struct Entry {
    double Start = 0, End = 0;
    std::uint32_t Parent = NoParent;  // index in the pool
    std::uint8_t Flips = 0;
    std::uint8_t Last = 0;      // index among the schedulable targets
    std::uint8_t Position = 0;  // PositionIndex
};

// Where a state's entries lie in the pool (fewer flips first, each ending earlier than the
// entries with fewer flips).
struct Front {
    std::uint32_t Offset = 0, Count = 0;
};

// The counts per priority of a subset as one number that orders subsets as the plans compare:
// four bits per priority, priority 1 in the highest (at most MaxExactTargets < 16 each).
std::uint64_t CountKey(std::uint32_t mask, const std::vector<int>& priorities)
{
    std::uint64_t key = 0;
    for (std::size_t i = 0; i < priorities.size(); ++i)
        if (mask & (1u << i)) key += std::uint64_t{1} << (4 * (PriorityCount - priorities[i]));
    return key;
}

}  // namespace

Plan PlanExact(const PlanInput& input)
{
    const PlanModel model(input);
    std::vector<std::size_t> targets;  // the schedulable ones, in list order
    for (std::size_t i = 0; i < model.Size(); ++i)
        if (model.Schedulable(i)) targets.push_back(i);
    // Beyond its size the search's work and memory grow out of bounds.
    if (targets.size() > MaxExactTargets) return PlanHeuristic(input);

    const std::size_t m = targets.size();
    const std::uint32_t full = (1u << m) - 1;
    std::vector<int> priorities(m);
    std::vector<double> durations(m);
    for (std::size_t a = 0; a < m; ++a) {
        priorities[a] = model.Priority(targets[a]);
        durations[a] = model.Duration(targets[a]);
    }
    // Transitions in days, [from][fromPosition][to][toPosition].
    std::vector<double> transition(m * 2 * m * 2);
    auto transitionAt = [&](std::size_t a, int p, std::size_t b, int q) -> double& {
        return transition[((a * 2 + p) * m + b) * 2 + q];
    };
    for (std::size_t a = 0; a < m; ++a)
        for (int p = 0; p < 2; ++p)
            for (std::size_t b = 0; b < m; ++b)
                for (int q = 0; q < 2; ++q)
                    transitionAt(a, p, b, q) =
                        model.TransitionDays(Step{targets[a], p}, Step{targets[b], q});

    std::vector<Front> fronts((std::size_t{full} + 1) * m * 2);
    auto frontAt = [&](std::uint32_t mask, std::size_t last, int position) -> Front& {
        return fronts[(std::size_t{mask} * m + last) * 2 + position];
    };
    std::vector<Entry> pool;
    std::vector<bool> reachable(std::size_t{full} + 1, false);
    reachable[0] = true;

    // Candidates of one state: the earliest end for each number of flips.
    std::vector<Entry> byFlips(m + 1);
    for (std::uint32_t mask = 1; mask <= full; ++mask) {
        for (std::size_t b = 0; b < m; ++b) {
            const std::uint32_t bit = 1u << b;
            if (!(mask & bit)) continue;
            const std::uint32_t base = mask ^ bit;
            if (!reachable[base]) continue;
            for (int q = 0; q < 2; ++q) {
                for (Entry& e : byFlips) e.Start = NoStart;
                if (base == 0) {
                    const double start = model.EarliestStart(targets[b], q, model.FirstStart());
                    if (start != NoStart) byFlips[0] = {start, start + durations[b], NoParent, 0,
                                                        static_cast<std::uint8_t>(b),
                                                        static_cast<std::uint8_t>(q)};
                } else {
                    for (std::size_t a = 0; a < m; ++a) {
                        if (!(base & (1u << a))) continue;
                        for (int p = 0; p < 2; ++p) {
                            const Front front = frontAt(base, a, p);
                            for (std::uint32_t k = 0; k < front.Count; ++k) {
                                const Entry& previous = pool[front.Offset + k];
                                const double start = model.EarliestStart(
                                    targets[b], q, previous.End + transitionAt(a, p, b, q));
                                if (start == NoStart) continue;
                                const int flips = previous.Flips + (p != q ? 1 : 0);
                                Entry& slot = byFlips[static_cast<std::size_t>(flips)];
                                if (slot.Start == NoStart || start < slot.Start)
                                    slot = {start, start + durations[b], front.Offset + k,
                                            static_cast<std::uint8_t>(flips),
                                            static_cast<std::uint8_t>(b),
                                            static_cast<std::uint8_t>(q)};
                            }
                        }
                    }
                }
                // Keep an entry only when it ends before every entry with fewer flips.
                Front& front = frontAt(mask, b, q);
                front.Offset = static_cast<std::uint32_t>(pool.size());
                double earliestEnd = std::numeric_limits<double>::infinity();
                for (const Entry& e : byFlips) {
                    if (e.Start == NoStart || !(e.End < earliestEnd)) continue;
                    pool.push_back(e);
                    earliestEnd = e.End;
                }
                front.Count = static_cast<std::uint32_t>(pool.size()) - front.Offset;
                if (front.Count > 0) reachable[mask] = true;
            }
        }
    }

    // The best counts per priority, then the fewest flips; among those the smallest airmass
    // sum of the chains found (the first in the search's order on a tie).
    std::uint64_t bestKey = 0;
    for (std::uint32_t mask = 1; mask <= full; ++mask)
        if (reachable[mask]) bestKey = std::max(bestKey, CountKey(mask, priorities));
    int bestFlips = std::numeric_limits<int>::max();
    for (std::uint32_t mask = 1; mask <= full; ++mask) {
        if (!reachable[mask] || CountKey(mask, priorities) != bestKey) continue;
        for (std::size_t b = 0; b < m; ++b)
            for (int q = 0; q < 2; ++q) {
                const Front front = frontAt(mask, b, q);
                if (front.Count > 0) bestFlips = std::min(bestFlips, int{pool[front.Offset].Flips});
            }
    }
    std::uint32_t bestEntry = NoParent;
    double bestAirmass = std::numeric_limits<double>::infinity();
    for (std::uint32_t mask = 1; mask <= full && bestKey != 0; ++mask) {
        if (!reachable[mask] || CountKey(mask, priorities) != bestKey) continue;
        for (std::size_t b = 0; b < m; ++b)
            for (int q = 0; q < 2; ++q) {
                const Front front = frontAt(mask, b, q);
                if (front.Count == 0 || pool[front.Offset].Flips != bestFlips) continue;
                double airmass = 0;
                for (std::uint32_t e = front.Offset; e != NoParent; e = pool[e].Parent)
                    airmass += detail::MidAirmass(model, targets[pool[e].Last], pool[e].Start);
                if (airmass < bestAirmass) {
                    bestAirmass = airmass;
                    bestEntry = front.Offset;
                }
            }
    }

    std::vector<Step> steps;
    std::vector<double> starts;
    std::uint32_t chosen = 0;
    for (std::uint32_t e = bestEntry; e != NoParent; e = pool[e].Parent) {
        steps.push_back(Step{targets[pool[e].Last], pool[e].Position});
        starts.push_back(pool[e].Start);
        chosen |= 1u << pool[e].Last;
    }
    std::reverse(steps.begin(), steps.end());
    std::reverse(starts.begin(), starts.end());

    // An unscheduled target is crowded out by higher priorities when no valid plan holds it
    // together with all of the plan's blocks of higher priority.
    std::vector<std::uint32_t> indexOf(model.Size(), 0);
    for (std::size_t a = 0; a < m; ++a) indexOf[targets[a]] = static_cast<std::uint32_t>(a);
    Plan plan = detail::FinishPlan(model, steps, starts, [&](std::size_t target) {
        std::uint32_t higher = 0;
        for (std::size_t a = 0; a < m; ++a)
            if ((chosen & (1u << a)) && priorities[a] < model.Priority(target)) higher |= 1u << a;
        return bool(reachable[higher | (1u << indexOf[target])]);
    });
    plan.Exact = true;
    return plan;
}

}  // namespace scheduling
