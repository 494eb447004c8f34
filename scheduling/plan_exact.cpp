// The exact search for short lists: dynamic programming over the subsets of the schedulable
// targets. A state is (subset observed, last target, its position); for every number of flips
// it keeps the earliest end. Since each block starts as early as the rule allows, an earlier end
// never leaves fewer choices for what follows, so the states hold every subset that some valid
// plan observes, each with its fewest flips. Among the chains with the best counts and flips,
// the airmass sum is then sought by placing the chains (best bound first) and improving the
// best few by local search over their order.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

#include "mount/crossings.h"
#include "scheduling/plan.h"
#include "scheduling/plan_internal.h"

namespace scheduling {

namespace {

using detail::NoStart;
using detail::PlanModel;
using detail::Step;

constexpr std::uint32_t NoParent = std::numeric_limits<std::uint32_t>::max();

// A way to reach a state: the last block's start (its end is the start plus the duration), the
// flips so far, where it came from.
struct Entry {
    double Start = 0;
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
// five bits per priority, priority 1 in the highest (at most MaxExactTargets < 32 each).
std::uint64_t CountKey(std::uint32_t mask, const std::vector<int>& priorities)
{
    std::uint64_t key = 0;
    for (std::size_t i = 0; i < priorities.size(); ++i)
        if (mask & (1u << i)) key += std::uint64_t{1} << (5 * (PriorityCount - priorities[i]));
    return key;
}

// Sequences the local search of the best chains may try, each.
constexpr long PolishBudget = 1500;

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
    pool.reserve(fronts.size());
    std::vector<std::uint8_t> reachable(std::size_t{full} + 1, 0);
    reachable[0] = 1;
    // The latest start of each target and position (a hair later, for rounding): later
    // predecessors' ends need no search.
    std::vector<double> latestStart(m * 2, NoStart);
    for (std::size_t a = 0; a < m; ++a)
        for (int p = 0; p < 2; ++p)
            for (const UsableWindow& w : model.Windows(targets[a], p))
                latestStart[a * 2 + p] = std::max(latestStart[a * 2 + p], w.EndJd - durations[a] + 1e-9);

    // Candidates of one state: the earliest end for each number of flips. A block starts at
    // the earliest start the rule allows after the predecessor's end and transition, which
    // never decreases as that instant grows: per number of flips only the predecessor that
    // allows the earliest instant counts, and one look into the windows finds its start.
    std::vector<Entry> byFlips(m + 1);
    std::vector<double> soonest(m + 1);
    std::vector<std::uint32_t> soonestParent(m + 1);
    for (std::uint32_t mask = 1; mask <= full; ++mask) {
        for (std::uint32_t bits = mask; bits != 0; bits &= bits - 1) {
            const std::size_t b = static_cast<std::size_t>(__builtin_ctz(bits));
            const std::uint32_t bit = 1u << b;
            const std::uint32_t base = mask ^ bit;
            if (!reachable[base]) continue;
            for (int q = 0; q < 2; ++q) {
                const double latest = latestStart[b * 2 + q];
                if (latest == NoStart) continue;
                for (Entry& e : byFlips) e.Start = NoStart;
                if (base == 0) {
                    const double start = model.EarliestStart(targets[b], q, model.FirstStart());
                    if (start != NoStart) byFlips[0] = {start, NoParent, 0,
                                                        static_cast<std::uint8_t>(b),
                                                        static_cast<std::uint8_t>(q)};
                } else {
                    std::fill(soonest.begin(), soonest.end(), std::numeric_limits<double>::infinity());
                    for (std::uint32_t rest = base; rest != 0; rest &= rest - 1) {
                        const std::size_t a = static_cast<std::size_t>(__builtin_ctz(rest));
                        for (int p = 0; p < 2; ++p) {
                            const Front front = frontAt(base, a, p);
                            const double gap = transitionAt(a, p, b, q);
                            for (std::uint32_t k = 0; k < front.Count; ++k) {
                                const Entry& previous = pool[front.Offset + k];
                                const double earliest = previous.Start + durations[a] + gap;
                                if (earliest > latest) continue;
                                const std::size_t flips = previous.Flips + (p != q ? 1u : 0u);
                                if (earliest < soonest[flips]) {
                                    soonest[flips] = earliest;
                                    soonestParent[flips] = front.Offset + k;
                                }
                            }
                        }
                    }
                    for (std::size_t flips = 0; flips <= m; ++flips) {
                        if (soonest[flips] == std::numeric_limits<double>::infinity()) continue;
                        const double start = model.EarliestStart(targets[b], q, soonest[flips]);
                        if (start == NoStart) continue;
                        byFlips[flips] = {start, soonestParent[flips],
                                          static_cast<std::uint8_t>(flips),
                                          static_cast<std::uint8_t>(b),
                                          static_cast<std::uint8_t>(q)};
                    }
                }
                // Keep an entry only when it ends before every entry with fewer flips.
                Front& front = frontAt(mask, b, q);
                front.Offset = static_cast<std::uint32_t>(pool.size());
                double earliestStart = std::numeric_limits<double>::infinity();
                for (const Entry& e : byFlips) {
                    if (e.Start == NoStart || !(e.Start < earliestStart)) continue;
                    pool.push_back(e);
                    earliestStart = e.Start;
                }
                front.Count = static_cast<std::uint32_t>(pool.size()) - front.Offset;
                if (front.Count > 0) reachable[mask] = 1;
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
    // Every chain of the search with the best counts and flips, by an estimate of its airmass
    // sum from below (each block at its own best in its position's windows: centred on the
    // transit, or at the window's edge nearer to it); placed in that order until the estimate
    // reaches the best sums placed.
    constexpr double SiderealDegreesPerDay = 360.98564736629;
    std::vector<double> lowest(m * 2, std::numeric_limits<double>::infinity());
    for (std::size_t a = 0; a < m; ++a) {
        const planning::TargetNight& night = input.Targets[targets[a]].Night;
        for (int p = 0; p < 2; ++p)
            for (const UsableWindow& w : model.Windows(targets[a], p)) {
                const double first = model.EarliestStart(targets[a], p, std::max(w.StartJd, model.FirstStart()));
                const double last = model.LatestStart(targets[a], p, w.EndJd - durations[a]);
                if (first == NoStart || last == NoStart || last < first) continue;
                const double middle = (first + last) / 2 + durations[a] / 2;
                const double hourAngle = std::remainder(planning::TargetHourAngle(middle, night), 360.0);
                const double centred = middle - hourAngle / SiderealDegreesPerDay - durations[a] / 2;
                for (const double start : {first, last, std::clamp(centred, first, last)})
                    lowest[a * 2 + p] = std::min(lowest[a * 2 + p], model.BlockAirmass(targets[a], start));
            }
    }
    std::vector<std::pair<double, std::uint32_t>> chains;  // bound, final entry
    for (std::uint32_t mask = 1; mask <= full && bestKey != 0; ++mask) {
        if (!reachable[mask] || CountKey(mask, priorities) != bestKey) continue;
        for (std::size_t b = 0; b < m; ++b)
            for (int q = 0; q < 2; ++q) {
                const Front front = frontAt(mask, b, q);
                for (std::uint32_t k = 0; k < front.Count; ++k) {
                    const std::uint32_t entry = front.Offset + k;
                    if (pool[entry].Flips != bestFlips) continue;
                    double bound = 0;
                    for (std::uint32_t e = entry; e != NoParent; e = pool[e].Parent)
                        bound += lowest[pool[e].Last * 2u + pool[e].Position];
                    chains.push_back({bound, entry});
                }
            }
    }
    std::stable_sort(chains.begin(), chains.end(),
                     [](const auto& x, const auto& y) { return x.first < y.first; });
    auto stepsOf = [&](std::uint32_t entry) {
        std::vector<Step> chain;
        for (std::uint32_t e = entry; e != NoParent; e = pool[e].Parent)
            chain.push_back(Step{targets[pool[e].Last], pool[e].Position});
        std::reverse(chain.begin(), chain.end());
        return chain;
    };
    // The few best placed chains, each then improved by local search.
    constexpr std::size_t Seeds = 3;
    std::vector<std::pair<double, std::vector<Step>>> seeds;
    std::vector<double> placed;
    for (const auto& [bound, entry] : chains) {
        if (seeds.size() == Seeds && bound >= seeds.back().first) break;
        std::vector<Step> chain = stepsOf(entry);
        const double sum = model.Place(chain, placed);
        if (sum < 0) continue;
        seeds.push_back({sum, std::move(chain)});
        std::stable_sort(seeds.begin(), seeds.end(),
                         [](const auto& x, const auto& y) { return x.first < y.first; });
        if (seeds.size() > Seeds) seeds.pop_back();
    }
    std::vector<Step> steps;
    std::vector<double> starts;
    double bestSum = std::numeric_limits<double>::infinity();
    for (auto& [sum, chain] : seeds) {
        std::vector<double> chainStarts;
        std::vector<std::size_t> spares;
        for (const std::size_t target : targets)
            if (std::none_of(chain.begin(), chain.end(),
                             [&](const Step& step) { return step.Target == target; }))
                spares.push_back(target);
        detail::Polish(model, chain, chainStarts, PolishBudget, spares);
        const double polished = model.Place(chain, chainStarts);
        if (polished < bestSum) {
            bestSum = polished;
            steps = chain;
            starts = chainStarts;
        }
    }
    std::uint32_t chosen = 0;
    for (std::size_t a = 0; a < m; ++a)
        for (const Step& step : steps)
            if (step.Target == targets[a]) chosen |= 1u << a;

    // An unscheduled target is crowded out by higher priorities when no valid plan holds it
    // together with all of the plan's blocks of higher priority.
    std::vector<std::uint32_t> indexOf(model.Size(), 0);
    for (std::size_t a = 0; a < m; ++a) indexOf[targets[a]] = static_cast<std::uint32_t>(a);
    Plan plan = detail::FinishPlan(model, steps, starts, [&](std::size_t target) {
        std::uint32_t higher = 0;
        for (std::size_t a = 0; a < m; ++a)
            if ((chosen & (1u << a)) && priorities[a] < model.Priority(target)) higher |= 1u << a;
        return reachable[higher | (1u << indexOf[target])] != 0;
    });
    plan.Exact = true;
    return plan;
}

}  // namespace scheduling
