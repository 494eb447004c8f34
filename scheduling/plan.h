// Tonight's plan: which targets of the list to observe, in what order, in which mount position
// and when. Data in, data out: the night's usable windows of every target and position and the
// transition rule are plain values; the exact search and the heuristic are two functions with
// one signature (PlanExact, PlanHeuristic), and PlanNight chooses between them.
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "mount/crossings.h"
#include "mount/limits.h"
#include "mount/observability.h"
#include "targets/target_list.h"

namespace scheduling {

using planning::MountPosition;

// The telescope's parameters of a plan.
// Where a block stands inside the room its neighbours leave: where the sum of the blocks'
// airmass is smallest, or as early as the transition allows (banking time at the night's end).
enum class PlanPlacement { Best, Earliest };

struct PlanParameters {
    double FlipMinutes = 5;              // minutes to change mount position, >= 0
    double SlewDegPerS = 1.0;            // slew rate in degrees per second, > 0
    double OverheadMinutes = 3;          // acquisition overhead before every block, >= 0
    double DefaultDurationMinutes = 30;  // duration of a target without its own, > 0
    PlanPlacement Placement = PlanPlacement::Best;
    // Whether a pinned event's block may hold a flip (`--allow-flip-in-event`): without it an
    // event that no one position reaches from start to end is refused.
    bool AllowFlipInEvent = false;
};

// The default priority of a target without its own: 1 (most important) to 9.
inline constexpr int DefaultPriority = 5;
inline constexpr int PriorityCount = 9;

// One usable stretch of the night for one position, as Julian dates (start < end).
struct UsableWindow {
    double StartJd = 0, EndJd = 0;
};

// Why an accepted target is not in the plan.
enum class UnscheduledReason {
    NeverUsable,       // no usable window after the plan's start
    WindowsTooShort,   // no usable window holds the overhead and its duration
    CrowdedOutByHigherPriorities,  // the plan's blocks of higher priority leave no room for it
    CrowdedOut,        // it would fit, but the plan preferred targets of its own or lower priority
    // Set by the plan's input (PlanTarget::Refused), never by the schedulers:
    OutsideFixedWindow,    // usable, but not between its not_before and not_after
    EventElementsRefused,  // its periodic elements cannot be used
    NoEventInNight,        // none of its events lies wholly inside the night
    EventNeedsFlip,        // its event is usable only with a flip inside the block
    EventNotUsable,        // its event's block is not usable, not even with a flip
};
// "never usable", "usable windows shorter than its duration", "crowded out by higher
// priorities", "crowded out", "nothing usable inside its fixed window", "its periodic elements
// are refused", "no event of it inside the night", "its event needs a flip inside the block",
// "its event's block is not usable".
const char* ReasonText(UnscheduledReason reason);

// A block pinned at its time: a periodic target's event, from its window's start to its end.
// The schedulers neither move it nor change its length.
struct PinnedTime {
    double StartJd = 0, EndJd = 0;
    // A flip inside the block (only with PlanParameters::AllowFlipInEvent): the block starts in
    // FirstPosition, the flip begins at FlipJd, and the block ends in the other position.
    std::optional<double> FlipJd = std::nullopt;
    MountPosition FirstPosition = MountPosition::Main;
};

// One accepted target of the list, as the scheduler reads it.
struct PlanTarget {
    std::string Name;
    std::size_t Line = 0;  // its line in the targets file (1-based), which tells apart two
                           // targets of one name; 0 when it comes from none
    double RaJ2000 = 0, DecJ2000 = 0;  // degrees, for the separations between targets
    planning::TargetNight Night;       // the track over the night, for altitudes and airmass
    double DurationMinutes = 30;       // > 0
    int Priority = DefaultPriority;    // 1 (most important) to 9
    std::vector<UsableWindow> Main, Reverse;  // usable windows per position, in time order
    // A pinned block: the target is observed then or not at all (DurationMinutes is its length).
    std::optional<PinnedTime> Pinned = std::nullopt;
    // Why the input already knows the target cannot be planned (its windows are then empty).
    std::optional<UnscheduledReason> Refused = std::nullopt;

    const std::vector<UsableWindow>& Windows(MountPosition position) const
    {
        return position == MountPosition::Main ? Main : Reverse;
    }
};

// What a plan is made from.
struct PlanInput {
    double NightStartJd = 0, NightEndJd = 0;  // the chosen night
    double PlanStartJd = 0;  // the plan's start: the night's start unless moved later
    double Latitude = 0;     // the site's latitude in degrees, for altitudes
    PlanParameters Parameters;
    std::vector<PlanTarget> Targets;  // in list order
};

// The windows of a position's intervals (the observability's, or the usable ones under limits).
std::vector<UsableWindow> WindowsOf(const planning::PositionReach& reach);

// A plan target from a list line's name, its J2000 coordinates (degrees), its track over the
// night, its columns (duration and priority, else the defaults) and each position's reach.
// ("struct": the list's TargetColumns() function hides the type's plain name where both are
// seen.)
PlanTarget MakePlanTarget(std::string name, double raJ2000, double decJ2000,
                          const planning::TargetNight& night,
                          const struct planning::TargetColumns& columns,
                          const planning::PositionReach& main,
                          const planning::PositionReach& reverse,
                          const PlanParameters& parameters);

// The transition from target `from` to target `to` in minutes: the overhead, the slew over
// their great-circle separation, and the flip when the positions differ.
double TransitionMinutes(const PlanTarget& from, MountPosition fromPosition,
                         const PlanTarget& to, MountPosition toPosition,
                         const PlanParameters& parameters);

// One observation: a target in one position from start to end (end - start = its duration).
struct PlanBlock {
    std::size_t Target = 0;  // index in PlanInput::Targets
    MountPosition Position = MountPosition::Main;
    double StartJd = 0, EndJd = 0;
    double TransitionMinutes = 0;  // before the block; the overhead alone before the first
    bool Flip = false;             // the position differs from the previous block's
    double StartAltitude = 0, MidAltitude = 0, EndAltitude = 0;  // degrees
    // At start, middle and end; none at or below the horizon.
    std::optional<double> StartAirmass, MidAirmass, EndAirmass;
    double BlockAirmass = 0;  // BlockAirmassOf its three airmasses
    bool Pinned = false;      // its target's pinned block, at the event's time
    // A flip inside the pinned block: when it begins, and the position after it (EndPosition is
    // Position when there is none). It counts in the plan's flips.
    std::optional<double> FlipJd = std::nullopt;
    MountPosition EndPosition = MountPosition::Main;
};

// The airmass a plan counts at an instant where the target is at or below the horizon: more
// than any real one (Kasten & Young give about 38 at the horizon).
inline constexpr double NoAirmass = 40;

// A block's airmass from its airmass at start, middle and end, Simpson's weights (1, 4, 1) / 6:
// the mean airmass over the block for a smooth track. A missing one counts as NoAirmass.
double BlockAirmassOf(std::optional<double> start, std::optional<double> mid,
                      std::optional<double> end);

struct UnscheduledTarget {
    std::size_t Target = 0;  // index in PlanInput::Targets
    UnscheduledReason Reason = UnscheduledReason::NeverUsable;
};

struct Plan {
    std::vector<PlanBlock> Blocks;               // in time order
    std::vector<UnscheduledTarget> Unscheduled;  // in list order
    int Flips = 0;
    double AirmassSum = 0;  // the blocks' BlockAirmass
    std::array<int, PriorityCount> ScheduledByPriority{};  // [0] is priority 1
    std::array<int, PriorityCount> ListedByPriority{};
    std::array<int, PriorityCount> PinnedByPriority{};  // the pinned blocks kept, [0] priority 1
    bool Exact = false;  // made by the exact search
};

// What plans are compared by, in this order: the pinned blocks kept per priority, the counts
// of all blocks per priority ([0] is priority 1), the flips, the sum of the blocks' airmass.
struct PlanScore {
    std::array<int, PriorityCount> Pinned{};
    std::array<int, PriorityCount> Counts{};
    int Flips = 0;
    double AirmassSum = 0;
};
PlanScore ScoreOf(const Plan& plan);

// Whether a is better than b: more pinned blocks of priority 1, then 2, ... 9; then more
// targets of priority 1, then 2, ... 9; then fewer flips;
// then a smaller sum of the blocks' airmass. Every search of the planner ranks by this.
bool Better(const PlanScore& a, const PlanScore& b);
bool Better(const Plan& a, const Plan& b);

// Where an event's block [startJd, endJd] stands among the target's usable windows: pinned in
// either position whose one window holds it whole; else, with `allowFlip`, pinned with a flip
// when one window of a position holds its start and one of the other holds its end and the
// two overlap (the flip at the middle of the part of their overlap inside the block, the
// instant the event finder gives). Otherwise no pin and the reason: EventNeedsFlip when a flip
// would have saved it, else EventNotUsable.
struct EventPin {
    std::optional<PinnedTime> Pinned = std::nullopt;
    UnscheduledReason Reason = UnscheduledReason::EventNotUsable;
};
EventPin PinEvent(const PlanTarget& target, double startJd, double endJd, bool allowFlip);

// Lists of at most this many schedulable targets get the exact search.
inline constexpr std::size_t MaxExactTargets = 16;

// The schedulers. Each returns a valid plan and gives every target not in it a reason; the
// same input gives the same plan.
// The exact search: the best count per priority of all valid plans, then the fewest flips;
// among those the order with the smallest airmass sum found by local search from every
// best chain of the subset search. Meant for up to MaxExactTargets schedulable targets; its
// work doubles with each one more.
Plan PlanExact(const PlanInput& input);
// Dispatch by priority, earliest start and earliest deadline, then local improvement, and on
// lists of up to 31 schedulable targets a bounded depth-first search for more targets per
// priority; never worse on the counts per priority than the dispatch alone. Any number of
// targets.
// With either scheduler the blocks' starts are placed by the parameters' PlanPlacement: for
// Best, the smallest airmass sum of the sequence over starts on a one-minute grid.
Plan PlanHeuristic(const PlanInput& input);
// The exact search for up to MaxExactTargets schedulable targets, the heuristic beyond.
Plan PlanNight(const PlanInput& input);

}  // namespace scheduling
