// The exact search for short lists: dynamic programming over the subsets of the schedulable
// targets. A state is (subset observed, last target, its position); for every number of flips
// it keeps the earliest end. Since each block starts as early as the rule allows, an earlier end
// never leaves fewer choices for what follows, so the states hold every subset that some valid
// plan observes, each with its fewest flips. Among the chains with the best counts and flips,
// the airmass sum is then sought by placing the chains (best bound first) and improving the
// best few by local search over their order.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <cstdint>
#include <limits>
#include <new>

#if defined(__linux__)
#include <sys/mman.h>
#endif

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

// The counts per rank of every subset as one number that orders subsets as the plans compare
// (detail::RankKeys). Each subset's key is the key of the subset without its lowest target
// plus that one's.
std::vector<std::uint64_t> CountKeys(const std::vector<int>& ranks)
{
    const detail::RankKeys units(ranks);
    std::vector<std::uint64_t> keys(std::size_t{1} << ranks.size(), 0);
    for (std::size_t mask = 1; mask < keys.size(); ++mask) {
        const int lowest = __builtin_ctz(static_cast<std::uint32_t>(mask));
        keys[mask] = keys[mask & (mask - 1)] + units.Unit(ranks[lowest]);
    }
    return keys;
}

// Memory for the search's large tables (tens of megabytes at 16 targets, each page touched
// once): in huge pages where the system offers them, since faulting that much in in small
// pages costs about as much as the search's own work.
template <class T>
struct LargeTableAllocator {
    using value_type = T;
    static constexpr std::size_t HugePage = std::size_t{2} << 20;
    LargeTableAllocator() = default;
    template <class U>
    LargeTableAllocator(const LargeTableAllocator<U>&) noexcept {}
    T* allocate(std::size_t n)
    {
        const std::size_t bytes = n * sizeof(T);
#if defined(__linux__) && defined(MADV_HUGEPAGE)
        if (bytes >= HugePage) {
            const std::size_t rounded = (bytes + HugePage - 1) / HugePage * HugePage;
            void* memory = std::aligned_alloc(HugePage, rounded);
            if (memory == nullptr) throw std::bad_alloc();
            madvise(memory, rounded, MADV_HUGEPAGE);  // a hint: without it, small pages
            return static_cast<T*>(memory);
        }
#endif
        return static_cast<T*>(::operator new(bytes));
    }
    void deallocate(T* memory, std::size_t n) noexcept
    {
#if defined(__linux__) && defined(MADV_HUGEPAGE)
        if (n * sizeof(T) >= HugePage) {
            std::free(memory);
            return;
        }
#endif
        ::operator delete(memory);
    }
    template <class U>
    bool operator==(const LargeTableAllocator<U>&) const noexcept { return true; }
};
template <class T>
using LargeTable = std::vector<T, LargeTableAllocator<T>>;

// Sequences the local search of the best chains may try, each.
constexpr long ExactPolishBudget = 1500;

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
    std::vector<int> ranks(m);
    std::vector<double> durations(m);
    std::vector<int> inside(m);  // 1: a flip inside the target's pinned block
    std::size_t insideCount = 0;
    for (std::size_t a = 0; a < m; ++a) {
        ranks[a] = model.Rank(targets[a]);
        durations[a] = model.Duration(targets[a]);
        inside[a] = model.FlipsInside(targets[a]) ? 1 : 0;
        insideCount += inside[a];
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

    LargeTable<Front> fronts((std::size_t{full} + 1) * m * 2);
    auto frontAt = [&](std::uint32_t mask, std::size_t last, int position) -> Front& {
        return fronts[(std::size_t{mask} * m + last) * 2 + position];
    };
    LargeTable<Entry> pool;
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
    // At most a flip before each block but the first, and one inside each flipping pinned one.
    const std::size_t maxFlips = m + insideCount;
    std::vector<Entry> byFlips(maxFlips + 1);
    // Per position of the new block, the soonest instant it may start and from where.
    std::array<std::vector<double>, 2> soonest{std::vector<double>(maxFlips + 1),
                                               std::vector<double>(maxFlips + 1)};
    std::array<std::vector<std::uint32_t>, 2> soonestParent{
        std::vector<std::uint32_t>(maxFlips + 1), std::vector<std::uint32_t>(maxFlips + 1)};
    constexpr double Never = std::numeric_limits<double>::infinity();
    for (std::uint32_t mask = 1; mask <= full; ++mask) {
        for (std::uint32_t bits = mask; bits != 0; bits &= bits - 1) {
            const std::size_t b = static_cast<std::size_t>(__builtin_ctz(bits));
            const std::uint32_t bit = 1u << b;
            const std::uint32_t base = mask ^ bit;
            if (!reachable[base]) continue;
            const std::array<double, 2> latest{latestStart[b * 2], latestStart[b * 2 + 1]};
            if (latest[0] == NoStart && latest[1] == NoStart) continue;
            // One pass over the predecessors serves both positions of the new block: they
            // differ only in the flip.
            const std::size_t insideB = inside[b];
            std::size_t mostFlips = insideB;
            if (base != 0) {
                std::fill(soonest[0].begin(), soonest[0].end(), Never);
                std::fill(soonest[1].begin(), soonest[1].end(), Never);
                for (std::uint32_t rest = base; rest != 0; rest &= rest - 1) {
                    const std::size_t a = static_cast<std::size_t>(__builtin_ctz(rest));
                    for (int p = 0; p < 2; ++p) {
                        const Front front = frontAt(base, a, p);
                        // The flips a block in position q adds after a in position p: one
                        // where the position a ends in differs, one inside b's pinned block.
                        const int exit = p ^ inside[a];
                        const std::array<std::size_t, 2> added{(exit != 0 ? 1u : 0u) + insideB,
                                                               (exit != 1 ? 1u : 0u) + insideB};
                        const std::array<double, 2> gap{transitionAt(a, p, b, 0),
                                                        transitionAt(a, p, b, 1)};
                        for (std::uint32_t k = 0; k < front.Count; ++k) {
                            const Entry& previous = pool[front.Offset + k];
                            const double end = previous.Start + durations[a];
                            // Both positions in one pass: unrolled, the flips added stay in
                            // registers (the search runs some 10^8 times here).
#pragma GCC unroll 2
                            for (int q = 0; q < 2; ++q) {
                                const double earliest = end + gap[q];
                                if (earliest > latest[q]) continue;
                                const std::size_t flips = previous.Flips + added[q];
                                if (earliest < soonest[q][flips]) {
                                    soonest[q][flips] = earliest;
                                    soonestParent[q][flips] = front.Offset + k;
                                    mostFlips = std::max(mostFlips, flips);
                                }
                            }
                        }
                    }
                }
            }
            for (int q = 0; q < 2; ++q) {
                if (latest[q] == NoStart) continue;
                for (Entry& e : byFlips) e.Start = NoStart;
                if (base == 0) {
                    const double start = model.EarliestStart(targets[b], q, model.FirstStart());
                    if (start != NoStart)
                        byFlips[insideB] = {start, NoParent, static_cast<std::uint8_t>(insideB),
                                            static_cast<std::uint8_t>(b),
                                            static_cast<std::uint8_t>(q)};
                } else {
                    for (std::size_t flips = 0; flips <= mostFlips; ++flips) {
                        if (soonest[q][flips] == Never) continue;
                        const double start = model.EarliestStart(targets[b], q, soonest[q][flips]);
                        if (start == NoStart) continue;
                        byFlips[flips] = {start, soonestParent[q][flips],
                                          static_cast<std::uint8_t>(flips),
                                          static_cast<std::uint8_t>(b),
                                          static_cast<std::uint8_t>(q)};
                    }
                }
                // Keep an entry only when it ends before every entry with fewer flips.
                Front& front = frontAt(mask, b, q);
                front.Offset = static_cast<std::uint32_t>(pool.size());
                double earliestStart = Never;
                for (std::size_t flips = 0; flips <= mostFlips; ++flips) {
                    const Entry& e = byFlips[flips];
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
    const std::vector<std::uint64_t> countKeys = CountKeys(ranks);
    std::uint64_t bestKey = 0;
    for (std::uint32_t mask = 1; mask <= full; ++mask)
        if (reachable[mask]) bestKey = std::max(bestKey, countKeys[mask]);
    int bestFlips = std::numeric_limits<int>::max();
    for (std::uint32_t mask = 1; mask <= full; ++mask) {
        if (!reachable[mask] || countKeys[mask] != bestKey) continue;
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
        if (!reachable[mask] || countKeys[mask] != bestKey) continue;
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
        detail::Polish(model, chain, chainStarts, ExactPolishBudget, spares);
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
            if ((chosen & (1u << a)) && ranks[a] < model.Rank(target)) higher |= 1u << a;
        return reachable[higher | (1u << indexOf[target])] != 0;
    });
    plan.Exact = true;
    return plan;
}

}  // namespace scheduling
