/*
 * Turns a night's targets and their usable windows into an ordered plan of blocks. PlanNight
 * counts the targets that can be placed at all and hands over to the exact or the heuristic
 * planner. PlanModel holds the input in days, with windows clipped and sorted. For a sequence of
 * steps, its Time finds the earliest starts and its Place the chosen starts with their airmass
 * sum; Polish improves a sequence by small changes, and FinishPlan writes the blocks and the
 * reasons for what was left out. Candidate plans are ranked by Better on a PlanScore.
 */
#include "scheduling/plan.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <utility>

#include "scheduling/plan_internal.h"

namespace scheduling {

namespace {

constexpr double DegreesPerRadian = 57.295779513082320876798;
constexpr double SecondsPerMinute = 60.0;

// Unit vector of a sky position given in degrees, so that Separation needs no trigonometry per
// pair beyond one arc tangent. The model computes it once per target.
std::array<double, 3> Direction(double raDeg, double decDeg)
{
    const double ra = raDeg / DegreesPerRadian;
    const double dec = decDeg / DegreesPerRadian;
    return {std::cos(dec) * std::cos(ra), std::cos(dec) * std::sin(ra), std::sin(dec)};
}

// Great-circle angle between two unit vectors in degrees [0, 180], well conditioned near 0
// and 180 alike.
double Separation(const std::array<double, 3>& a, const std::array<double, 3>& b)
{
    const double cx = a[1] * b[2] - a[2] * b[1];
    const double cy = a[2] * b[0] - a[0] * b[2];
    const double cz = a[0] * b[1] - a[1] * b[0];
    const double dot = a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
    // The length of the cross product is the sine of the angle and the dot product its cosine; an
    // arc cosine of the dot product alone would lose digits for close targets.
    return std::atan2(std::sqrt(cx * cx + cy * cy + cz * cz), dot) * DegreesPerRadian;
}

// With 2 minutes of overhead, 3 degrees per second and a 5-minute flip, a separation of 90 degrees
// takes 2 + 0.5 + 5 = 7.5 minutes. The slew rate must be above zero.
double TransitionFromSeparation(double separationDeg, bool flip, const PlanParameters& parameters)
{
    return parameters.OverheadMinutes + separationDeg / parameters.SlewDegPerS / SecondsPerMinute
           + (flip ? parameters.FlipMinutes : 0.0);
}

}  // namespace

std::vector<UsableWindow> WindowsOf(const planning::PositionReach& reach)
{
    std::vector<UsableWindow> windows;
    windows.reserve(reach.Intervals.size());
    for (const planning::ReachInterval& interval : reach.Intervals)
        windows.push_back({interval.Start.Jd, interval.End.Jd});
    return windows;
}

// A duration or priority missing from the target's columns takes the default. Pinned and Refused
// are not set here, so a target with an event needs them filled in afterwards.
PlanTarget MakePlanTarget(std::string name, double raJ2000, double decJ2000,
                          const planning::TargetNight& night,
                          const planning::TargetColumns& columns,
                          const planning::PositionReach& main,
                          const planning::PositionReach& reverse,
                          const PlanParameters& parameters)
{
    PlanTarget target;
    target.Name = std::move(name);
    target.RaJ2000 = raJ2000;
    target.DecJ2000 = decJ2000;
    target.Night = night;
    target.DurationMinutes = columns.DurationMinutes.value_or(parameters.DefaultDurationMinutes);
    target.Priority = columns.Priority.value_or(DefaultPriority);
    target.Main = WindowsOf(main);
    target.Reverse = WindowsOf(reverse);
    return target;
}

// Compares just the two positions given, so for a block that flips inside, `fromPosition` has to
// be the one it ends in. The formula is shared with PlanModel, which keeps both in agreement.
double TransitionMinutes(const PlanTarget& from, MountPosition fromPosition, const PlanTarget& to,
                         MountPosition toPosition, const PlanParameters& parameters)
{
    const double separation =
        Separation(Direction(from.RaJ2000, from.DecJ2000), Direction(to.RaJ2000, to.DecJ2000));
    return TransitionFromSeparation(separation, fromPosition != toPosition, parameters);
}

const char* ReasonText(UnscheduledReason reason)
{
    switch (reason) {
    case UnscheduledReason::NeverUsable:
        return "never usable";
    case UnscheduledReason::WindowsTooShort:
        return "usable windows shorter than its duration";
    case UnscheduledReason::CrowdedOutByHigherPriorities:
        return "crowded out by higher priorities";
    case UnscheduledReason::CrowdedOut:
        return "crowded out";
    case UnscheduledReason::OutsideFixedWindow:
        return "nothing usable inside its fixed window";
    case UnscheduledReason::EventElementsRefused:
        return "its periodic elements are refused";
    case UnscheduledReason::NoEventInNight:
        return "no event of it inside the night";
    case UnscheduledReason::EventNeedsFlip:
        return "its event needs a flip inside the block";
    case UnscheduledReason::EventNotUsable:
        return "its event's block is not usable";
    }
    return "crowded out";
}

// Simpson's weights for the mean over the block: airmasses of 1.2, 1.1 and 1.3 give (1.2 + 4.4 +
// 1.3) / 6 = 1.15. An instant without an airmass enters with NoAirmass in its place.
double BlockAirmassOf(std::optional<double> start, std::optional<double> mid,
                      std::optional<double> end)
{
    return (start.value_or(NoAirmass) + 4 * mid.value_or(NoAirmass) + end.value_or(NoAirmass)) / 6;
}

PlanScore ScoreOf(const Plan& plan)
{
    PlanScore score;
    score.Pinned = plan.PinnedByPriority;
    score.Counts = plan.ScheduledByPriority;
    score.Flips = plan.Flips;
    score.AirmassSum = plan.AirmassSum;
    return score;
}

// A strict order: equal scores are not better in either direction. Pinned blocks decide first,
// then the scheduled counts, so one more target of priority 1 outweighs more targets of lower
// priorities; flips and airmass matter only between equal counts.
bool Better(const PlanScore& a, const PlanScore& b)
{
    if (a.Pinned != b.Pinned) return a.Pinned > b.Pinned;  // lexicographic, priority 1 first
    if (a.Counts != b.Counts) return a.Counts > b.Counts;  // lexicographic, priority 1 first
    if (a.Flips != b.Flips) return a.Flips < b.Flips;
    return a.AirmassSum < b.AirmassSum;
}

bool Better(const Plan& a, const Plan& b)
{
    return Better(ScoreOf(a), ScoreOf(b));
}

// Looks first for one position that holds the whole block, trying Main before Reverse, and only
// then for a pair of positions with a flip between them. When neither is found, Pinned stays empty
// and Reason keeps its initial value.
EventPin PinEvent(const PlanTarget& target, double startJd, double endJd, bool allowFlip)
{
    EventPin pin;
    // Written as a negation so that a NaN time is turned away as well.
    if (!(startJd < endJd)) return pin;
    // The window of a position that holds the instant, if any.
    auto holding = [&](MountPosition position, double jd) -> const UsableWindow* {
        for (const UsableWindow& w : target.Windows(position))
            if (w.StartJd <= jd && jd <= w.EndJd) return &w;
        return nullptr;
    };
    for (const MountPosition position : {MountPosition::Main, MountPosition::Reverse}) {
        const UsableWindow* w = holding(position, startJd);
        if (w && endJd <= w->EndJd) {
            pin.Pinned = PinnedTime{startJd, endJd, std::nullopt, position};
            return pin;
        }
    }
    for (const MountPosition first : {MountPosition::Main, MountPosition::Reverse}) {
        const MountPosition second =
            first == MountPosition::Main ? MountPosition::Reverse : MountPosition::Main;
        const UsableWindow* a = holding(first, startJd);
        const UsableWindow* b = holding(second, endJd);
        // A second window reaching back to the start could hold the block without a flip, which is
        // the case of the loop above. If the first window ends before the second begins, no
        // position covers the gap between them; windows that just touch are accepted.
        if (!a || !b || b->StartJd <= startJd || a->EndJd < b->StartJd) continue;
        if (!allowFlip) {
            pin.Reason = UnscheduledReason::EventNeedsFlip;
            return pin;
        }
        // The middle of the stretch inside the block where both positions reach it, as the
        // event finder tells the observer when to flip: room on both sides for a late start.
        const double flip = 0.5 * (std::fmax(b->StartJd, startJd) + std::fmin(a->EndJd, endJd));
        // Take a first window from 0.0 to 0.6, a second from 0.4 to 1.0 and a block from 0.3 to
        // 0.7: both positions reach it from 0.4 to 0.6, and the flip falls at 0.5.
        pin.Pinned = PinnedTime{startJd, endJd, flip, first};
        return pin;
    }
    return pin;
}

// The model is built here just to count. Targets that cannot be placed even alone do not count
// towards the limit, so a long list with few usable targets can still be planned exactly.
Plan PlanNight(const PlanInput& input)
{
    const detail::PlanModel model(input);
    std::size_t schedulable = 0;
    for (std::size_t i = 0; i < model.Size(); ++i)
        if (model.Schedulable(i)) ++schedulable;
    return schedulable <= MaxExactTargets ? PlanExact(input) : PlanHeuristic(input);
}

namespace detail {

// Prepares what the planners ask for repeatedly: durations in days, ranks, directions, and each
// target's windows per position, cut to the span that is planned. EarliestStart is called from
// here, so a target's duration and windows must be in place before its schedulable flag is worked
// out.
PlanModel::PlanModel(const PlanInput& input) : input_(input)
{
    const PlanParameters& parameters = input.Parameters;
    // The plan may begin within the night; whatever of a window lies before that moment is cut
    // off.
    const double spanStart = std::max(input.PlanStartJd, input.NightStartJd);
    const double spanEnd = input.NightEndJd;
    overheadDays_ = parameters.OverheadMinutes / MinutesPerDay;
    flipDays_ = parameters.FlipMinutes / MinutesPerDay;
    slewDaysPerDeg_ = 1.0 / parameters.SlewDegPerS / SecondsPerMinute / MinutesPerDay;
    // The first block pays the overhead but no slew, so it cannot start at the very beginning of
    // the span.
    firstStart_ = spanStart + overheadDays_;

    const std::size_t n = input.Targets.size();
    duration_.resize(n);
    priority_.resize(n);
    rank_.resize(n);
    flipsInside_.assign(n, 0);
    windows_.resize(n);
    direction_.resize(n);
    schedulable_.assign(n, false);
    gridAirmass_.resize(n);
    for (std::size_t i = 0; i < n; ++i) {
        const PlanTarget& target = input.Targets[i];
        duration_[i] = target.DurationMinutes / MinutesPerDay;
        priority_[i] = std::clamp(target.Priority, 1, PriorityCount);
        // Lower ranks come first. A pinned target of priority 2 has rank 2 and an unpinned one 2 +
        // PriorityCount, so pinned targets of the lowest priority still rank ahead of unpinned
        // ones of priority 1.
        rank_[i] = priority_[i] + (target.Pinned ? 0 : PriorityCount);
        direction_[i] = Direction(target.RaJ2000, target.DecJ2000);
        // A pinned block's one window is the block itself, in each position it may start in;
        // its end is the start plus the length, so that the block fits it exactly.
        std::array<std::vector<UsableWindow>, 2> pinnedWindows;
        if (target.Pinned) {
            const PinnedTime& pin = *target.Pinned;
            duration_[i] = pin.EndJd - pin.StartJd;
            const UsableWindow block{pin.StartJd, pin.StartJd + duration_[i]};
            flipsInside_[i] = pin.FlipJd.has_value() ? 1 : 0;
            anyFlipsInside_ = anyFlipsInside_ || pin.FlipJd.has_value();
            for (int p = 0; p < 2; ++p) {
                // A block with a flip inside can start only in the first position its pin names.
                // Without one, each position with a window around the whole block will do,
                // whatever FirstPosition says.
                const bool starts = flipsInside_[i]
                                        ? PositionAt(p) == pin.FirstPosition
                                        : std::any_of(target.Windows(PositionAt(p)).begin(),
                                                      target.Windows(PositionAt(p)).end(),
                                                      [&](const UsableWindow& w) {
                                                          return w.StartJd <= pin.StartJd
                                                                 && pin.EndJd <= w.EndJd;
                                                      });
                if (starts) pinnedWindows[p].push_back(block);
            }
        }
        for (int p = 0; p < 2; ++p) {
            std::vector<UsableWindow>& clipped = windows_[i][p];
            for (const UsableWindow& window :
                 target.Pinned ? pinnedWindows[p] : target.Windows(PositionAt(p))) {
                // If the span cuts into a pinned block, its window becomes shorter than the block,
                // which then fits nowhere; a pinned block is not shifted to make room.
                const UsableWindow w{std::max(window.StartJd, spanStart),
                                     std::min(window.EndJd, spanEnd)};
                if (w.StartJd < w.EndJd) clipped.push_back(w);  // false for NaN too
            }
            // EarliestStart returns the first window that fits, which is the earliest only because
            // the windows ascend.
            std::sort(clipped.begin(), clipped.end(),
                      [](const UsableWindow& a, const UsableWindow& b) {
                          return a.StartJd < b.StartJd;
                      });
            // Schedulable means that the block fits on its own, right after the first overhead, in
            // at least one position. It says nothing about the other targets.
            if (EarliestStart(i, p, firstStart_) != NoStart) schedulable_[i] = true;
        }
    }
}

// With a duration of 0.02, windows from 0.10 to 0.11 and from 0.15 to 0.20, and `earliest` at
// 0.05, the first window is too short and the result is 0.15.
double PlanModel::EarliestStart(std::size_t target, int position, double earliest) const
{
    const double duration = duration_[target];
    // Refuses a duration of zero, a negative one and NaN alike.
    if (!(duration > 0)) return NoStart;
    for (const UsableWindow& window : windows_[target][position]) {
        if (window.EndJd < earliest) continue;
        const double start = std::max(earliest, window.StartJd);
        if (start + duration <= window.EndJd) return start;
    }
    return NoStart;
}

// The counterpart of EarliestStart: the largest start not after `latest` with which the block
// still ends inside a window. `latest` may be infinite, and then the windows alone decide.
double PlanModel::LatestStart(std::size_t target, int position, double latest) const
{
    const double duration = duration_[target];
    if (!(duration > 0)) return NoStart;
    double best = NoStart;
    for (const UsableWindow& window : windows_[target][position]) {
        double start = std::min(latest, window.EndJd - duration);
        // The block must end inside the window also after rounding.
        while (start + duration > window.EndJd) start = std::nextafter(start, -1.0);
        // A window exactly as long as the block (a pinned one) starts the block at its start,
        // whatever the rounding of its end less the length.
        if (start < window.StartJd && window.StartJd <= latest
            && window.StartJd + duration <= window.EndJd)
            start = window.StartJd;
        // The first test drops windows shorter than the block. The second works from the outset
        // because NoStart compares below real start times, as the maximum in Deadline also
        // requires.
        if (start >= window.StartJd && start > best) best = start;
    }
    return best;
}

// The end of the last window, without regard to the duration; NoStart when the position has no
// windows.
double PlanModel::Deadline(std::size_t target, int position) const
{
    double deadline = NoStart;
    for (const UsableWindow& window : windows_[target][position])
        deadline = std::max(deadline, window.EndJd);
    return deadline;
}

// Looks at the clipped windows, so a target usable only outside the planned span counts as having
// none.
bool PlanModel::HasWindow(std::size_t target) const
{
    return !windows_[target][0].empty() || !windows_[target][1].empty();
}

// The flip is left to FlipBetween instead of comparing the two positions here, since a block that
// flips inside is left in another position than it was started in.
double PlanModel::TransitionMinutesOf(const Step& from, const Step& to) const
{
    return TransitionFromSeparation(Separation(direction_[from.Target], direction_[to.Target]),
                                    FlipBetween(from, to), input_.Parameters);
}

double PlanModel::TransitionDays(const Step& from, const Step& to) const
{
    return TransitionMinutesOf(from, to) / MinutesPerDay;
}

// Places each block as early as the one before it allows. An earlier end cannot delay the next
// block, so a failure means that this order with these positions has no timing at all. After a
// failure `starts` is filled only in part.
bool PlanModel::Time(const std::vector<Step>& steps, std::vector<double>& starts) const
{
    starts.resize(steps.size());
    double earliest = firstStart_;
    for (std::size_t k = 0; k < steps.size(); ++k) {
        if (k > 0)
            earliest = starts[k - 1] + duration_[steps[k - 1].Target]
                       + TransitionDays(steps[k - 1], steps[k]);
        starts[k] = EarliestStart(steps[k].Target, steps[k].Position, earliest);
        if (starts[k] == NoStart) return false;
    }
    return true;
}

// Sums over many sequences ask for the same starts again, so values on the grid are stored per
// target. This const method writes to that store, so one model must not be used by two threads at
// once.
double PlanModel::BlockAirmass(std::size_t target, double startJd) const
{
    // Starts on the one-minute grid repeat across sequences: they are kept.
    const double j = std::round((startJd - firstStart_) / PlaceStepDays);
    // Doubles near today's Julian dates lie about 4.7e-10 days apart, so this tolerance amounts to
    // equality: a start merely close to a grid point does not get the grid point's value.
    const bool onGrid = j >= 0 && j < 2 * MinutesPerDay
                        && std::abs(startJd - (firstStart_ + j * PlaceStepDays)) < 1e-12;
    double* kept = nullptr;
    if (onGrid) {
        std::vector<double>& row = gridAirmass_[target];
        const std::size_t index = static_cast<std::size_t>(j);
        // Rows grow on demand, and -1 marks an entry not yet computed, as no airmass is negative.
        if (row.size() <= index) row.resize(index + 1, -1.0);
        kept = &row[index];
        if (*kept >= 0) return *kept;
    }
    const PlanTarget& t = input_.Targets[target];
    auto airmassAt = [&](double jd) {
        return planning::Airmass(planning::TargetAltitude(t.Night, jd, input_.Latitude));
    };
    const double duration = duration_[target];
    const double value = BlockAirmassOf(airmassAt(startJd), airmassAt(startJd + duration / 2),
                                        airmassAt(startJd + duration));
    if (kept) *kept = value;
    return value;
}

// Returns the airmass sum of the sequence, or -1 when it cannot be timed; callers test for a
// negative value. With the Best placement blocks may wait for a lower airmass, otherwise they
// start as early as they can.
double PlanModel::Place(const std::vector<Step>& steps, std::vector<double>& starts) const
{
    if (input_.Parameters.Placement == PlanPlacement::Best)
        return PlaceOnGrid(steps, PlaceStepDays, starts);
    if (!Time(steps, starts)) return -1;
    double sum = 0;
    for (std::size_t k = 0; k < steps.size(); ++k) sum += BlockAirmass(steps[k].Target, starts[k]);
    return sum;
}

// Slack of the chain programme's comparisons, in days (about 86 microseconds).
constexpr double ChainSlackDays = 1e-9;

// Chooses the starts with the least airmass sum by dynamic programming. Each step gets candidate
// starts between its earliest and latest possible time: grid points, window edges and the two
// limits. Going forward, each candidate stores its best sum and the predecessor that gave it;
// going back from the best last candidate then yields the chain. A smaller `stepDays` refines the
// result at the price of more candidates.
double PlanModel::PlaceOnGrid(const std::vector<Step>& steps, double stepDays,
                              std::vector<double>& starts) const
{
    std::vector<double> earliest;
    if (!Time(steps, earliest)) return -1;
    const std::size_t n = steps.size();
    starts.assign(n, 0);
    if (n == 0) return 0;
    // The latest starts, from the last step back.
    std::vector<double> latest(n);
    // Each step must leave room for its own duration and the transition before the next step's
    // latest start. The last step has no such bound. The maximum with the earliest start keeps
    // rounding from turning the range around.
    for (std::size_t k = n; k-- > 0;) {
        double bound = std::numeric_limits<double>::infinity();
        if (k + 1 < n)
            bound = latest[k + 1] - TransitionDays(steps[k], steps[k + 1]) - duration_[steps[k].Target];
        latest[k] = std::max(LatestStart(steps[k].Target, steps[k].Position, bound), earliest[k]);
    }
    // Each step's candidate starts with their best sums and the previous step's start taken.
    struct Candidate {
        double Start, Sum;
        std::uint32_t From;
    };
    std::vector<std::vector<Candidate>> candidates(n);
    std::vector<double> points;
    for (std::size_t k = 0; k < n; ++k) {
        const std::size_t target = steps[k].Target;
        const double duration = duration_[target];
        const double lo = earliest[k], hi = latest[k];
        points.clear();
        points.push_back(lo);
        points.push_back(hi);
        // Window edges seldom fall on the grid, and the best start may be just there: the first or
        // the last start that a window permits.
        for (const UsableWindow& w : windows_[target][steps[k].Position]) {
            if (w.StartJd > lo && w.StartJd < hi) points.push_back(w.StartJd);
            const double last = LatestStart(target, steps[k].Position, w.EndJd - duration);
            if (last > lo && last < hi) points.push_back(last);
        }
        // The limits themselves are already among the points, so the grid adds what lies strictly
        // between them. With `lo` 3.4 and `hi` 6.2 steps after the first start, j runs over 4, 5
        // and 6.
        for (double j = std::ceil((lo - firstStart_) / stepDays);; ++j) {
            const double t = firstStart_ + j * stepDays;
            if (t >= hi) break;
            if (t > lo) points.push_back(t);
        }
        // The ascending order is what the scan over the previous step's candidates relies on.
        std::sort(points.begin(), points.end());
        points.erase(std::unique(points.begin(), points.end()), points.end());
        std::vector<Candidate>& here = candidates[k];
        const std::vector<UsableWindow>& windows = windows_[target][steps[k].Position];
        // The range from `lo` to `hi` may span a gap between windows, so each point is checked
        // against the windows themselves.
        for (const double t : points) {
            bool inside = false;
            for (const UsableWindow& w : windows)
                if (t >= w.StartJd && t + duration <= w.EndJd) inside = true;
            if (inside) here.push_back({t, 0, 0});
        }
        if (k == 0) {
            for (Candidate& c : here) c.Sum = BlockAirmass(target, c.Start);
            continue;
        }
        // Both lists ascend: the starts a candidate may follow are a growing prefix.
        const std::vector<Candidate>& before = candidates[k - 1];
        const double duration0 = duration_[steps[k - 1].Target];
        const double transition = TransitionDays(steps[k - 1], steps[k]);
        // `next` only moves forward, so the previous list is passed once for all candidates of
        // this step. bestSum is the least sum among the predecessors passed so far; on a tie the
        // earlier start stays.
        std::size_t next = 0;
        double bestSum = std::numeric_limits<double>::infinity();
        std::uint32_t bestFrom = 0;
        std::vector<Candidate> kept;
        for (const Candidate& c : here) {
            // The sum as Time() forms it, and a hair of slack (under 0.1 ms): a chain built
            // back from the latest starts must not fail on the rounding of its own sums.
            for (; next < before.size()
                   && before[next].Start + duration0 + transition <= c.Start + ChainSlackDays;
                 ++next)
                if (before[next].Sum < bestSum) {
                    bestSum = before[next].Sum;
                    bestFrom = static_cast<std::uint32_t>(next);
                }
            // No predecessor ends early enough for this start. A later candidate may still find
            // one.
            if (bestSum == std::numeric_limits<double>::infinity()) continue;
            kept.push_back({c.Start, bestSum + BlockAirmass(target, c.Start), bestFrom});
        }
        // The list is replaced by the kept candidates before the next step reads it, so that the
        // From indices stored there match it in the walk back.
        here = std::move(kept);
        if (here.empty()) {  // cannot happen: the earliest chain is always there
            starts = earliest;
            double sum = 0;
            for (std::size_t i = 0; i < n; ++i) sum += BlockAirmass(steps[i].Target, earliest[i]);
            return sum;
        }
    }
    std::size_t best = 0;
    const std::vector<Candidate>& lastStep = candidates[n - 1];
    for (std::size_t i = 1; i < lastStep.size(); ++i)
        if (lastStep[i].Sum < lastStep[best].Sum) best = i;
    const double sum = lastStep[best].Sum;
    // Here `best` is an index into step k's candidates; the From read there is the index into
    // those of step k - 1. At step 0 it is unused.
    for (std::size_t k = n; k-- > 0;) {
        starts[k] = candidates[k][best].Start;
        best = candidates[k][best].From;
    }
    return sum;
}

// Without flips inside blocks, comparing neighbouring positions is enough. Otherwise a block may
// count twice, once for the flip on the way to it and once for its own.
int FlipsOf(const PlanModel& model, const std::vector<Step>& steps)
{
    int flips = 0;
    if (!model.AnyFlipsInside()) {
        for (std::size_t k = 1; k < steps.size(); ++k)
            if (steps[k].Position != steps[k - 1].Position) ++flips;
        return flips;
    }
    for (std::size_t k = 0; k < steps.size(); ++k) {
        if (k > 0 && model.FlipBetween(steps[k - 1], steps[k])) ++flips;
        if (model.FlipsInside(steps[k].Target)) ++flips;
    }
    return flips;
}

// Gives each rank a bit field just wide enough for its number of targets, the best rank in the
// highest bits, so that comparing two keys as integers compares the counts lexicographically. With
// three targets of rank 1 and one of rank 2, rank 2 takes one bit and rank 1 the two above it: two
// and one give 2 * 2 + 1 = 5, three and none give 6. Ranks must lie in 1 to RankCount, and the
// widths together must fit into 64 bits.
RankKeys::RankKeys(const std::vector<int>& ranks)
{
    std::array<int, RankCount + 1> count{};
    for (const int rank : ranks) ++count[rank];
    int shift = 0;
    for (int rank = RankCount; rank >= 1; --rank) {
        int width = 0;
        while ((count[rank] >> width) != 0) ++width;
        shift_[rank] = shift;
        // An unused rank has no width; its unit and mask of zero keep it out of the key.
        unit_[rank] = width > 0 ? std::uint64_t{1} << shift : 0;
        mask_[rank] = width > 0 ? (std::uint64_t{1} << width) - 1 : 0;
        shift += width;
    }
}

// A pinned block counts in both Pinned and Counts, as FinishPlan also counts it.
PlanScore PlanModel::ScoreOf(const std::vector<Step>& steps, double airmassSum) const
{
    PlanScore score;
    for (const Step& step : steps) {
        ++score.Counts[priority_[step.Target] - 1];
        if (Pinned(step.Target)) ++score.Pinned[priority_[step.Target] - 1];
    }
    score.Flips = FlipsOf(*this, steps);
    score.AirmassSum = airmassSum;
    return score;
}

// Local search from a given sequence: it tries one change at a time, keeps it if the score
// improves, and goes over the blocks again until a pass brings nothing or the budget is spent. The
// changes are other positions, spares put in place of blocks, moves and swaps; none alters the
// number of blocks. `steps` and `starts` are updated together.
void Polish(const PlanModel& model, std::vector<Step>& steps, std::vector<double>& starts,
            long budget, const std::vector<std::size_t>& spares)
{
    std::vector<bool> inSequence(model.Size(), false);
    for (const Step& step : steps) inSequence[step.Target] = true;
    double sum = model.Place(steps, starts);
    // The sequence cannot be timed: the steps stay as they were, and `starts` holds nothing to
    // rely on.
    if (sum < 0) return;
    PlanScore score = model.ScoreOf(steps, sum);
    std::vector<Step> trial;
    std::vector<double> trialStarts, earliest;
    // Tries a changed sequence; keeps it when it is better.
    auto attempt = [&]() {
        // Each trial costs one unit, also when it is rejected by the tests right below.
        --budget;
        // Counting flips is cheap, so this comes before any timing.
        if (FlipsOf(model, trial) > score.Flips) return false;
        if (!model.Time(trial, earliest)) return false;
        const double trialSum = model.Place(trial, trialStarts);
        if (trialSum < 0) return false;
        const PlanScore trialScore = model.ScoreOf(trial, trialSum);
        // A change within rounding of the sum is no gain: it would only make the search cycle.
        if (!Better(trialScore, score) || (trialScore.Flips == score.Flips
                                           && trialScore.AirmassSum > score.AirmassSum - 1e-9))
            return false;
        steps = trial;
        starts = trialStarts;
        score = trialScore;
        return true;
    };
    const std::size_t n = steps.size();
    for (bool improved = true; improved && budget > 0;) {
        improved = false;
        for (std::size_t i = 0; i < n && budget > 0; ++i) {
            // Another position for block i.
            trial = steps;
            trial[i].Position = 1 - trial[i].Position;
            if (attempt()) improved = true;
            // The blocks i to j in the other position: the flips move, not only vanish.
            for (std::size_t j = i + 1; j < n && budget > 0; ++j) {
                // The trial is copied afresh for each change, because an accepted one has replaced
                // `steps` in the meantime.
                trial = steps;
                for (std::size_t k = i; k <= j; ++k) trial[k].Position = 1 - trial[k].Position;
                if (attempt()) improved = true;
            }
            // A spare of the same or a better priority in its place.
            for (const std::size_t spare : spares) {
                if (budget <= 0) break;
                // A lower rank is better. A spare that ranks behind the block would lower the
                // counts, and one already in the sequence would be scheduled twice.
                if (inSequence[spare] || model.Rank(spare) > model.Rank(steps[i].Target))
                    continue;
                for (int p = 0; p < 2; ++p) {
                    trial = steps;
                    const std::size_t replaced = trial[i].Target;
                    trial[i] = Step{spare, p};
                    if (attempt()) {
                        // The replaced target becomes available again if it is among the spares,
                        // while the new one is barred from a second place.
                        inSequence[replaced] = false;
                        inSequence[spare] = true;
                        improved = true;
                        break;
                    }
                }
            }
            // Block i moved to slot j, in either position.
            for (std::size_t j = 0; j < n && budget > 0; ++j) {
                if (j == i) continue;
                for (int p = 0; p < 2; ++p) {
                    trial = steps;
                    Step moved = trial[i];
                    moved.Position = p;
                    // After the removal, slot j counts in the shortened list, so the moved block
                    // ends up at index j of the result. From A B C with i = 0 and j = 2 this makes
                    // B C A.
                    trial.erase(trial.begin() + static_cast<std::ptrdiff_t>(i));
                    trial.insert(trial.begin() + static_cast<std::ptrdiff_t>(j), moved);
                    if (attempt()) improved = true;
                }
                // Swapping i with j is the same as j with i, so each pair is tried once. The
                // blocks take their positions along.
                if (j > i) {
                    trial = steps;
                    std::swap(trial[i], trial[j]);
                    if (attempt()) improved = true;
                }
            }
        }
    }
}

// Turns a timed sequence into the plan. `starts` must hold one time per step, as Place leaves it.
// The altitudes and airmasses are worked out anew from each start, and the totals for flips,
// airmass and priorities grow block by block.
Plan FinishPlan(const PlanModel& model, const std::vector<Step>& steps,
                const std::vector<double>& starts, const FitsWithHigher& fitsWithHigher)
{
    const PlanInput& input = model.Input();
    Plan plan;
    std::vector<bool> scheduled(model.Size(), false);
    for (std::size_t k = 0; k < steps.size(); ++k) {
        const Step& step = steps[k];
        const PlanTarget& target = input.Targets[step.Target];
        PlanBlock block;
        block.Target = step.Target;
        block.Position = PositionAt(step.Position);
        block.StartJd = starts[k];
        block.EndJd = starts[k] + model.Duration(step.Target);
        // There is nothing to slew from before the first block, so it shows the overhead alone, in
        // line with the model's first start.
        block.TransitionMinutes = k == 0 ? input.Parameters.OverheadMinutes
                                         : model.TransitionMinutesOf(steps[k - 1], step);
        block.Flip = k > 0 && model.FlipBetween(steps[k - 1], step);
        block.Pinned = model.Pinned(step.Target);
        block.EndPosition = PositionAt(model.ExitPosition(step));
        // Pinned may be read here because a flip inside comes only from a pin.
        if (model.FlipsInside(step.Target)) block.FlipJd = target.Pinned->FlipJd;
        block.StartAltitude = planning::TargetAltitude(target.Night, block.StartJd, input.Latitude);
        block.EndAltitude = planning::TargetAltitude(target.Night, block.EndJd, input.Latitude);
        const double mid = block.StartJd + model.Duration(step.Target) / 2;
        block.MidAltitude = planning::TargetAltitude(target.Night, mid, input.Latitude);
        block.StartAirmass = planning::Airmass(block.StartAltitude);
        block.MidAirmass = planning::Airmass(block.MidAltitude);
        block.EndAirmass = planning::Airmass(block.EndAltitude);
        // The same three instants and weights as in PlanModel::BlockAirmass, so the plan's sum
        // agrees with the one the search compared.
        block.BlockAirmass = BlockAirmassOf(block.StartAirmass, block.MidAirmass, block.EndAirmass);
        // A block can add two flips: the one on the way to it and the one inside it.
        plan.Flips += (block.Flip ? 1 : 0) + (block.FlipJd ? 1 : 0);
        if (block.Pinned) ++plan.PinnedByPriority[model.Priority(step.Target) - 1];
        plan.AirmassSum += block.BlockAirmass;
        ++plan.ScheduledByPriority[model.Priority(step.Target) - 1];
        scheduled[step.Target] = true;
        plan.Blocks.push_back(std::move(block));
    }
    for (std::size_t i = 0; i < model.Size(); ++i) {
        // Counts scheduled and unscheduled targets alike, so it must come before the skip.
        ++plan.ListedByPriority[model.Priority(i) - 1];
        if (scheduled[i]) continue;
        // The reasons are tried from the most specific on: a refusal given with the input, no
        // window in the span, windows too short, and then no room beside higher priorities.
        // fitsWithHigher is called just for targets that could be placed alone; if it says yes,
        // plain crowding remains as the reason.
        UnscheduledReason reason = UnscheduledReason::CrowdedOut;
        if (input.Targets[i].Refused)
            reason = *input.Targets[i].Refused;
        else if (!model.HasWindow(i))
            reason = UnscheduledReason::NeverUsable;
        else if (!model.Schedulable(i))
            reason = UnscheduledReason::WindowsTooShort;
        else if (!fitsWithHigher(i))
            reason = UnscheduledReason::CrowdedOutByHigherPriorities;
        plan.Unscheduled.push_back({i, reason});
    }
    return plan;
}

}  // namespace detail

}  // namespace scheduling
