/*
 * Runs the scheduler over the target list and reshapes its plan for display. PlanList() builds the
 * scheduler's input, plans the night and translates the result from the scheduler's own target
 * numbering to rows of the list. PlanEntries() and PlanLane() then take that saved plan and
 * produce one optional entry per row and the bars of the chart's lane. Both skip rows beyond the
 * list they are given, so a plan may be paired with a shorter list than it was made from.
 */
#include "ui/list_plan.h"

#include <algorithm>

#include "scheduling/plan_input.h"

namespace ui {

scheduling::PlanParameters PlanParametersOf(const TelescopeParameters& telescope)
{
    scheduling::PlanParameters parameters;
    parameters.FlipMinutes = telescope.FlipMinutes;
    parameters.SlewDegPerS = telescope.SlewDegPerS;
    parameters.OverheadMinutes = telescope.OverheadMinutes;
    parameters.DefaultDurationMinutes = telescope.DurationMinutes;
    return parameters;
}

SessionPlan PlanList(const ListPlanRequest& request)
{
    // Maps the scheduler's target numbers to list rows: if rows 0, 2 and 5 are accepted, the
    // scheduler's target 1 is row 2. Blocks and unscheduled targets both go through it.
    std::vector<std::size_t> accepted;
    scheduling::PlanInput input =
        scheduling::PlanInputFor(*request.Targets, request.TonightJd, request.Night,
                                 request.Tables, request.Parameters, &accepted, request.Limits);
    // A requested start can only delay the plan; one earlier than the input's own start has no
    // effect. The resulting start is what the saved plan records.
    if (request.StartJd) input.PlanStartJd = std::max(input.PlanStartJd, *request.StartJd);
    const scheduling::Plan plan = scheduling::PlanNight(input);

    SessionPlan saved;
    saved.PlanStartJd = input.PlanStartJd;
    for (const scheduling::PlanBlock& block : plan.Blocks)
        saved.Blocks.push_back(
            {accepted[block.Target], block.Position, block.StartJd, block.EndJd});
    for (const scheduling::UnscheduledTarget& out : plan.Unscheduled)
        saved.Unscheduled.push_back(
            {accepted[out.Target], scheduling::ReasonText(out.Reason)});
    // A row given again is planned once: the repeat says so in its plan column.
    std::vector<bool> planned(request.Targets->size(), false);
    // Marks the rows handed to the scheduler, including those it found no place for, as these
    // already have their reason. A valid row left unmarked is a repeat; an invalid row gets no
    // entry at all.
    for (const std::size_t index : accepted) planned[index] = true;
    for (std::size_t i = 0; i < planned.size(); ++i)
        if (!planned[i] && (*request.Targets)[i].Entry.TargetValid)
            saved.Unscheduled.push_back({i, scheduling::RepeatReason});
    return saved;
}

// Goes by TargetValid alone, so a valid row that PlanList() reports as a repeat is counted too.
std::size_t AcceptedCount(const std::vector<planning::PreparedTarget>& targets)
{
    return static_cast<std::size_t>(
        std::count_if(targets.begin(), targets.end(), [](const planning::PreparedTarget& t) {
            return t.Entry.TargetValid;
        }));
}

std::vector<std::optional<planning::TargetPlanEntry>> PlanEntries(const SessionPlan& plan,
                                                                  std::size_t listSize)
{
    std::vector<std::optional<planning::TargetPlanEntry>> entries(listSize);
    for (std::size_t k = 0; k < plan.Blocks.size(); ++k) {
        const SessionBlock& block = plan.Blocks[k];
        if (block.Target >= listSize) continue;
        planning::TargetPlanEntry& entry = entries[block.Target].emplace();
        // Numbered by place in the whole plan, so skipped blocks leave gaps: for rows 4, 9 and 2
        // in a list of five, the orders are 1 and 3.
        entry.Order = static_cast<int>(k + 1);
        entry.StartJd = block.StartJd;
        entry.EndJd = block.EndJd;
        entry.Position = block.Position;
        // The first block has nothing before it and so no flip. The comparison uses the preceding
        // block of the plan, even one skipped above.
        entry.FlipBefore = k > 0 && plan.Blocks[k - 1].Position != block.Position;
    }
    // A row that has a block keeps it, and of several reasons for one row the first stays. The
    // zeros stand where a scheduled entry has its order and times; real orders start at 1.
    for (const SessionUnscheduled& out : plan.Unscheduled)
        if (out.Target < listSize && !entries[out.Target])
            entries[out.Target] = planning::TargetPlanEntry{0, 0, 0, {}, false, out.Reason};
    return entries;
}

std::vector<drawing::LaneBlock> PlanLane(const SessionPlan& plan,
                                         const std::vector<planning::PreparedTarget>& targets)
{
    std::vector<drawing::LaneBlock> lane;
    for (std::size_t k = 0; k < plan.Blocks.size(); ++k) {
        const SessionBlock& block = plan.Blocks[k];
        // After a skip, the lane's indexes no longer equal those of plan.Blocks.
        if (block.Target >= targets.size()) continue;
        lane.push_back({block.StartJd, block.EndJd, block.Position, targets[block.Target].Name,
                        k > 0 && plan.Blocks[k - 1].Position != block.Position});
    }
    return lane;
}

}  // namespace ui
