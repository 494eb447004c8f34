/*
 * Turns prepared targets and a night into the planner's input. PlanInputFor works out the usable
 * time of the night once, then takes each valid, unrepeated target through observability and
 * usability to windows for the main and reverse positions. ApplyFixedTimes then narrows those
 * windows, pins the target to an event, or refuses it with a reason. A refused target stays in the
 * input, without windows. NightInstantAt stands apart and maps a UT time of day to an instant
 * around the night.
 */
#include "scheduling/plan_input.h"

#include <cmath>
#include <limits>
#include <optional>
#include <map>
#include <string>
#include <tuple>

#include "astro/horizon.h"
#include "events/periodic_event.h"
#include "evening/night.h"
#include "targets/night_target.h"
#include "mount/observability.h"

namespace scheduling {

namespace {

constexpr double SecondsPerDay = 86400;

// "line 7: M 42 repeats line 3 (the same name and coordinates); planned once".
std::string RepeatText(const planning::PreparedTarget& target, std::size_t firstLine)
{
    std::string text;
    if (target.LineNumber > 0) text += "line " + std::to_string(target.LineNumber) + ": ";
    text += target.Name + " repeats ";
    text += firstLine > 0 ? "line " + std::to_string(firstLine) : std::string("an earlier line");
    return text + " (the same name and coordinates); planned once";
}

// The windows' parts inside [from, to].
std::vector<UsableWindow> Clipped(const std::vector<UsableWindow>& windows, double from, double to)
{
    std::vector<UsableWindow> clipped;
    for (const UsableWindow& w : windows) {
        const UsableWindow part{std::max(w.StartJd, from), std::min(w.EndJd, to)};
        // Without overlap the part comes out reversed: [0.2, 0.4] clipped to [0.5, 0.9] gives
        // start 0.5 and end 0.4. The strict test drops it, and also a part of zero length.
        if (part.StartJd < part.EndJd) clipped.push_back(part);
    }
    return clipped;
}

void Refuse(PlanTarget& target, UnscheduledReason reason)
{
    target.Refused = reason;
    target.Main.clear();
    target.Reverse.clear();
}

}  // namespace

// Changes the target in place. Clipping comes first, so PinEvent is handed the windows already cut
// to the fixed times.
void ApplyFixedTimes(PlanTarget& target, const planning::TargetColumns& columns,
                     double nightStartJd, double nightEndJd, bool allowFlipInEvent)
{
    if (columns.NotBeforeJd || columns.NotAfterJd) {
        // A target that had no windows to begin with is not refused as OutsideFixedWindow; that
        // reason is kept for windows the clipping itself removed.
        const bool hadWindows = !target.Main.empty() || !target.Reverse.empty();
        // A missing bound becomes infinite, so a target with only one of the two is clipped on
        // that side alone.
        const double from = columns.NotBeforeJd.value_or(-std::numeric_limits<double>::infinity());
        const double to = columns.NotAfterJd.value_or(std::numeric_limits<double>::infinity());
        target.Main = Clipped(target.Main, from, to);
        target.Reverse = Clipped(target.Reverse, from, to);
        if (hadWindows && target.Main.empty() && target.Reverse.empty()) {
            Refuse(target, UnscheduledReason::OutsideFixedWindow);
            return;
        }
    }
    if (!events::HasPeriodicEvent(columns)) return;
    const events::PeriodicEvent event = events::EventOf(columns);
    if (!events::Refusals(event).empty()) {
        Refuse(target, UnscheduledReason::EventElementsRefused);
        return;
    }
    const events::WindowsInInterval windows = events::WindowsOverlapping(
        event, nightStartJd, nightEndJd, target.RaJ2000, target.DecJ2000);
    // The first event one position reaches whole; until one is found, the first with a flip.
    std::optional<PinnedTime> chosen;
    std::optional<UnscheduledReason> firstRefusal;
    for (const events::EventWindow& window : windows.Windows) {
        // An event cut by either end of the night is passed over without a reason; if no event
        // gets past this test, the refusal is NoEventInNight.
        if (window.Start < nightStartJd || window.End > nightEndJd) continue;
        const EventPin pin = PinEvent(target, window.Start, window.End, allowFlipInEvent);
        if (!pin.Pinned) {
            if (!firstRefusal) firstRefusal = pin.Reason;
            continue;
        }
        if (!pin.Pinned->FlipJd) {
            chosen = pin.Pinned;
            break;
        }
        // Keeps the first event with a flip as a fallback while the search goes on. If the first
        // needs a flip and the second does not, the second wins; if both need one, the first
        // stays.
        if (!chosen) chosen = pin.Pinned;
    }
    if (chosen) {
        target.Pinned = chosen;
        // The pinned span replaces the duration set before: 0.125 day becomes 180 minutes.
        target.DurationMinutes = (chosen->EndJd - chosen->StartJd) * 1440.0;
        return;
    }
    Refuse(target, firstRefusal.value_or(UnscheduledReason::NoEventInNight));
}

// Both output pointers may be null. Indices are appended to `accepted` in step with input.Targets,
// so entry k names the source of target k only if the vector was empty at the call.
PlanInput PlanInputFor(const std::vector<planning::PreparedTarget>& targets, double tonightJd,
                       const planning::NightInterval& night,
                       const planning::RestrictionTableSet& tables,
                       const PlanParameters& parameters, std::vector<std::size_t>* accepted,
                       const planning::ObservingLimits& limits, std::vector<std::string>* repeats)
{
    // The part of the usable time every target shares; the Moon only when a limit asks for it.
    bool moonNeeded = limits.MinMoonDistance.has_value();
    for (const planning::PreparedTarget& target : targets)
        moonNeeded = moonNeeded || target.Columns.MoonDistance.has_value();
    const planning::UsableNight usableNight =
        planning::ComputeUsableNight(tonightJd, night, limits.Night, astro::SiteLongitudeWest,
                                     astro::SiteLatitude, moonNeeded);
    PlanInput input;
    input.NightStartJd = night.NightStartJd;
    input.NightEndJd = night.NightEndJd;
    input.PlanStartJd = night.NightStartJd;
    input.Latitude = astro::SiteLatitude;
    input.Parameters = parameters;
    // The accepted targets by place and name, with their lines.
    std::map<std::tuple<double, double, std::string>, std::size_t> seen;
    for (std::size_t i = 0; i < targets.size(); ++i) {
        const planning::PreparedTarget& target = targets[i];
        if (!target.Entry.TargetValid) continue;
        const auto [same, fresh] = seen.try_emplace(
            std::make_tuple(target.Entry.TargetRa, target.Entry.TargetDec, target.Name),
            target.LineNumber);
        if (!fresh) {
            if (repeats) repeats->push_back(RepeatText(target, same->second));
            continue;
        }
        const planning::TargetNight targetNight = planning::TargetNightFor(
            target.Entry, tonightJd, night, astro::SiteLongitudeWest);
        const planning::Observability reach =
            planning::ComputeObservability(tables, targetNight, astro::SiteLatitude);
        const planning::Usability usable = planning::ComputeUsability(
            tables, reach, targetNight, planning::LimitsFor(limits, target.Columns), usableNight,
            astro::SiteLatitude);
        input.Targets.push_back(MakePlanTarget(
            target.Name, target.Entry.TargetRa, target.Entry.TargetDec, targetNight,
            target.Columns, usable.Main, usable.Reverse, parameters));
        input.Targets.back().Line = target.LineNumber;
        // Has to follow MakePlanTarget, since it clips the windows and may replace the duration
        // stored there.
        ApplyFixedTimes(input.Targets.back(), target.Columns, night.NightStartJd,
                        night.NightEndJd, parameters.AllowFlipInEvent);
        if (accepted) accepted->push_back(i);
    }
    return input;
}

// Picks the instant with this UT time of day closest to the middle of the night; it can fall
// outside the night.
double NightInstantAt(const planning::NightInterval& night, int utSeconds)
{
    const double middle = night.NightStartJd + (night.NightEndJd - night.NightStartJd) / 2;
    // With the middle at 23h UT and utSeconds 3600, the raw offset is -22/24 day; the next line
    // adds a whole day, giving 2/24, two hours after the middle.
    double offset = utSeconds / SecondsPerDay - planning::UtHoursOfJd(middle) / 24;
    offset -= std::floor(offset + 0.5);  // [-0.5, 0.5) of a day
    return middle + offset;
}

}  // namespace scheduling
