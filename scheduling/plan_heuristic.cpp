// The heuristic for long lists: plain dispatch, then local moves that only ever make the plan
// better (more targets of a priority before any of a lower one; then fewer flips).
#include <algorithm>
#include <tuple>

#include "scheduling/plan.h"
#include "scheduling/plan_internal.h"

namespace scheduling {

namespace {

using detail::NoStart;
using detail::PlanModel;
using detail::Step;

// Rounds of local moves; each accepted move strictly improves the plan, so this only bounds
// the work on lists where improvements keep coming.
constexpr int MaxImprovementRounds = 8;
// Sequences the final local search over the order may try.
constexpr long HeuristicPolishBudget = 400;
// Targets left out that the local search may put in a block's place, the most important first.
constexpr std::size_t MaxSpares = 12;
// Sequences the search for more targets per priority may visit (some 0.5 microseconds each;
// BM_Plan/20 measures what it costs on a 20-target list).
constexpr long CountSearchBudget = 8000;

// Plain dispatch: after each block, among the targets not yet observed that can still start in
// either position after the transition, take the best priority, then the earliest start, then
// the earliest deadline (the last end of its windows in that position); the list order and
// main before reverse settle what is left.
std::vector<Step> Dispatch(const PlanModel& model)
{
    const std::size_t n = model.Size();
    std::vector<bool> used(n, false);
    std::vector<Step> steps;
    double previousEnd = 0;
    for (;;) {
        bool found = false;
        Step best;
        std::tuple<int, double, double> bestKey;
        for (std::size_t i = 0; i < n; ++i) {
            if (used[i] || !model.Schedulable(i)) continue;
            for (int p = 0; p < 2; ++p) {
                const Step candidate{i, p};
                const double earliest =
                    steps.empty() ? model.FirstStart()
                                  : previousEnd + model.TransitionDays(steps.back(), candidate);
                const double start = model.EarliestStart(i, p, earliest);
                if (start == NoStart) continue;
                const std::tuple<int, double, double> key{model.Rank(i), start,
                                                          model.Deadline(i, p)};
                if (!found || key < bestKey) {
                    found = true;
                    best = candidate;
                    bestKey = key;
                }
            }
        }
        if (!found) break;
        used[best.Target] = true;
        steps.push_back(best);
        previousEnd = std::get<1>(bestKey) + model.Duration(best.Target);
    }
    return steps;
}

using detail::FlipsOf;

// A sequence with its start times, changed by moves that keep it valid.
class Sequence {
public:
    Sequence(const PlanModel& model, std::vector<Step> steps) : model_(model), steps_(std::move(steps))
    {
        model_.Time(steps_, starts_);
    }

    const PlanModel& Model() const { return model_; }
    const std::vector<Step>& Steps() const { return steps_; }
    const std::vector<double>& Starts() const { return starts_; }

    // Whether the steps with `replacement` in place of steps [from, to) (to >= from) can be
    // timed; the prefix before `from` keeps its times, and the check stops as soon as a step
    // after the change can start no later than before (all later ones then fit as before).
    bool Fits(std::size_t from, std::size_t to, const std::vector<Step>& replacement) const
    {
        double end = from == 0 ? 0 : starts_[from - 1] + model_.Duration(steps_[from - 1].Target);
        const Step* previous = from == 0 ? nullptr : &steps_[from - 1];
        for (const Step& step : replacement) {
            const double earliest =
                previous ? end + model_.TransitionDays(*previous, step) : model_.FirstStart();
            const double start = model_.EarliestStart(step.Target, step.Position, earliest);
            if (start == NoStart) return false;
            end = start + model_.Duration(step.Target);
            previous = &step;
        }
        for (std::size_t k = to; k < steps_.size(); ++k) {
            const double earliest =
                previous ? end + model_.TransitionDays(*previous, steps_[k]) : model_.FirstStart();
            const double start = model_.EarliestStart(steps_[k].Target, steps_[k].Position, earliest);
            if (start == NoStart) return false;
            // From here on every step has the same predecessor as before and starts no later.
            if (start <= starts_[k]) return true;
            end = start + model_.Duration(steps_[k].Target);
            previous = &steps_[k];
        }
        return true;
    }

    void Apply(std::size_t from, std::size_t to, const std::vector<Step>& replacement)
    {
        steps_.erase(steps_.begin() + static_cast<std::ptrdiff_t>(from),
                     steps_.begin() + static_cast<std::ptrdiff_t>(to));
        steps_.insert(steps_.begin() + static_cast<std::ptrdiff_t>(from), replacement.begin(),
                      replacement.end());
        model_.Time(steps_, starts_);
    }

    // The flips that replacing [from, to) would leave in the whole sequence.
    int FlipsAfter(std::size_t from, std::size_t to, const std::vector<Step>& replacement) const
    {
        std::vector<Step> changed(steps_.begin(), steps_.begin() + static_cast<std::ptrdiff_t>(from));
        changed.insert(changed.end(), replacement.begin(), replacement.end());
        changed.insert(changed.end(), steps_.begin() + static_cast<std::ptrdiff_t>(to), steps_.end());
        return FlipsOf(model_, changed);
    }

    // The flips the target in a position at slot k (between steps k-1 and k of the present
    // sequence) adds around it.
    int FlipsAround(std::size_t k, std::size_t target, int position) const
    {
        int before = 0, after = 0;
        const bool hasPrevious = k > 0, hasNext = k < steps_.size();
        if (hasPrevious && hasNext && model_.FlipBetween(steps_[k - 1], steps_[k])) before = 1;
        if (hasPrevious && model_.ExitPosition(steps_[k - 1]) != position) ++after;
        if (hasNext && steps_[k].Position != model_.ExitPosition(Step{target, position})) ++after;
        return after - before;
    }

    // The earliest instant anything may start right after slot k's previous step.
    double EndBefore(std::size_t k) const
    {
        return k == 0 ? model_.FirstStart() : starts_[k - 1] + model_.Duration(steps_[k - 1].Target);
    }

private:
    const PlanModel& model_;
    std::vector<Step> steps_;
    std::vector<double> starts_;
};

// Inserts the target where it fits with the fewest added flips (the earliest such slot, main
// before reverse); false when it fits nowhere.
bool InsertBest(const PlanModel& model, Sequence& sequence, std::size_t target)
{
    const std::size_t m = sequence.Steps().size();
    bool found = false;
    std::size_t bestSlot = 0;
    int bestPosition = 0, bestFlips = 0;
    for (std::size_t k = 0; k <= m; ++k) {
        // Windows only end later on, so once the target cannot start after the previous block
        // in either position, no later slot will do.
        const double earliest = sequence.EndBefore(k);
        if (model.EarliestStart(target, 0, earliest) == NoStart
            && model.EarliestStart(target, 1, earliest) == NoStart)
            break;
        for (int p = 0; p < 2; ++p) {
            const int flips = sequence.FlipsAround(k, target, p);
            if (found && flips >= bestFlips) continue;
            if (!sequence.Fits(k, k, {Step{target, p}})) continue;
            found = true;
            bestSlot = k;
            bestPosition = p;
            bestFlips = flips;
        }
    }
    if (found) sequence.Apply(bestSlot, bestSlot, {Step{target, bestPosition}});
    return found;
}

// Puts the target in place of a block of lower priority (the lowest first, then the fewest
// flips); returns the replaced target, or n when none could be replaced.
std::size_t ReplaceLower(const PlanModel& model, Sequence& sequence, std::size_t target)
{
    const std::size_t m = sequence.Steps().size();
    bool found = false;
    std::size_t bestSlot = 0;
    int bestPosition = 0, bestPriority = 0, bestFlips = 0;
    for (std::size_t k = 0; k < m; ++k) {
        const std::size_t replaced = sequence.Steps()[k].Target;
        const int priority = model.Rank(replaced);
        if (priority <= model.Rank(target)) continue;
        for (int p = 0; p < 2; ++p) {
            const std::vector<Step> replacement{Step{target, p}};
            const int flips = sequence.FlipsAfter(k, k + 1, replacement);
            if (found && !(priority > bestPriority || (priority == bestPriority && flips < bestFlips)))
                continue;
            if (!sequence.Fits(k, k + 1, replacement)) continue;
            found = true;
            bestSlot = k;
            bestPosition = p;
            bestPriority = priority;
            bestFlips = flips;
        }
    }
    if (!found) return model.Size();
    const std::size_t replaced = sequence.Steps()[bestSlot].Target;
    sequence.Apply(bestSlot, bestSlot + 1, {Step{target, bestPosition}});
    return replaced;
}

// Moves each block to the other position where that removes flips.
bool ReduceFlips(Sequence& sequence)
{
    bool improved = false;
    for (std::size_t k = 0; k < sequence.Steps().size(); ++k) {
        const Step step = sequence.Steps()[k];
        const std::vector<Step> replacement{Step{step.Target, 1 - step.Position}};
        const int before = FlipsOf(sequence.Model(), sequence.Steps());
        if (sequence.FlipsAfter(k, k + 1, replacement) >= before) continue;
        if (!sequence.Fits(k, k + 1, replacement)) continue;
        sequence.Apply(k, k + 1, replacement);
        improved = true;
    }
    return improved;
}

// Candidates tried in place of one block by ReduceAirmass, each placed as a whole sequence.
constexpr int MaxReplacementsTried = 6;

// One pass that puts, in place of a block, a target of the same priority not in the plan where
// that leaves no more flips and a smaller airmass sum with the sequence placed.
void ReduceAirmass(const PlanModel& model, Sequence& sequence, const std::vector<std::size_t>& order)
{
    std::vector<bool> inPlan(model.Size(), false);
    for (const Step& step : sequence.Steps()) inPlan[step.Target] = true;
    std::vector<double> starts;
    double sum = model.Place(sequence.Steps(), starts);
    if (sum < 0) return;
    const std::vector<double> placed = starts;
    // The first replacement of block k that improves the plan, applied; false when none does.
    auto replace = [&](std::size_t k) {
        const Step present = sequence.Steps()[k];
        const int flips = FlipsOf(model, sequence.Steps());
        const double own = model.BlockAirmass(present.Target, placed[k]);
        int tried = 0;
        for (const std::size_t target : order) {
            if (inPlan[target] || !model.Schedulable(target)
                || model.Rank(target) != model.Rank(present.Target))
                continue;
            for (int p = 0; p < 2; ++p) {
                const Step step{target, p};
                if (sequence.FlipsAfter(k, k + 1, {step}) > flips) continue;
                const double earliest =
                    k == 0 ? model.FirstStart()
                           : sequence.EndBefore(k) + model.TransitionDays(sequence.Steps()[k - 1], step);
                const double start = model.EarliestStart(target, p, earliest);
                // The block's own airmass first: most candidates end there.
                if (start == NoStart || !(model.BlockAirmass(target, start) < own)) continue;
                if (!sequence.Fits(k, k + 1, {step})) continue;
                if (++tried > MaxReplacementsTried) return false;
                std::vector<Step> changed = sequence.Steps();
                changed[k] = step;
                const double changedSum = model.Place(changed, starts);
                if (changedSum < 0 || !(changedSum < sum - 1e-9)) continue;
                inPlan[present.Target] = false;
                inPlan[target] = true;
                sequence.Apply(k, k + 1, {step});
                sum = changedSum;
                return true;
            }
        }
        return false;
    };
    for (std::size_t k = 0; k < sequence.Steps().size(); ++k) replace(k);
}

// Moves single blocks to other slots, in either position, where that leaves fewer flips and
// the sequence can still be timed (a block between two flips often belongs beside its kind).
bool RelocateForFlips(const PlanModel& model, Sequence& sequence)
{
    bool improved = false;
    std::vector<double> starts;
    for (std::size_t k = 0; k < sequence.Steps().size(); ++k) {
        const std::vector<Step>& steps = sequence.Steps();
        const int flips = FlipsOf(model, steps);
        if (flips == 0) break;
        std::vector<Step> without = steps;
        const Step moved = without[k];
        without.erase(without.begin() + static_cast<std::ptrdiff_t>(k));
        for (std::size_t j = 0; j <= without.size(); ++j) {
            bool done = false;
            for (int p = 0; p < 2 && !done; ++p) {
                std::vector<Step> trial = without;
                trial.insert(trial.begin() + static_cast<std::ptrdiff_t>(j), Step{moved.Target, p});
                if (FlipsOf(model, trial) >= flips || !model.Time(trial, starts)) continue;
                sequence.Apply(0, sequence.Steps().size(), trial);
                improved = done = true;
            }
            if (done) break;
        }
    }
    return improved;
}

// Adds every target not in the plan that fits somewhere, most important first; true when one
// was added.
bool InsertAll(const PlanModel& model, Sequence& sequence, const std::vector<std::size_t>& order)
{
    std::vector<bool> inPlan(model.Size(), false);
    for (const Step& step : sequence.Steps()) inPlan[step.Target] = true;
    bool added = false;
    for (const std::size_t target : order)
        if (!inPlan[target] && model.Schedulable(target) && InsertBest(model, sequence, target))
            added = true;
    return added;
}

// Whether the target fits among the blocks of higher priority, in their order and positions.
bool FitsAmongHigher(const PlanModel& model, const std::vector<Step>& steps, std::size_t target)
{
    std::vector<Step> higher;
    for (const Step& step : steps)
        if (model.Rank(step.Target) < model.Rank(target)) higher.push_back(step);
    const Sequence sequence(model, higher);
    for (std::size_t k = 0; k <= higher.size(); ++k)
        for (int p = 0; p < 2; ++p)
            if (sequence.Fits(k, k, {Step{target, p}})) return true;
    return false;
}

}  // namespace

// Rounds of insertions and replacements of targets left out, then fewer flips, while any helps.
void ImproveCounts(const PlanModel& model, Sequence& sequence, const std::vector<std::size_t>& order)
{
    for (int round = 0; round < MaxImprovementRounds; ++round) {
        bool improved = false;
        std::vector<bool> inPlan(model.Size(), false);
        for (const Step& step : sequence.Steps()) inPlan[step.Target] = true;
        for (const std::size_t target : order) {
            if (inPlan[target] || !model.Schedulable(target)) continue;
            if (InsertBest(model, sequence, target)) {
                inPlan[target] = true;
                improved = true;
                continue;
            }
            const std::size_t replaced = ReplaceLower(model, sequence, target);
            if (replaced != model.Size()) {
                inPlan[target] = true;
                inPlan[replaced] = false;
                improved = true;
            }
        }
        if (ReduceFlips(sequence)) improved = true;
        if (RelocateForFlips(model, sequence)) improved = true;
        if (!improved) break;
    }
}

Plan PlanHeuristic(const PlanInput& input)
{
    const PlanModel model(input);
    Sequence dispatched(model, Dispatch(model));

    // Targets not in the plan, most important first.
    std::vector<std::size_t> order(model.Size());
    for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        return model.Rank(a) < model.Rank(b);
    });

    ImproveCounts(model, dispatched, order);
    // On lists the search can take, a bounded search for more targets per priority; what it
    // finds is improved by the same moves.
    // Each better sequence found is improved by the same moves and the search runs again
    // from its counts with the budget left: a better best prunes far more.
    std::vector<Step> current = dispatched.Steps();
    for (long left = CountSearchBudget; left > 0;) {
        const detail::CountSearchResult found = detail::SearchCounts(model, current, left);
        left -= std::max(found.Visited, 1L);
        if (!found.Improved) break;
        Sequence improved(model, found.Steps);
        ImproveCounts(model, improved, order);
        current = improved.Steps();
        if (found.Complete) break;
    }
    Sequence sequence(model, current);
    // Swapping targets for airmass may leave room: every change is followed by an insertion
    // pass, so no target left out fits in a gap of the plan.
    for (int round = 0; round < MaxImprovementRounds; ++round) {
        ReduceAirmass(model, sequence, order);
        if (!InsertAll(model, sequence, order)) break;
    }

    // The order and placement for airmass, then again an insertion pass where that left room.
    std::vector<Step> steps = sequence.Steps();
    std::vector<double> starts;
    for (int round = 0; round < MaxImprovementRounds; ++round) {
        std::vector<bool> inPlan(model.Size(), false);
        for (const Step& step : steps) inPlan[step.Target] = true;
        std::vector<std::size_t> spares;
        for (const std::size_t target : order)
            if (!inPlan[target] && model.Schedulable(target) && spares.size() < MaxSpares)
                spares.push_back(target);
        detail::Polish(model, steps, starts, HeuristicPolishBudget, spares);
        Sequence polished(model, steps);
        if (!InsertAll(model, polished, order)) break;
        steps = polished.Steps();
    }
    if (model.Place(steps, starts) < 0) model.Time(steps, starts);  // always timeable here
    Plan plan = detail::FinishPlan(model, steps, starts, [&](std::size_t target) {
        return FitsAmongHigher(model, steps, target);
    });
    return plan;
}

}  // namespace scheduling
