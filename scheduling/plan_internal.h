// What the two schedulers share: the input brought into days and unit vectors, the earliest
// start rule, the timing of a sequence and the finished plan with its reasons.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

#include "scheduling/plan.h"

namespace scheduling::detail {

inline constexpr double MinutesPerDay = 1440.0;

inline int PositionIndex(MountPosition position)
{
    return position == MountPosition::Main ? 0 : 1;
}
inline MountPosition PositionAt(int index)
{
    return index == 0 ? MountPosition::Main : MountPosition::Reverse;
}

// What the searches rank targets by: a pinned block of priority p ranks p, a free one
// PriorityCount + p, so that the counts per rank, most important first, compare as the plans
// do (pinned blocks per priority first, then all blocks per priority).
inline constexpr int RankCount = 2 * PriorityCount;

// The counts per rank of a set of targets as one number that orders the sets as the plans
// compare them: a field per rank, rank 1 in the highest bits, each only as wide as the count of
// the list's targets of that rank needs, so that lists of up to 64 targets fit (a field of
// width w holds counts up to 2^w - 1, and w never exceeds the count).
class RankKeys {
public:
    explicit RankKeys(const std::vector<int>& ranks);  // the rank of each target, 1 to RankCount
    std::uint64_t Unit(int rank) const { return unit_[rank]; }
    int Count(std::uint64_t key, int rank) const
    {
        return static_cast<int>((key >> shift_[rank]) & mask_[rank]);
    }
    bool Present(int rank) const { return mask_[rank] != 0; }

private:
    std::array<std::uint64_t, RankCount + 1> unit_{}, mask_{};
    std::array<int, RankCount + 1> shift_{};
};

// No start: the target cannot start in that position at or after the asked time.
inline constexpr double NoStart = -1.0;

// One step of a sequence: a target in a position.
struct Step {
    std::size_t Target = 0;
    int Position = 0;  // PositionIndex
};

// The input as the searches read it: windows clipped to the plan's span, durations and
// transitions in days, the targets' directions for their separations.
class PlanModel {
public:
    explicit PlanModel(const PlanInput& input);

    const PlanInput& Input() const { return input_; }
    std::size_t Size() const { return input_.Targets.size(); }
    // The earliest instant a first block may start: the plan's start plus the overhead.
    double FirstStart() const { return firstStart_; }
    double Duration(std::size_t target) const { return duration_[target]; }
    int Priority(std::size_t target) const { return priority_[target]; }  // 1 to 9
    int Rank(std::size_t target) const { return rank_[target]; }  // 1 to RankCount
    bool Pinned(std::size_t target) const { return rank_[target] <= PriorityCount; }
    // Whether the target's pinned block holds a flip: it ends in the other position.
    bool FlipsInside(std::size_t target) const { return flipsInside_[target] != 0; }
    // Whether any target's pinned block holds a flip (most lists: none).
    bool AnyFlipsInside() const { return anyFlipsInside_; }
    // The position a step ends in.
    int ExitPosition(const Step& step) const
    {
        return step.Position ^ flipsInside_[step.Target];
    }
    // Whether a flip lies between the two steps (not counting one inside either).
    bool FlipBetween(const Step& from, const Step& to) const
    {
        return ExitPosition(from) != to.Position;
    }

    // The earliest start at or after `earliest` at which the target's block fits inside one of
    // the position's windows; NoStart when there is none.
    double EarliestStart(std::size_t target, int position, double earliest) const;
    // The position's windows within the plan's span, in time order.
    const std::vector<UsableWindow>& Windows(std::size_t target, int position) const
    {
        return windows_[target][position];
    }
    // The latest start at or before `latest` at which the target's block fits inside one of
    // the position's windows; NoStart when there is none.
    double LatestStart(std::size_t target, int position, double latest) const;
    // The last end of the position's windows; NoStart when it has none.
    double Deadline(std::size_t target, int position) const;
    // Whether the position has any window at all in the plan's span.
    bool HasWindow(std::size_t target) const;
    // Whether the target fits as a first block in either position.
    bool Schedulable(std::size_t target) const { return schedulable_[target]; }

    // The transition between two steps, in days and in minutes.
    double TransitionDays(const Step& from, const Step& to) const;
    double TransitionMinutesOf(const Step& from, const Step& to) const;

    // The start of every step when each starts as early as the rule allows (the first at
    // FirstStart, each next at the previous end plus the transition); false when a step finds
    // no start. `starts` gets one entry per step.
    bool Time(const std::vector<Step>& steps, std::vector<double>& starts) const;

    // The block airmass of the target's block from `startJd` (BlockAirmassOf its track's).
    double BlockAirmass(std::size_t target, double startJd) const;

    // The starts of the steps by the input's placement, and the sum of their block airmass;
    // a negative sum when the steps cannot be timed (Time fails).
    double Place(const std::vector<Step>& steps, std::vector<double>& starts) const;
    // The starts with the smallest sum of block airmass among those on a grid of `stepDays`
    // from FirstStart, together with each block's earliest and latest start, each window's
    // first and last start between them: a chain programme over the steps, each start's best
    // sum over every earlier step's starts it can follow. The earliest start wins a tie.
    double PlaceOnGrid(const std::vector<Step>& steps, double stepDays,
                       std::vector<double>& starts) const;

    // The score of a sequence with its airmass sum.
    PlanScore ScoreOf(const std::vector<Step>& steps, double airmassSum) const;

private:
    const PlanInput& input_;
    double firstStart_ = 0;
    std::vector<double> duration_;
    std::vector<int> priority_, rank_;
    std::vector<int> flipsInside_;  // 1 where the pinned block flips inside, else 0
    bool anyFlipsInside_ = false;
    std::vector<std::array<std::vector<UsableWindow>, 2>> windows_;
    std::vector<std::array<double, 3>> direction_;
    std::vector<bool> schedulable_;
    double overheadDays_ = 0, flipDays_ = 0, slewDaysPerDeg_ = 0;
    // Block airmass at the one-minute grid's starts, filled as asked (negative: not yet).
    mutable std::vector<std::vector<double>> gridAirmass_;
};

// The grid of the placement: one minute.
inline constexpr double PlaceStepDays = 1.0 / MinutesPerDay;

// The flips of a sequence: between its steps and inside its pinned blocks.
int FlipsOf(const PlanModel& model, const std::vector<Step>& steps);

// Local search over the sequence's blocks (moving a block, swapping two, changing the
// position of a block or a run of blocks, putting one of `spares` in a block's place) for a better score; each accepted
// change improves it. `budget` bounds the sequences tried. `starts` gets the placed starts.
void Polish(const PlanModel& model, std::vector<Step>& steps, std::vector<double>& starts,
            long budget, const std::vector<std::size_t>& spares = {});

// Lists of at most this many schedulable targets get the search for more targets per priority.
inline constexpr std::size_t MaxSearchTargets = 31;

struct CountSearchResult {
    std::vector<Step> Steps;  // the best sequence found, the seed unless Improved
    std::array<int, PriorityCount> Counts{};
    bool Improved = false;  // a sequence with more targets per priority than the seed's
    bool Complete = false;  // the search ended within its budget: Counts are the best of all
    long Visited = 0;       // sequences visited
    long FoundAt = 0;       // sequences visited when the best was found
};

// The most targets per priority (criterion 1 alone) of all sequences of the schedulable
// targets, each block as early as the rule allows: a depth-first search, the most important
// and earliest next block first, that prunes a sequence whose completions cannot beat the best
// found and one that ends later than a sequence seen with the same targets, last target and
// position. Starts from the counts of `seed` (a valid sequence) and looks only for better
// ones; stops after `budget` sequences (0: none), of which each choice but the last gets
// half of what is left while that is large. Lists of more than MaxSearchTargets
// schedulable targets get the seed back.
CountSearchResult SearchCounts(const PlanModel& model, const std::vector<Step>& seed, long budget);

// Whether an unscheduled target would fit together with the plan's blocks of higher priority
// (the scheduler's own test: exact for the exact search).
using FitsWithHigher = std::function<bool(std::size_t target)>;

// The finished plan of a timed sequence: blocks with transitions, flips, altitudes and airmass,
// the counts per priority, and the reason of every target not in it.
Plan FinishPlan(const PlanModel& model, const std::vector<Step>& steps,
                const std::vector<double>& starts, const FitsWithHigher& fitsWithHigher);


}  // namespace scheduling::detail
