#include "scheduling/run_plan.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>

namespace scheduling {

namespace {

constexpr double MinutesPerDay = 1440;
constexpr double Tolerance = 1e-6;  // minutes; sums of block lengths are compared within it
// A target gets at most this many blocks in one night: enough for any sensible split of a
// night, and it keeps the night's input at most this many times the list.
constexpr int MaxBlocksPerNight = 3;
// Extra nightly plans the look-ahead may make, as targets planned summed over the plans: this
// many times the night-by-night run's, so that the run takes about two and a half times as
// long as planning night by night, but at least the floor (tiny runs are cheap) and at most the
// ceiling (a run of 31 nights of 1,000 targets stays within seconds).
constexpr double SearchWorkFactor = 1.5;
constexpr double SearchWorkFloor = 200;
constexpr double SearchWorkCeiling = 40000;

int PriorityIndex(const PlanTarget& target)
{
    return std::clamp(target.Priority, 1, PriorityCount) - 1;
}

// A run being built: the nights' plans, and what each target still wants after each night.
struct RunState {
    RunPlan Plan;
    std::vector<std::vector<double>> RemainingAfter;  // [night][target]
};

class RunPlanner {
public:
    explicit RunPlanner(const RunInput& input, const RunProgress& progress)
        : input_(input), progress_(progress)
    {
        const std::size_t nights = input.Nights.size();
        const std::size_t n = input.Requests.size();
        longest_.assign(nights, std::vector<double>(n, 0));
        for (std::size_t k = 0; k < nights; ++k) {
            const PlanInput& night = input.Nights[k];
            const double from = std::max(night.PlanStartJd, night.NightStartJd);
            for (std::size_t i = 0; i < n && i < night.Targets.size(); ++i) {
                double longest = 0;
                for (const auto* windows : {&night.Targets[i].Main, &night.Targets[i].Reverse})
                    for (const UsableWindow& w : *windows) {
                        const double span =
                            (std::min(w.EndJd, night.NightEndJd) - std::max(w.StartJd, from)) *
                            MinutesPerDay;
                        if (span > longest) longest = span;  // false for NaN
                    }
                longest_[k][i] = longest - night.Parameters.OverheadMinutes;
            }
        }
    }

    // Whether target i can take a block of its shortest length on night k.
    bool Usable(std::size_t k, std::size_t i) const
    {
        return longest_[k][i] + Tolerance >= std::min(input_.Requests[i].MinBlockMinutes,
                                                      input_.Requests[i].TotalMinutes);
    }

    int LaterUsableNights(std::size_t k, std::size_t i) const
    {
        int count = 0;
        for (std::size_t j = k + 1; j < input_.Nights.size(); ++j) count += Usable(j, i) ? 1 : 0;
        return count;
    }

    // The run with `excluded[k][i]` keeping target i out of night k, planned again from night
    // `from` on; nights before it are those of `previous`. Where a night after `from` leaves
    // every target wanting what it wanted in `previous`, the rest of `previous` follows as it is.
    RunState Evaluate(const std::vector<std::vector<char>>& excluded, const RunState* previous,
                      std::size_t from)
    {
        const std::size_t nights = input_.Nights.size();
        const std::size_t n = input_.Requests.size();
        RunState state;
        state.Plan.Nights.reserve(nights);
        std::vector<double> remaining(n);
        if (from == 0 || previous == nullptr) {
            from = 0;
            for (std::size_t i = 0; i < n; ++i)
                remaining[i] = input_.Requests[i].TotalMinutes - input_.Requests[i].DoneMinutes;
        } else {
            state.Plan.Nights.assign(previous->Plan.Nights.begin(),
                                     previous->Plan.Nights.begin() + from);
            state.RemainingAfter.assign(previous->RemainingAfter.begin(),
                                        previous->RemainingAfter.begin() + from);
            remaining = previous->RemainingAfter[from - 1];
        }
        for (std::size_t k = from; k < nights; ++k) {
            if (previous && k > from && remaining == previous->RemainingAfter[k - 1]) {
                state.Plan.Nights.insert(state.Plan.Nights.end(),
                                         previous->Plan.Nights.begin() + k,
                                         previous->Plan.Nights.end());
                state.RemainingAfter.insert(state.RemainingAfter.end(),
                                            previous->RemainingAfter.begin() + k,
                                            previous->RemainingAfter.end());
                break;
            }
            state.Plan.Nights.push_back(PlanNightOf(k, remaining, excluded[k]));
            const RunNight& night = state.Plan.Nights.back();
            for (const PlanBlock& block : night.Plan.Blocks)
                remaining[night.Source[block.Target]] -=
                    night.Input.Targets[block.Target].DurationMinutes;
            state.RemainingAfter.push_back(remaining);
        }
        Summarize(state.Plan);
        return state;
    }

    double Work() const { return work_; }

    void Report(double share) const
    {
        if (progress_) progress_(std::clamp(share, 0.0, 1.0));
    }

private:
    // Night k's input: every target still wanting time and not kept out, with the blocks it
    // may take tonight, and its plan.
    RunNight PlanNightOf(std::size_t k, const std::vector<double>& remaining,
                         const std::vector<char>& excluded)
    {
        const PlanInput& base = input_.Nights[k];
        RunNight night;
        night.Input.NightStartJd = base.NightStartJd;
        night.Input.NightEndJd = base.NightEndJd;
        night.Input.PlanStartJd = base.PlanStartJd;
        night.Input.Latitude = base.Latitude;
        night.Input.Parameters = base.Parameters;
        for (std::size_t i = 0; i < base.Targets.size() && i < remaining.size(); ++i) {
            if (!(remaining[i] > Tolerance) || excluded[i]) continue;
            const RunRequest& request = input_.Requests[i];
            const double minBlock = std::min(request.MinBlockMinutes, request.TotalMinutes);
            double left = remaining[i];
            double cap = request.MaxPerNightMinutes.value_or(std::numeric_limits<double>::max());
            for (int count = 0; count < MaxBlocksPerNight && left > Tolerance; ++count) {
                double length = std::min({base.Targets[i].DurationMinutes, left, cap});
                if (length + Tolerance < minBlock) {
                    // What is left is shorter than a useful block: one block of the shortest
                    // useful length finishes the target, where the night's cap allows it.
                    if (count > 0 || cap + Tolerance < minBlock) break;
                    length = minBlock;
                } else if (left - length > Tolerance && left - length + Tolerance < minBlock &&
                           left - minBlock + Tolerance >= minBlock) {
                    // Leave a last block of the shortest useful length rather than a remainder
                    // too short to be observed.
                    length = left - minBlock;
                }
                // A block longer than any usable window tonight, shortened to fit when it
                // may be split.
                if (count == 0 && length > longest_[k][i] && longest_[k][i] + Tolerance >= minBlock)
                    length = std::max(minBlock, std::floor(longest_[k][i] + Tolerance));
                night.Input.Targets.push_back(base.Targets[i]);
                night.Input.Targets.back().DurationMinutes = length;
                night.Source.push_back(i);
                left -= length;
                cap -= length;
            }
        }
        work_ += static_cast<double>(night.Input.Targets.size());
        night.Plan = PlanNight(night.Input);
        return night;
    }

    void Summarize(RunPlan& plan) const
    {
        const std::size_t n = input_.Requests.size();
        plan.Targets.assign(n, {});
        plan.ListedByPriority = {};
        plan.Score = {};
        for (std::size_t i = 0; i < n; ++i) {
            plan.Targets[i].RequestedMinutes = input_.Requests[i].TotalMinutes;
            plan.Targets[i].DoneMinutes = input_.Requests[i].DoneMinutes;
        }
        for (const RunNight& night : plan.Nights) {
            for (const PlanBlock& block : night.Plan.Blocks)
                plan.Targets[night.Source[block.Target]].PlannedMinutes +=
                    night.Input.Targets[block.Target].DurationMinutes;
            plan.Score.Flips += night.Plan.Flips;
            plan.Score.AirmassSum += night.Plan.AirmassSum;
        }
        if (input_.Nights.empty()) return;
        for (std::size_t i = 0; i < n && i < input_.Nights[0].Targets.size(); ++i) {
            RunTarget& target = plan.Targets[i];
            const double observed = target.DoneMinutes + target.PlannedMinutes;
            target.Complete = observed + Tolerance >= target.RequestedMinutes;
            const int p = PriorityIndex(input_.Nights[0].Targets[i]);
            target.Priority = p + 1;
            ++plan.ListedByPriority[p];
            if (target.Complete) ++plan.Score.Completed[p];
            plan.Score.Minutes[p] += std::min(observed, target.RequestedMinutes);
        }
    }

    const RunInput& input_;
    const RunProgress& progress_;
    std::vector<std::vector<double>> longest_;  // [night][target]: minutes a block may last
    double work_ = 0;
};

bool Consistent(const RunInput& input)
{
    for (const PlanInput& night : input.Nights)
        if (night.Targets.size() != input.Requests.size()) return false;
    return true;
}

// Whether a's run is better than b's before the airmass: the look-ahead keeps a change only
// then. A run that moves a target to a later night for a slightly lower airmass alone would
// leave tonight's time unused and bet it on tomorrow's weather.
bool BetterBeforeAirmass(const RunScore& a, const RunScore& b)
{
    RunScore bSame = b;
    bSame.AirmassSum = a.AirmassSum;
    return Better(a, bSame);
}

RunPlan EmptyRun(const RunInput& input)
{
    RunPlan plan;
    for (const PlanInput& night : input.Nights) {
        RunNight empty;
        empty.Input = night;
        empty.Input.Targets.clear();
        empty.Plan = PlanNight(empty.Input);
        plan.Nights.push_back(std::move(empty));
    }
    return plan;
}

}  // namespace

RunRequest RequestOf(const planning::TargetColumns& columns, double durationMinutes)
{
    RunRequest request;
    request.TotalMinutes = columns.TotalMinutes.value_or(durationMinutes);
    request.MinBlockMinutes =
        std::min(columns.MinBlockMinutes.value_or(durationMinutes), request.TotalMinutes);
    request.MaxPerNightMinutes = columns.MaxPerNightMinutes;
    return request;
}

bool Better(const RunScore& a, const RunScore& b)
{
    if (a.Completed != b.Completed) return a.Completed > b.Completed;  // priority 1 first
    for (int p = 0; p < PriorityCount; ++p)
        if (std::abs(a.Minutes[p] - b.Minutes[p]) > Tolerance) return a.Minutes[p] > b.Minutes[p];
    if (a.Flips != b.Flips) return a.Flips < b.Flips;
    return a.AirmassSum < b.AirmassSum - 1e-9;
}

RunPlan PlanRunNightByNight(const RunInput& input)
{
    if (!Consistent(input)) return EmptyRun(input);
    RunPlanner planner(input, {});
    const std::vector<std::vector<char>> none(input.Nights.size(),
                                              std::vector<char>(input.Requests.size(), 0));
    return planner.Evaluate(none, nullptr, 0).Plan;
}

RunPlan PlanRun(const RunInput& input, const RunProgress& progress)
{
    if (!Consistent(input)) return EmptyRun(input);
    const std::size_t nights = input.Nights.size();
    const std::size_t n = input.Requests.size();
    RunPlanner planner(input, progress);
    std::vector<std::vector<char>> excluded(nights, std::vector<char>(n, 0));
    RunState best = planner.Evaluate(excluded, nullptr, 0);
    const double baselineWork = planner.Work();
    const double budget =
        baselineWork + std::clamp(SearchWorkFactor * baselineWork, SearchWorkFloor,
                                  SearchWorkCeiling);
    planner.Report(baselineWork / budget);
    if (nights < 2 || n == 0) {
        planner.Report(1);
        return best.Plan;
    }

    // Few single-block targets over few nights: every way of giving each target one night.
    bool singleBlocks = true;
    for (const RunRequest& request : input.Requests)
        singleBlocks = singleBlocks && request.MinBlockMinutes + Tolerance >= request.TotalMinutes;
    double assignments = 1;
    for (std::size_t i = 0; i < n && assignments <= ExhaustiveRunAssignments; ++i)
        assignments *= static_cast<double>(nights);
    if (singleBlocks && assignments <= ExhaustiveRunAssignments) {
        std::vector<std::size_t> night(n, 0);
        for (;;) {
            std::vector<std::vector<char>> only(nights, std::vector<char>(n, 1));
            for (std::size_t i = 0; i < n; ++i) only[night[i]][i] = 0;
            RunState candidate = planner.Evaluate(only, nullptr, 0);
            if (BetterBeforeAirmass(candidate.Plan.Score, best.Plan.Score)) {
                best = std::move(candidate);
                best.Plan.LookAhead = true;
            }
            std::size_t i = 0;
            while (i < n && ++night[i] == nights) night[i++] = 0;
            if (i == n) break;
        }
        planner.Report(1);
        return best.Plan;
    }

    // Look-ahead: make room on a night for a target still short by keeping out targets of
    // its priority or below that later nights can take.
    const std::vector<PlanTarget>& targets = input.Nights[0].Targets;
    std::vector<int> usableNights(n, 0);
    for (std::size_t i = 0; i < n; ++i)
        for (std::size_t k = 0; k < nights; ++k) usableNights[i] += planner.Usable(k, i) ? 1 : 0;
    std::vector<std::size_t> order(n);
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        const int pa = PriorityIndex(targets[a]), pb = PriorityIndex(targets[b]);
        return pa != pb ? pa < pb : usableNights[a] < usableNights[b];
    });
    bool improved = true;
    for (int pass = 0; pass < 3 && improved; ++pass) {
        improved = false;
        for (const std::size_t t : order) {
            if (planner.Work() >= budget) break;
            if (best.Plan.Targets[t].Complete || usableNights[t] == 0) continue;
            for (std::size_t k = 0; k < nights && planner.Work() < budget; ++k) {
                if (!planner.Usable(k, t) || excluded[k][t]) continue;
                const RunNight& night = best.Plan.Nights[k];
                std::vector<std::pair<int, std::size_t>> flexible;  // later usable nights, target
                for (const PlanBlock& block : night.Plan.Blocks) {
                    const std::size_t s = night.Source[block.Target];
                    if (s == t || PriorityIndex(targets[s]) < PriorityIndex(targets[t])) continue;
                    const int later = planner.LaterUsableNights(k, s);
                    if (later > 0) flexible.push_back({-later, s});
                }
                if (flexible.empty()) continue;
                std::sort(flexible.begin(), flexible.end());
                flexible.erase(std::unique(flexible.begin(), flexible.end()), flexible.end());
                std::vector<std::vector<std::size_t>> moves;
                moves.emplace_back();
                for (const auto& [later, s] : flexible) moves.back().push_back(s);
                for (std::size_t m = 0; m < flexible.size() && m < 2; ++m)
                    if (flexible.size() > 1) moves.push_back({flexible[m].second});
                for (const std::vector<std::size_t>& move : moves) {
                    // Planning the nights from k again costs about what they cost before:
                    // a move that would overrun the budget is not tried.
                    double cost = 0;
                    for (std::size_t j = k; j < nights; ++j)
                        cost += static_cast<double>(best.Plan.Nights[j].Input.Targets.size());
                    if (planner.Work() + cost > budget) break;
                    std::vector<std::vector<char>> trial = excluded;
                    for (const std::size_t s : move) trial[k][s] = 1;
                    RunState candidate = planner.Evaluate(trial, &best, k);
                    planner.Report(planner.Work() / budget);
                    if (BetterBeforeAirmass(candidate.Plan.Score, best.Plan.Score)) {
                        best = std::move(candidate);
                        best.Plan.LookAhead = true;
                        excluded = std::move(trial);
                        improved = true;
                        break;
                    }
                    if (planner.Work() >= budget) break;
                }
                if (best.Plan.Targets[t].Complete) break;
            }
        }
    }
    planner.Report(1);
    return best.Plan;
}

}  // namespace scheduling
