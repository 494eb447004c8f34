// Tonight's plan of the window's list: made from the same input as orvel_night --plan (the
// evening, the limits, the telescope parameters and the list), kept by list index as a session
// holds it, and turned into the table's plan cells and the night chart's lane.
#pragma once

#include <algorithm>
#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "drawing/night_chart.h"
#include "drawing/night_sheet.h"
#include "targets/batch.h"
#include "mount/limits.h"
#include "evening/night.h"
#include "mount/restrictions.h"
#include "targets/target_table.h"
#include "scheduling/plan.h"
#include "scheduling/night_log.h"
#include "scheduling/plan_report.h"
#include "scheduling/run_plan.h"
#include "platform/session.h"

namespace ui {

// What a plan of the list is made from, copied whole so that it can be made on another thread.
struct ListPlanRequest {
    std::shared_ptr<const std::vector<planning::PreparedTarget>> Targets;
    double TonightJd = 0;  // local midnight, for the place of date
    planning::NightInterval Night;
    planning::RestrictionTableSet Tables;
    planning::ObservingLimits Limits;
    scheduling::PlanParameters Parameters;
    // A start later than the night's ("from now"), JD; before the night's start it changes
    // nothing.
    std::optional<double> StartJd;
};

// The observing run of the list over several evenings from the request's (orvel_night --plan
// --nights N of the same list, evening, limits and parameters, with the night log counted).
struct ListRunRequest {
    ListPlanRequest First;     // the first evening, perhaps from a later start
    planning::SpinDate Evening;  // the first evening's date
    int Nights = 1;            // 1 to scheduling::MaxRunNights
    // The night log: the marks on the first evening or earlier whose name is a target of the
    // run count against the targets' total_minutes; others are left to other runs.
    scheduling::NightLog Log;
};

struct ListRun {
    std::vector<planning::SpinDate> Evenings;  // consecutive, from the first
    std::vector<SessionPlan> Plans;            // one per evening, by list index
    // Per row of the list: the run's minutes for an accepted target planned in the run.
    std::vector<std::optional<scheduling::RunTarget>> Targets;
    std::string Error;  // why there is no run: "no nautical night on the evening 2026-12-17"
    bool operator==(const ListRun& other) const
    {
        return Evenings.size() == other.Evenings.size() &&
               std::equal(Evenings.begin(), Evenings.end(), other.Evenings.begin(),
                          [](const planning::SpinDate& a, const planning::SpinDate& b) {
                              return a.Year == b.Year && a.Month == b.Month && a.Day == b.Day;
                          }) &&
               Plans == other.Plans && Error == other.Error;
    }
};

// Plans the run. Each evening's plan names a row planned twice that night twice; the rows of the
// run left out of an evening say why ("complete", "left to another evening").
ListRun PlanListRun(const ListRunRequest& request);

// The scheduler's parameters from the telescope's.
scheduling::PlanParameters PlanParametersOf(const TelescopeParameters& telescope);

// The plan of the list: its blocks and its accepted targets left out (with their reasons) by
// their index in the list.
SessionPlan PlanList(const ListPlanRequest& request);

// A plan of the list (made here or saved in a session) as the scheduler's plan of the request's
// input: the blocks' transitions, altitudes and airmasses computed for their times as the
// scheduler computes them, the accepted targets left out with their reasons in list order
// (rows planned once as repeats are no targets of the input, and are left out).
scheduling::PlanInput PlanInputOf(const ListPlanRequest& request,
                                  std::vector<std::size_t>* accepted = nullptr);
scheduling::Plan SchedulerPlanOf(const scheduling::PlanInput& input,
                                 const std::vector<std::size_t>& accepted,
                                 const SessionPlan& plan);

// The plan as orvel_night --plan-csv writes it for the same list, evening, limits and
// telescope parameters ("Export plan…"), local times from `local`.
std::string PlanCsvOf(const ListPlanRequest& request, const SessionPlan& plan,
                      const scheduling::UtcOffsets& local);

// The night sheet of a plan of the list: `chart` holds the night (its target is not drawn) and
// must outlive the sheet; `evening` is "2026-12-15". The list's refused lines are named with
// their reasons.
drawing::NightSheet SheetOf(const ListPlanRequest& request, const SessionPlan& plan,
                            const planning::NightChartData& chart,
                            const scheduling::UtcOffsets& local, const std::string& evening);

// What the night chart draws of the list over the window's own target: nothing, every row
// (the first MaxChartRows accepted rows in list order), or the planned rows alone.
enum class ChartList { None, EveryRow, PlannedRows };
inline constexpr std::size_t MaxChartRows = 500;

// The list's curves for the chart over the span from startJd to endJd of the night of
// tonightJd: each row's altitude at its place of date, the planned rows labelled with the
// number of their block and bold over it (`plan` may be none).
std::vector<drawing::OverlayCurve> ChartOverlayOf(
    const std::vector<planning::PreparedTarget>& targets, const SessionPlan* plan,
    ChartList shown, double tonightJd, const planning::NightInterval& night, double startJd,
    double endJd);

// Plans of lists with more accepted targets than this may take more than 100 ms (the usable
// intervals and the heuristic; BM_ListPlan: 5,000 targets 33 ms, 10,000 targets 88 ms of CPU
// on the development machine, the heuristic's share growing faster than the list): the window
// makes them on another thread and marks the plan shown out of date meanwhile.
inline constexpr std::size_t SlowPlanTargets = 5000;
std::size_t AcceptedCount(const std::vector<planning::PreparedTarget>& targets);

// The plan as the table's cells, one per listed target, with the priority and duration the
// plan took for each (its columns, else the defaults of `parameters`).
// A row planned more than once that night shows its first block.
std::vector<std::optional<planning::TargetPlanEntry>> PlanEntries(
    const SessionPlan& plan, const std::vector<planning::PreparedTarget>& targets,
    const scheduling::PlanParameters& parameters);

// The plan's blocks as the chart's lane, named from the list.
std::vector<drawing::LaneBlock> PlanLane(const SessionPlan& plan,
                                         const std::vector<planning::PreparedTarget>& targets);

}  // namespace ui
