/*
 * Plans a target list for one night or a run of evenings, and turns the saved plans into CSV, a
 * night sheet, chart curves, list columns and a lane of blocks. Two numberings meet here: the
 * scheduler counts the targets of its own input, while a SessionPlan names rows of the list. The
 * accepted vector, filled when the input is built, holds the list row of each input target and
 * leads from one to the other. PlanList and PlanListRun translate towards rows; SchedulerPlanOf
 * goes back, for which the input is built again from the same request.
 */
#include "platform/list_plan.h"

#include "events/periodic_event.h"

#include <algorithm>
#include <cstdint>

#include "astro/horizon.h"
#include "astro/place_of_date.h"
#include "mount/night_chart.h"
#include "mount/observability.h"
#include "targets/night_target.h"
#include "scheduling/plan_input.h"
#include "scheduling/run_input.h"

namespace ui {

namespace {

constexpr double MinutesPerDay = 1440.0;

}  // namespace

// The telescope's duration becomes the default one, used for targets whose own duration column is
// empty.
scheduling::PlanParameters PlanParametersOf(const TelescopeParameters& telescope)
{
    scheduling::PlanParameters parameters;
    parameters.FlipMinutes = telescope.FlipMinutes;
    parameters.SlewDegPerS = telescope.SlewDegPerS;
    parameters.OverheadMinutes = telescope.OverheadMinutes;
    parameters.DefaultDurationMinutes = telescope.DurationMinutes;
    parameters.Placement = telescope.Placement;
    return parameters;
}

scheduling::PlanInput PlanInputOf(const ListPlanRequest& request,
                                  std::vector<std::size_t>* accepted)
{
    scheduling::PlanInput input =
        scheduling::PlanInputFor(*request.Targets, request.TonightJd, request.Night,
                                 request.Tables, request.Parameters, accepted, request.Limits);
    // A requested start can only delay the plan: one earlier than the start the input already has
    // changes nothing.
    if (request.StartJd) input.PlanStartJd = std::max(input.PlanStartJd, *request.StartJd);
    return input;
}

scheduling::Plan SchedulerPlanOf(const scheduling::PlanInput& input,
                                 const std::vector<std::size_t>& accepted,
                                 const SessionPlan& plan)
{
    // The input's index of each list row it holds.
    constexpr std::size_t NotInInput = static_cast<std::size_t>(-1);
    std::vector<std::size_t> inputIndex;
    for (std::size_t i = 0; i < accepted.size(); ++i) {
        // This inverts accepted, with NotInInput in the gaps: accepted {0, 2} gives {0,
        // NotInInput, 1}, so row 2 is input target 1 and row 1 has none.
        if (accepted[i] >= inputIndex.size()) inputIndex.resize(accepted[i] + 1, NotInInput);
        inputIndex[accepted[i]] = i;
    }
    const auto indexOf = [&](std::size_t row) {
        return row < inputIndex.size() ? inputIndex[row] : NotInInput;
    };
    scheduling::Plan out;
    std::vector<bool> listed(input.Targets.size(), false);
    const scheduling::PlanBlock* previous = nullptr;
    for (const SessionBlock& saved : plan.Blocks) {
        const std::size_t target = indexOf(saved.Target);
        // A block whose row is no longer in the input is left out, and the next block's transition
        // is then measured from the last one kept.
        if (target == NotInInput) continue;
        const scheduling::PlanTarget& t = input.Targets[target];
        scheduling::PlanBlock block;
        block.Target = target;
        block.Position = saved.Position;
        block.StartJd = saved.StartJd;
        block.EndJd = saved.EndJd;
        // A pinned target's block is its event's, with its flip inside if it has one.
        block.Pinned = t.Pinned.has_value();
        block.EndPosition = block.Position;
        // Saved blocks are built from a row, a side and two times, so the flip inside an event is
        // taken from the input again. Such a block ends on the side opposite to the one it started
        // on.
        if (t.Pinned && t.Pinned->FlipJd) {
            block.FlipJd = t.Pinned->FlipJd;
            block.EndPosition = block.Position == planning::MountPosition::Main
                                    ? planning::MountPosition::Reverse
                                    : planning::MountPosition::Main;
        }
        // The comparison uses the side where the previous block ended, not where it started: after
        // an event that went from Main to Reverse, a block on Reverse needs no flip before it.
        block.Flip = previous && previous->EndPosition != block.Position;
        // The first block has nothing to move from, so it is charged the overhead alone.
        block.TransitionMinutes =
            previous ? scheduling::TransitionMinutes(input.Targets[previous->Target],
                                                     previous->EndPosition, t, block.Position,
                                                     input.Parameters)
                     : input.Parameters.OverheadMinutes;
        // The middle as the scheduler takes it: the start plus half the target's duration.
        const double mid = block.StartJd + t.DurationMinutes / MinutesPerDay / 2;
        // Altitudes and airmasses are not in the saved plan either; they are worked out here from
        // the target's night data and the block's times.
        block.StartAltitude = planning::TargetAltitude(t.Night, block.StartJd, input.Latitude);
        block.MidAltitude = planning::TargetAltitude(t.Night, mid, input.Latitude);
        block.EndAltitude = planning::TargetAltitude(t.Night, block.EndJd, input.Latitude);
        block.StartAirmass = planning::Airmass(block.StartAltitude);
        block.MidAirmass = planning::Airmass(block.MidAltitude);
        block.EndAirmass = planning::Airmass(block.EndAltitude);
        block.BlockAirmass = scheduling::BlockAirmassOf(block.StartAirmass, block.MidAirmass,
                                                        block.EndAirmass);
        // A block can add two flips, one before it and one inside it.
        out.Flips += (block.Flip ? 1 : 0) + (block.FlipJd ? 1 : 0);
        out.AirmassSum += block.BlockAirmass;
        out.Blocks.push_back(block);
        // push_back may move the blocks in memory, so the pointer is taken anew after each one and
        // is not used across the next push_back.
        previous = &out.Blocks.back();
        listed[target] = true;
    }
    // The reasons as the window shows them, back to the scheduler's.
    constexpr scheduling::UnscheduledReason Reasons[] = {
        scheduling::UnscheduledReason::NeverUsable,
        scheduling::UnscheduledReason::WindowsTooShort,
        scheduling::UnscheduledReason::CrowdedOutByHigherPriorities,
        scheduling::UnscheduledReason::CrowdedOut,
        scheduling::UnscheduledReason::OutsideFixedWindow,
        scheduling::UnscheduledReason::EventElementsRefused,
        scheduling::UnscheduledReason::NoEventInNight,
        scheduling::UnscheduledReason::EventNeedsFlip,
        scheduling::UnscheduledReason::EventNotUsable,
    };
    for (const SessionUnscheduled& saved : plan.Unscheduled) {
        const std::size_t target = indexOf(saved.Target);
        // A target that already has a block, or already has a reason, is not listed again.
        if (target == NotInInput || listed[target]) continue;
        for (const scheduling::UnscheduledReason reason : Reasons)
            if (saved.Reason == scheduling::ReasonText(reason)) {
                // The saved reason is only a text, matched against the scheduler's wording. A text
                // that matches none, such as one written for the window alone, adds nothing to the
                // plan.
                out.Unscheduled.push_back({target, reason});
                listed[target] = true;
            }
    }
    std::sort(out.Unscheduled.begin(), out.Unscheduled.end(),
              [](const scheduling::UnscheduledTarget& a, const scheduling::UnscheduledTarget& b) {
                  return a.Target < b.Target;
              });
    return out;
}

std::string PlanCsvOf(const ListPlanRequest& request, const SessionPlan& plan,
                      const scheduling::UtcOffsets& local)
{
    std::vector<std::size_t> accepted;
    scheduling::PlanInput input = PlanInputOf(request, &accepted);
    // The saved plan's own start replaces the one worked out from the request, so that the input
    // agrees with the blocks it is written out with.
    input.PlanStartJd = plan.PlanStartJd;
    return scheduling::PlanCsv(input, SchedulerPlanOf(input, accepted, plan), local);
}

drawing::NightSheet SheetOf(const ListPlanRequest& request, const SessionPlan& plan,
                            const planning::NightChartData& chart,
                            const scheduling::UtcOffsets& local, const std::string& evening)
{
    std::vector<std::size_t> accepted;
    scheduling::PlanInput input = PlanInputOf(request, &accepted);
    input.PlanStartJd = plan.PlanStartJd;
    std::vector<std::string> refused;
    // Refused rows are not in the scheduler's input, so their names and reasons are gathered from
    // the list itself.
    if (request.Targets)
        for (const planning::PreparedTarget& target : *request.Targets)
            if (!target.Entry.TargetValid) refused.push_back(target.Name + ": " + target.Reason);
    return drawing::MakeNightSheet("La Silla, ORVEL", evening, input,
                                   SchedulerPlanOf(input, accepted, plan), chart, local, refused);
}

std::vector<drawing::OverlayCurve> ChartOverlayOf(
    const std::vector<planning::PreparedTarget>& targets, const SessionPlan* plan,
    ChartList shown, double tonightJd, const planning::NightInterval& night, double startJd,
    double endJd)
{
    std::vector<drawing::OverlayCurve> curves;
    // Written as a negation, the test also turns away a start or end that is not a number.
    if (shown == ChartList::None || !(endJd > startJd)) return curves;
    // Rows in list order, each once: every accepted row up to the cap, or the planned ones.
    std::vector<std::size_t> rows;
    // The cap counts accepted rows only; refused rows passed on the way do not use it up.
    if (shown == ChartList::EveryRow) {
        for (std::size_t i = 0; i < targets.size() && rows.size() < MaxChartRows; ++i)
            if (targets[i].Entry.TargetValid) rows.push_back(i);
    } else if (plan) {
        for (const SessionBlock& block : plan->Blocks)
            if (block.Target < targets.size() && targets[block.Target].Entry.TargetValid)
                rows.push_back(block.Target);
        // Blocks come in plan order and a row may have more than one, and unique removes only
        // neighbours, so the rows are sorted first.
        std::sort(rows.begin(), rows.end());
        rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    }
    const astro::FrameOfDate frame = astro::FrameOfDateAt(tonightJd);
    // Maps a list row to its curve, with SIZE_MAX for a row that has none. With rows 1 and 4
    // drawn, entry 1 is 0 and entry 4 is 1.
    std::vector<std::size_t> curveOfRow(targets.size(), SIZE_MAX);
    for (const std::size_t row : rows) {
        curveOfRow[row] = curves.size();
        const planning::TargetNight targetNight = planning::TargetNightFor(
            targets[row].Entry, frame, night, astro::SiteLongitudeWest);
        curves.push_back(
            {"", planning::TargetCurve(targetNight, startJd, endJd, astro::SiteLatitude), {}});
    }
    if (plan)
        for (std::size_t k = 0; k < plan->Blocks.size(); ++k) {
            const SessionBlock& block = plan->Blocks[k];
            // Blocks of rows that got no curve, such as those beyond the cap, are passed over, but
            // they still count in the numbering.
            if (block.Target >= curveOfRow.size() || curveOfRow[block.Target] == SIZE_MAX)
                continue;
            drawing::OverlayCurve& curve = curves[curveOfRow[block.Target]];
            // The label is the place of the row's first block in the plan, counted from 1; later
            // blocks of the row are added to the curve without changing it.
            if (curve.Label.empty()) curve.Label = std::to_string(k + 1);
            curve.Blocks.push_back({block.StartJd, block.EndJd, block.Position});
        }
    return curves;
}

SessionPlan PlanList(const ListPlanRequest& request)
{
    std::vector<std::size_t> accepted;
    // This call also fills accepted, which every translation to list rows below depends on.
    const scheduling::PlanInput input = PlanInputOf(request, &accepted);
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
    // What remains unmarked is either refused or a repeat; TargetValid tells them apart, and only
    // repeats get an entry.
    for (const std::size_t index : accepted) planned[index] = true;
    for (std::size_t i = 0; i < planned.size(); ++i)
        if (!planned[i] && (*request.Targets)[i].Entry.TargetValid)
            saved.Unscheduled.push_back({i, scheduling::RepeatReason});
    return saved;
}

ListRun PlanListRun(const ListRunRequest& request)
{
    ListRun out;
    const ListPlanRequest& first = request.First;
    std::vector<std::size_t> accepted;
    // accepted must be filled before the run's input is made, since that takes both. firstInput is
    // moved into the run and is not to be read afterwards.
    scheduling::PlanInput firstInput = PlanInputOf(first, &accepted);
    planning::TonightDates dates;
    dates.TonightJd = first.TonightJd;
    dates.EveningYear = request.Evening.Year;
    dates.EveningMonth = request.Evening.Month;
    dates.EveningDay = request.Evening.Day;
    scheduling::ListRunInput run = scheduling::ListRunInputFor(
        *first.Targets, dates, std::move(firstInput), accepted,
        std::clamp(request.Nights, 1, scheduling::MaxRunNights), first.Tables, first.Parameters,
        first.Limits);
    // On an error the result carries the message alone, without evenings or plans.
    if (!run.Error.empty()) {
        out.Error = run.Error;
        return out;
    }
    // The marks this run counts: on its first evening or before, of its targets.
    scheduling::NightLog counted;
    // Packs a date into one number that keeps the order of dates, as a month fits below 16 and a
    // day below 64.
    const auto key = [](int y, int m, int d) { return (y * 16 + m) * 64 + d; };
    const int firstKey = key(request.Evening.Year, request.Evening.Month, request.Evening.Day);
    for (const scheduling::LogMark& mark : request.Log.Marks)
        if (key(mark.Year, mark.Month, mark.Day) <= firstKey &&
            std::find(run.Labels.Names.begin(), run.Labels.Names.end(), mark.Name) !=
                run.Labels.Names.end())
            counted.Marks.push_back(mark);
    // The log is counted into the run's input before PlanRun reads it. Of several errors only the
    // first is reported.
    if (const std::vector<std::string> errors = scheduling::CountLogInto(run, counted, "the log");
        !errors.empty()) {
        out.Error = errors.front();
        return out;
    }
    const scheduling::RunPlan plan = scheduling::PlanRun(run.Input);

    out.Evenings = run.Evenings;
    // One entry per list row: rows that were not accepted keep a default value, so the result can
    // be indexed by row.
    out.Targets.resize(first.Targets->size());
    for (std::size_t i = 0; i < plan.Targets.size() && i < accepted.size(); ++i)
        out.Targets[accepted[i]] = plan.Targets[i];
    for (const scheduling::RunNight& night : plan.Nights) {
        SessionPlan& saved = out.Plans.emplace_back();
        saved.PlanStartJd = night.Input.PlanStartJd;
        // Marks the rows this evening's plan already mentions, so that each gets either blocks or
        // a single reason.
        std::vector<bool> named(first.Targets->size(), false);
        for (const scheduling::PlanBlock& block : night.Plan.Blocks) {
            // Two steps lead to the list: Source gives the run's target for the night's one, and
            // accepted gives that target's row. If Source[0] is 2 and accepted[2] is 5, the
            // night's target 0 is list row 5.
            const std::size_t row = accepted[night.Source[block.Target]];
            saved.Blocks.push_back({row, block.Position, block.StartJd, block.EndJd});
            named[row] = true;
        }
        for (const scheduling::UnscheduledTarget& left : night.Plan.Unscheduled) {
            const std::size_t row = accepted[night.Source[left.Target]];
            if (named[row]) continue;
            saved.Unscheduled.push_back({row, scheduling::ReasonText(left.Reason)});
            named[row] = true;
        }
        // Targets that the night's plan does not mention at all still get an entry, worded by
        // whether the run's plan has them complete.
        for (std::size_t i = 0; i < plan.Targets.size() && i < accepted.size(); ++i)
            if (!named[accepted[i]])
                saved.Unscheduled.push_back(
                    {accepted[i], plan.Targets[i].Complete ? "complete" : "left to another evening"});
        // The reasons were added in two passes, so they are put back in list order; no row occurs
        // twice, which leaves no ties.
        std::sort(saved.Unscheduled.begin(), saved.Unscheduled.end(),
                  [](const SessionUnscheduled& a, const SessionUnscheduled& b) {
                      return a.Target < b.Target;
                  });
    }
    return out;
}

// Repeated rows are counted too, so this can be more than the number of targets the scheduler is
// given.
std::size_t AcceptedCount(const std::vector<planning::PreparedTarget>& targets)
{
    return static_cast<std::size_t>(
        std::count_if(targets.begin(), targets.end(), [](const planning::PreparedTarget& t) {
            return t.Entry.TargetValid;
        }));
}

std::vector<std::optional<planning::TargetPlanEntry>> PlanEntries(
    const SessionPlan& plan, const std::vector<planning::PreparedTarget>& targets,
    const scheduling::PlanParameters& parameters)
{
    const std::size_t listSize = targets.size();
    std::vector<std::optional<planning::TargetPlanEntry>> entries(listSize);
    // Gives the priority and duration that apply to a row, with the defaults where its columns are
    // empty. It indexes the list directly, so callers check the row first.
    const auto taken = [&](planning::TargetPlanEntry& entry, std::size_t target) {
        const auto& columns = targets[target].Columns;
        entry.Priority = columns.Priority.value_or(scheduling::DefaultPriority);
        entry.DurationMinutes =
            columns.DurationMinutes.value_or(parameters.DefaultDurationMinutes);
    };
    for (std::size_t k = 0; k < plan.Blocks.size(); ++k) {
        const SessionBlock& block = plan.Blocks[k];
        // The first block of a row decides its entry; later ones are ignored, as are rows outside
        // the list.
        if (block.Target >= listSize || entries[block.Target]) continue;
        planning::TargetPlanEntry& entry = entries[block.Target].emplace();
        entry.Order = static_cast<int>(k + 1);
        entry.StartJd = block.StartJd;
        entry.EndJd = block.EndJd;
        entry.Position = block.Position;
        entry.FlipBefore = k > 0 && plan.Blocks[k - 1].Position != block.Position;
        taken(entry, block.Target);
    }
    // Runs after the blocks, so a row with a block keeps it even if a reason is saved as well.
    // Rows found in neither stay empty.
    for (const SessionUnscheduled& out : plan.Unscheduled)
        if (out.Target < listSize && !entries[out.Target]) {
            planning::TargetPlanEntry& entry = entries[out.Target].emplace();
            entry.Reason = out.Reason;
            taken(entry, out.Target);
        }
    return entries;
}

std::vector<drawing::LaneBlock> PlanLane(const SessionPlan& plan,
                                         const std::vector<planning::PreparedTarget>& targets)
{
    std::vector<drawing::LaneBlock> lane;
    for (std::size_t k = 0; k < plan.Blocks.size(); ++k) {
        const SessionBlock& block = plan.Blocks[k];
        // The block's name and columns are read from the list, so a row beyond its end cannot be
        // drawn.
        if (block.Target >= targets.size()) continue;
        // A periodic target's block in a plan is its event's, pinned at its time.
        lane.push_back({block.StartJd, block.EndJd, block.Position, targets[block.Target].Name,
                        k > 0 && plan.Blocks[k - 1].Position != block.Position,
                        events::HasPeriodicEvent(targets[block.Target].Columns), std::nullopt,
                        block.Position});
    }
    return lane;
}

}  // namespace ui
