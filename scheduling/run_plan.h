// The observing run: the plan of a list over several consecutive evenings. Each evening gets a
// valid single-night plan from PlanNight; what the run adds is which targets each night is
// given and how long their blocks are, so that time wanted over the run (total_minutes) is
// carried over from night to night, split into blocks of at least min_block_minutes and at most
// max_per_night_minutes a night, and a target usable only tonight goes before one usable on
// every night of the run.
#pragma once

#include <array>
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "scheduling/plan.h"

namespace scheduling {

// The most evenings of a run.
inline constexpr int MaxRunNights = 31;

// What a target wants over the run, in minutes.
struct RunRequest {
    double TotalMinutes = 30;     // > 0: the target is complete when its blocks add up to this
    double MinBlockMinutes = 30;  // > 0: no block is shorter
    std::optional<double> MaxPerNightMinutes;  // the most in one night; none: no cap
    double DoneMinutes = 0;       // already observed (the night log's done and partial marks)
};

// A target's request from its columns: total_minutes defaults to its duration (one block),
// min_block_minutes to its duration (no split, but never more than the total), no cap a night.
RunRequest RequestOf(const struct planning::TargetColumns& columns, double durationMinutes);

// What a run is planned from. Every night's input holds the same targets in the same order
// (PlanInputFor of one list over each evening); Requests has one entry per target.
struct RunInput {
    std::vector<PlanInput> Nights;
    std::vector<RunRequest> Requests;
};

// One night of the run: the input PlanNight was given (the targets still wanted, each with the
// block length it may take tonight, a target wanted in more than one block tonight given again
// as a copy) and its plan. Source maps each target of Input to its index in the run's targets.
struct RunNight {
    PlanInput Input;
    std::vector<std::size_t> Source;
    scheduling::Plan Plan;
};

// A target over the run, in minutes.
struct RunTarget {
    int Priority = DefaultPriority;
    double RequestedMinutes = 0;
    double PlannedMinutes = 0;  // the blocks of the run's plans
    double DoneMinutes = 0;     // logged before the plan
    bool Complete = false;      // done and planned reach the requested minutes
};

// What runs are compared by, in this order: the completed targets per priority ([0] is
// priority 1), the observed minutes per priority (done and planned, at most the requested
// minutes of each target), the flips, the sum of the blocks' airmass.
struct RunScore {
    std::array<int, PriorityCount> Completed{};
    std::array<double, PriorityCount> Minutes{};
    int Flips = 0;
    double AirmassSum = 0;
};
bool Better(const RunScore& a, const RunScore& b);

struct RunPlan {
    std::vector<RunNight> Nights;
    std::vector<RunTarget> Targets;                        // one per target of the run
    std::array<int, PriorityCount> ListedByPriority{};     // the run's targets per priority
    RunScore Score;
    bool LookAhead = false;  // the look-ahead's run beat the night-by-night one
};

// Called with the share of the work done, 0 to 1, now and then while a run is planned.
using RunProgress = std::function<void(double share)>;

// Night by night with carry-over: each night planned alone, what it plans taken off what is
// still wanted. The run PlanRun is never worse than.
RunPlan PlanRunNightByNight(const RunInput& input);

// The run: the night-by-night run, then look-ahead. Each move keeps targets that are usable on
// later nights out of one night to make room for a target that is still short, and the nights
// from there on are planned again; a move is kept when the run's score improves before the
// airmass (completed targets, minutes or flips): a target is not moved to a later night for a
// lower airmass alone, which would leave tonight's time unused and bet it on tomorrow's
// weather. Runs of a few
// single-block targets over few nights (at most ExhaustiveRunAssignments ways to give each
// target one night) also try every such assignment. The number of nightly plans is bounded by
// the size of the run, so the time is too.
RunPlan PlanRun(const RunInput& input, const RunProgress& progress = {});

inline constexpr std::size_t ExhaustiveRunAssignments = 256;

}  // namespace scheduling
