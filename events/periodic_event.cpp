// The periodic event's windows: σ(n), the BJD_TDB mid-time carried to UT, and the cycles of an
// interval found by bisection on the cycle number.
#include "events/periodic_event.h"

#include <algorithm>
#include <cmath>

#include "astro/barycentric.h"

namespace events {

PeriodicEvent EventOf(const planning::TargetColumns& columns)
{
    PeriodicEvent event;
    event.Epoch = columns.Epoch;
    event.Period = columns.Period;
    event.EventMinutes = columns.EventMinutes.value_or(event.EventMinutes);
    event.BaselineMinutes = columns.BaselineMinutes.value_or(event.BaselineMinutes);
    event.EpochSigmaMinutes = columns.EpochSigmaMinutes.value_or(event.EpochSigmaMinutes);
    event.PeriodSigmaMinutes = columns.PeriodSigmaMinutes.value_or(event.PeriodSigmaMinutes);
    return event;
}

namespace {

constexpr double MinutesPerDay = 1440.0;

// The UT of a mid-time differs from its BJD_TDB by TT - UT (about a minute today, within a few
// minutes over the planner's years) plus the light-time (at most 8.5 minutes either way). The
// search for candidate cycles uses one offset for the whole interval; the change of the offset
// across it stays well within this margin, and each candidate is then checked exactly.
constexpr double SearchMarginDays = 0.03;

// Half the window in days, without its position.
double HalfWidthDays(const PeriodicEvent& event, std::int64_t cycle)
{
    return (event.EventMinutes / 2 + event.BaselineMinutes + SigmaMinutes(event, cycle)) /
           MinutesPerDay;
}

bool MinutesInRange(double minutes)
{
    return std::isfinite(minutes) && minutes >= 0 && minutes <= MaxMinutes;
}

}  // namespace

std::vector<std::string> Refusals(const PeriodicEvent& event)
{
    std::vector<std::string> reasons;
    if (!event.Epoch)
        reasons.push_back("epoch is missing");
    else if (!std::isfinite(*event.Epoch) || *event.Epoch < FirstEpoch ||
             *event.Epoch >= LastEpoch)
        reasons.push_back("epoch must be a BJD_TDB from 1801 to 2099 (2378861.5 to 2488069.5)");
    if (!event.Period)
        reasons.push_back("period is missing");
    else if (!std::isfinite(*event.Period) || *event.Period < MinPeriodDays)
        reasons.push_back("period must be at least one minute (0.000694 days) and finite");
    const struct {
        const char* name;
        double value;
    } minutes[] = {{"event_minutes", event.EventMinutes},
                   {"baseline_minutes", event.BaselineMinutes},
                   {"epoch_sigma_minutes", event.EpochSigmaMinutes},
                   {"period_sigma_minutes", event.PeriodSigmaMinutes}};
    for (const auto& m : minutes)
        if (!MinutesInRange(m.value))
            reasons.push_back(std::string(m.name) + " must be between 0 and 1440 minutes");
    if (event.Period && std::isfinite(*event.Period) && *event.Period >= MinPeriodDays &&
        MinutesInRange(event.PeriodSigmaMinutes) &&
        event.PeriodSigmaMinutes >= *event.Period * MinutesPerDay)
        reasons.push_back("period_sigma_minutes must be smaller than the period");
    return reasons;
}

double SigmaMinutes(const PeriodicEvent& event, std::int64_t cycle)
{
    return std::hypot(event.EpochSigmaMinutes,
                      static_cast<double>(cycle) * event.PeriodSigmaMinutes);
}

std::optional<EventWindow> WindowOfCycle(const PeriodicEvent& event, std::int64_t cycle,
                                         double raJ2000, double decJ2000)
{
    if (!Refusals(event).empty())
        return std::nullopt;
    const double bjd = *event.Epoch + static_cast<double>(cycle) * *event.Period;
    const double mid = astro::BjdTdbToUtJd(bjd, raJ2000, decJ2000);
    if (!std::isfinite(mid))
        return std::nullopt;
    EventWindow window;
    window.Cycle = cycle;
    window.Mid = mid;
    window.SigmaMinutes = SigmaMinutes(event, cycle);
    const double half = HalfWidthDays(event, cycle);
    window.Start = mid - half;
    window.End = mid + half;
    return window;
}

WindowsInInterval WindowsOverlapping(const PeriodicEvent& event, double from, double to,
                                     double raJ2000, double decJ2000)
{
    WindowsInInterval result;
    if (!Refusals(event).empty() || !std::isfinite(from) || !std::isfinite(to) || !(from < to))
        return result;
    // The interval in BJD_TDB, roughly: the offset at a point of it inside the conversions'
    // years (none such: no cycle's mid-time can be converted there either).
    const double probe = std::clamp(from, astro::BarycentricFirstJd, astro::BarycentricLastJd);
    const double offset = astro::UtJdToBjdTdb(probe, raJ2000, decJ2000) - probe;
    if (!std::isfinite(offset))
        return result;
    const double epoch = *event.Epoch, period = *event.Period;
    const double fromBjd = from + offset - SearchMarginDays, toBjd = to + offset + SearchMarginDays;

    // Both ends of a window advance with the cycle (by the period less at most the period's
    // uncertainty, which the elements keep below the period), so the overlapping cycles are one
    // run: the first whose end passes `from` up to the last whose start is before `to`. The
    // cycles considered are those with mid-times in the conversions' years.
    const auto cycleAt = [&](double jd, double rounding) {
        return static_cast<std::int64_t>(rounding + (jd - epoch) / period);
    };
    const std::int64_t lowest = cycleAt(astro::BarycentricFirstJd, -1.0);
    const std::int64_t highest = cycleAt(astro::BarycentricLastJd, 1.0);
    const auto endBjd = [&](std::int64_t n) {
        return epoch + static_cast<double>(n) * period + HalfWidthDays(event, n);
    };
    // The first cycle in [lowest, highest + 1] whose end passes fromBjd.
    std::int64_t lo = lowest, hi = highest + 1;
    while (lo < hi) {
        const std::int64_t mid = lo + (hi - lo) / 2;
        if (endBjd(mid) > fromBjd)
            hi = mid;
        else
            lo = mid + 1;
    }
    for (std::int64_t n = lo; n <= highest; ++n) {
        const double startBjd =
            epoch + static_cast<double>(n) * period - HalfWidthDays(event, n);
        if (startBjd >= toBjd)
            break;
        const std::optional<EventWindow> window = WindowOfCycle(event, n, raJ2000, decJ2000);
        if (!window || !(window->Start < to && window->End > from))
            continue;
        if (static_cast<int>(result.Windows.size()) == MaxWindowsPerInterval) {
            result.Truncated = true;
            break;
        }
        result.Windows.push_back(*window);
    }
    return result;
}

}  // namespace events
