#include "scheduling/plan.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "scheduling/plan_internal.h"

namespace scheduling {

namespace {

constexpr double DegreesPerRadian = 57.295779513082320876798;
constexpr double SecondsPerMinute = 60.0;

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
    return std::atan2(std::sqrt(cx * cx + cy * cy + cz * cz), dot) * DegreesPerRadian;
}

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
    }
    return "crowded out";
}

bool Better(const Plan& a, const Plan& b)
{
    if (a.ScheduledByPriority != b.ScheduledByPriority)
        return a.ScheduledByPriority > b.ScheduledByPriority;  // lexicographic, priority 1 first
    if (a.Flips != b.Flips) return a.Flips < b.Flips;
    return a.AirmassSum < b.AirmassSum;
}

Plan PlanNight(const PlanInput& input)
{
    const detail::PlanModel model(input);
    std::size_t schedulable = 0;
    for (std::size_t i = 0; i < model.Size(); ++i)
        if (model.Schedulable(i)) ++schedulable;
    return schedulable <= MaxExactTargets ? PlanExact(input) : PlanHeuristic(input);
}

namespace detail {

PlanModel::PlanModel(const PlanInput& input) : input_(input)
{
    const PlanParameters& parameters = input.Parameters;
    const double spanStart = std::max(input.PlanStartJd, input.NightStartJd);
    const double spanEnd = input.NightEndJd;
    overheadDays_ = parameters.OverheadMinutes / MinutesPerDay;
    flipDays_ = parameters.FlipMinutes / MinutesPerDay;
    slewDaysPerDeg_ = 1.0 / parameters.SlewDegPerS / SecondsPerMinute / MinutesPerDay;
    firstStart_ = spanStart + overheadDays_;

    const std::size_t n = input.Targets.size();
    duration_.resize(n);
    priority_.resize(n);
    windows_.resize(n);
    direction_.resize(n);
    schedulable_.assign(n, false);
    for (std::size_t i = 0; i < n; ++i) {
        const PlanTarget& target = input.Targets[i];
        duration_[i] = target.DurationMinutes / MinutesPerDay;
        priority_[i] = std::clamp(target.Priority, 1, PriorityCount);
        direction_[i] = Direction(target.RaJ2000, target.DecJ2000);
        for (int p = 0; p < 2; ++p) {
            std::vector<UsableWindow>& clipped = windows_[i][p];
            for (const UsableWindow& window : target.Windows(PositionAt(p))) {
                const UsableWindow w{std::max(window.StartJd, spanStart),
                                     std::min(window.EndJd, spanEnd)};
                if (w.StartJd < w.EndJd) clipped.push_back(w);  // false for NaN too
            }
            std::sort(clipped.begin(), clipped.end(),
                      [](const UsableWindow& a, const UsableWindow& b) {
                          return a.StartJd < b.StartJd;
                      });
            if (EarliestStart(i, p, firstStart_) != NoStart) schedulable_[i] = true;
        }
    }
}

double PlanModel::EarliestStart(std::size_t target, int position, double earliest) const
{
    const double duration = duration_[target];
    if (!(duration > 0)) return NoStart;
    for (const UsableWindow& window : windows_[target][position]) {
        if (window.EndJd < earliest) continue;
        const double start = std::max(earliest, window.StartJd);
        if (start + duration <= window.EndJd) return start;
    }
    return NoStart;
}

double PlanModel::Deadline(std::size_t target, int position) const
{
    double deadline = NoStart;
    for (const UsableWindow& window : windows_[target][position])
        deadline = std::max(deadline, window.EndJd);
    return deadline;
}

bool PlanModel::HasWindow(std::size_t target) const
{
    return !windows_[target][0].empty() || !windows_[target][1].empty();
}

double PlanModel::TransitionMinutesOf(const Step& from, const Step& to) const
{
    return TransitionFromSeparation(Separation(direction_[from.Target], direction_[to.Target]),
                                    from.Position != to.Position, input_.Parameters);
}

double PlanModel::TransitionDays(const Step& from, const Step& to) const
{
    return TransitionMinutesOf(from, to) / MinutesPerDay;
}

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

double MidAirmass(const PlanModel& model, std::size_t target, double startJd)
{
    const PlanTarget& t = model.Input().Targets[target];
    const double mid = startJd + model.Duration(target) / 2;
    const std::optional<double> airmass =
        planning::Airmass(planning::TargetAltitude(t.Night, mid, model.Input().Latitude));
    return airmass.value_or(NoAirmass);
}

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
        block.TransitionMinutes = k == 0 ? input.Parameters.OverheadMinutes
                                         : model.TransitionMinutesOf(steps[k - 1], step);
        block.Flip = k > 0 && steps[k - 1].Position != step.Position;
        block.StartAltitude = planning::TargetAltitude(target.Night, block.StartJd, input.Latitude);
        block.EndAltitude = planning::TargetAltitude(target.Night, block.EndJd, input.Latitude);
        const double mid = block.StartJd + model.Duration(step.Target) / 2;
        block.MidAirmass =
            planning::Airmass(planning::TargetAltitude(target.Night, mid, input.Latitude));
        plan.Flips += block.Flip ? 1 : 0;
        plan.AirmassSum += block.MidAirmass.value_or(NoAirmass);
        ++plan.ScheduledByPriority[model.Priority(step.Target) - 1];
        scheduled[step.Target] = true;
        plan.Blocks.push_back(std::move(block));
    }
    for (std::size_t i = 0; i < model.Size(); ++i) {
        ++plan.ListedByPriority[model.Priority(i) - 1];
        if (scheduled[i]) continue;
        UnscheduledReason reason = UnscheduledReason::CrowdedOut;
        if (!model.HasWindow(i))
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
