// The search for more targets per priority on mid-sized lists: depth first over sequences,
// each block as early as the rule allows (an earlier end never leaves fewer choices), bounded
// from above and by the sequences already seen, stopped after a number of sequences.
#include <algorithm>
#include <cstdint>
#include <limits>
#include <unordered_map>
#include <utility>
#include <vector>

#include "scheduling/plan_internal.h"

namespace scheduling::detail {

namespace {

class CountSearch {
public:
    CountSearch(const PlanModel& model, long budget)
        : model_(model), budget_(budget), keys_(SchedulableRanks(model))
    {
        for (std::size_t i = 0; i < model.Size(); ++i)
            if (model.Schedulable(i)) targets_.push_back(i);
        const std::size_t m = targets_.size();
        if (m > MaxSearchTargets) return;  // the search is not run
        transition_.resize(m * 2 * m * 2);
        for (std::size_t a = 0; a < m; ++a)
            for (int p = 0; p < 2; ++p)
                for (std::size_t b = 0; b < m; ++b)
                    for (int q = 0; q < 2; ++q)
                        transition_[((a * 2 + p) * m + b) * 2 + q] =
                            model.TransitionDays(Step{targets_[a], p}, Step{targets_[b], q});
        overhead_ = model.Input().Parameters.OverheadMinutes / MinutesPerDay;
        levels_.resize(m + 1);
    }

    std::size_t Size() const { return targets_.size(); }

    CountSearchResult Run(const std::vector<Step>& seed)
    {
        best_ = 0;
        for (const Step& step : seed) best_ += keys_.Unit(model_.Rank(step.Target));
        path_.clear();
        seen_.clear();
        Extend(0, 0, 0, model_.FirstStart(), 0, 0, budget_ > 0 ? budget_ : Unlimited);
        CountSearchResult result;
        result.Complete = !denied_;
        result.Visited = visited_;
        result.FoundAt = foundAt_;
        result.Improved = !bestPath_.empty();
        for (const std::pair<std::size_t, int>& step : bestPath_)
            result.Steps.push_back(Step{targets_[step.first], step.second});
        if (!result.Improved) result.Steps = seed;
        for (const Step& step : result.Steps) ++result.Counts[model_.Priority(step.Target) - 1];
        return result;
    }

private:
    // The counts are kept per rank (pinned blocks first), the criterion the plans compare by
    // before the flips; with more than 64 schedulable targets the search is not run anyway.
    static std::vector<int> SchedulableRanks(const PlanModel& model)
    {
        std::vector<int> ranks;
        for (std::size_t i = 0; i < model.Size() && ranks.size() < 64; ++i)
            if (model.Schedulable(i)) ranks.push_back(model.Rank(i));
        return ranks;
    }

    struct Next {
        std::size_t Index;  // among targets_
        int Position;
        double Start;
        int Priority;
    };
    // A target that may still come: the earliest time its block and the overhead before it
    // can begin, the last end of its windows, and the least time it takes.
    struct Job {
        double Release, Deadline, Cost;
        int Priority;
    };
    // One depth's work space, kept between visits.
    struct Level {
        std::vector<Next> Nexts;
        std::vector<Job> Jobs, Reversed;
        std::vector<double> Heap;
    };

    static constexpr long Unlimited = std::numeric_limits<long>::max();
    // The least budget left that a choice shares with the choices after it.
    static constexpr long SpreadFrom = 50;

    // (Priority here and below is the target's rank.)
    // Moore and Hodgson's most jobs of priority 1 to k that meet their ends, all free from
    // `origin` on: `jobs` in the order of their deadlines, or, `backwards`, in the order of
    // their latest releases, all free up to `origin`, each to begin no earlier than its release.
    static int OnTime(Level& level, const std::vector<Job>& jobs, int k, bool backwards,
                      double origin)
    {
        level.Heap.clear();
        double used = 0;
        for (const Job& job : jobs) {
            if (job.Priority > k) continue;
            level.Heap.push_back(job.Cost);
            std::push_heap(level.Heap.begin(), level.Heap.end());
            used += job.Cost;
            const bool late = backwards ? origin - used < job.Release - 1e-9
                                        : origin + used > job.Deadline + 1e-9;
            if (late) {
                std::pop_heap(level.Heap.begin(), level.Heap.end());
                used -= level.Heap.back();
                level.Heap.pop_back();
            }
        }
        return static_cast<int>(level.Heap.size());
    }

    // Visits the sequence and what may follow it within `allowed` visits; returns the visits
    // made.
    long Extend(std::uint32_t mask, std::size_t last, int position, double end,
                std::uint64_t key, std::size_t depth, long allowed)
    {
        ++visited_;
        if (key > best_) {
            best_ = key;
            bestPath_ = path_;
            foundAt_ = visited_;
        }
        const std::size_t m = targets_.size();
        const bool first = depth == 0;
        Level& level = levels_[depth];
        level.Nexts.clear();
        level.Jobs.clear();
        for (std::size_t b = 0; b < m; ++b) {
            if (mask & (1u << b)) continue;
            const int priority = model_.Rank(targets_[b]);
            double deadline = NoStart, release = std::numeric_limits<double>::infinity();
            for (int q = 0; q < 2; ++q) {
                const double earliest =
                    first ? end : end + transition_[((last * 2 + position) * m + b) * 2 + q];
                const double start = model_.EarliestStart(targets_[b], q, earliest);
                if (start == NoStart) continue;
                level.Nexts.push_back({b, q, start, priority});
                release = std::min(release, start - overhead_);
                deadline = std::max(deadline, model_.Deadline(targets_[b], q));
            }
            if (deadline != NoStart)
                level.Jobs.push_back({release, deadline, model_.Duration(targets_[b]) + overhead_, priority});
        }
        // The most the rest of the night can hold. Every target still to come must fit as the
        // very next block (a later place only starts later, since the slew's separations obey
        // the triangle inequality and overheads and flips only add); each takes at least its
        // duration and an overhead and ends by the last end of its windows. With every one
        // free from this end on, the most targets of priority 1 to k that meet those ends is
        // Moore and Hodgson's count (deadline order, the longest dropped whenever one is
        // late); a plan with the most of priority 1 to k-1 then holds at most the difference
        // of priority k.
        // Likewise backwards in time: no target starts before its earliest start as the next
        // block (its windows may open late), so with every one free up to the latest end, the
        // same count with those starts as the ends of the reversed night also bounds it; the
        // smaller of the two counts holds for each k.
        // Also, the time to the latest of those ends holds at most the shortest of them, taken
        // priority by priority. The bounds all hold, and none is always the smallest.
        const double from = end - (first ? overhead_ : 0.0);
        std::sort(level.Jobs.begin(), level.Jobs.end(), [](const Job& x, const Job& y) {
            return x.Priority != y.Priority ? x.Priority < y.Priority : x.Cost < y.Cost;
        });
        double room = 0;
        for (const Job& job : level.Jobs) room = std::max(room, job.Deadline - from);
        std::uint64_t shortest = key;
        for (const Job& job : level.Jobs) {
            if (job.Cost > room + 1e-9) continue;
            room -= job.Cost;
            shortest += keys_.Unit(job.Priority);
        }
        if (shortest <= best_) return 1;
        level.Reversed = level.Jobs;
        std::sort(level.Jobs.begin(), level.Jobs.end(),
                  [](const Job& x, const Job& y) { return x.Deadline < y.Deadline; });
        std::sort(level.Reversed.begin(), level.Reversed.end(),
                  [](const Job& x, const Job& y) { return x.Release > y.Release; });
        const double latest = level.Jobs.empty() ? from : level.Jobs.back().Deadline;
        // The counts compare priority by priority, so the first priority where the bound's
        // count differs from the best's decides; the backward count only lowers the forward
        // one, so it is needed only where the forward one does not fall short already.
        int before = 0;
        bool beaten = false;
        for (int k = 1; k <= RankCount && !beaten; ++k) {
            if (!keys_.Present(k)) continue;  // no target of the rank: nothing to count
            const int held = keys_.Count(key, k);
            const int wanted = keys_.Count(best_, k);
            bool any = false;
            for (const Job& job : level.Jobs) any = any || job.Priority == k;
            int most = before;
            if (any) {
                most = OnTime(level, level.Jobs, k, false, from);
                if (held + most - before >= wanted)
                    most = std::min(most, OnTime(level, level.Reversed, k, true, latest));
            }
            const int count = held + most - before;
            if (count < wanted) return 1;
            beaten = count > wanted;
            before = most;
        }
        if (!beaten) return 1;  // at most the best's counts
        // A sequence that ends later than one seen with the same targets, last target and
        // position has nothing more to offer.
        if (!first) {
            const std::uint64_t state = (std::uint64_t{mask} << 6) | (last << 1) | position;
            const auto [it, inserted] = seen_.try_emplace(state, end);
            if (!inserted) {
                if (it->second <= end) return 1;
                it->second = end;
            }
        }
        // The earliest next block first, then the most important.
        std::sort(level.Nexts.begin(), level.Nexts.end(), [](const Next& x, const Next& y) {
            if (x.Start != y.Start) return x.Start < y.Start;
            if (x.Priority != y.Priority) return x.Priority < y.Priority;
            return x.Index != y.Index ? x.Index < y.Index : x.Position < y.Position;
        });
        // Depth first: the budget left goes to the next blocks in turn.
        long used = 1;
        const std::size_t count = level.Nexts.size();
        for (std::size_t k = 0; k < count; ++k) {
            long left = allowed == Unlimited ? Unlimited : allowed - used;
            if (left <= 0) {
                denied_ = true;
                break;
            }
            // A budgeted search spreads its budget: a block that is not the last choice gets
            // half of what is left while that is large, so a poor early choice cannot take it
            // all (the better sequences often begin with a later choice near the top).
            if (left != Unlimited && k + 1 < count && left >= SpreadFrom) left /= 2;
            // The level's list changes in the deeper calls' use of later levels only.
            const Next n = levels_[depth].Nexts[k];
            path_.push_back({n.Index, n.Position});
            used += Extend(mask | (1u << n.Index), n.Index, n.Position,
                           n.Start + model_.Duration(targets_[n.Index]), key + keys_.Unit(n.Priority),
                           depth + 1, left);
            path_.pop_back();
        }
        return used;
    }

    const PlanModel& model_;
    long budget_ = 0;
    RankKeys keys_;
    std::vector<std::size_t> targets_;
    std::vector<double> transition_;
    double overhead_ = 0;
    std::vector<Level> levels_;
    std::unordered_map<std::uint64_t, double> seen_;
    bool denied_ = false;
    std::vector<std::pair<std::size_t, int>> path_, bestPath_;
    std::uint64_t best_ = 0;
    long visited_ = 0, foundAt_ = 0;
};

}  // namespace

CountSearchResult SearchCounts(const PlanModel& model, const std::vector<Step>& seed, long budget)
{
    CountSearch search(model, budget);
    if (search.Size() > MaxSearchTargets) {
        CountSearchResult result;
        result.Steps = seed;
        for (const Step& step : seed) ++result.Counts[model.Priority(step.Target) - 1];
        return result;
    }
    return search.Run(seed);
}

}  // namespace scheduling::detail
