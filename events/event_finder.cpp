#include "events/event_finder.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <utility>

#include "astro/barycentric.h"
#include "astro/horizon.h"
#include "astro/moon.h"
#include "events/periodic_event.h"
#include "season/parallel.h"
#include "targets/night_target.h"
#include "targets/target_entry.h"

namespace events {

namespace {

using planning::MountPosition;
using planning::ReachInterval;
using planning::Usability;

std::string DateText(const planning::SpinDate& date)
{
    char text[32];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d", date.Year, date.Month, date.Day);
    return text;
}

// Both positions' usable intervals as one list of spans, in time order and merged where they
// overlap or touch: the instants at which the target can be observed in one position or the
// other.
std::vector<planning::JdSpan> UnionOf(const Usability& usable)
{
    std::vector<planning::JdSpan> spans;
    for (const planning::PositionReach* reach : {&usable.Main, &usable.Reverse})
        for (const ReachInterval& interval : reach->Intervals)
            spans.push_back({interval.Start.Jd, interval.End.Jd});
    std::sort(spans.begin(), spans.end(),
              [](const planning::JdSpan& a, const planning::JdSpan& b) {
                  return a.StartJd < b.StartJd;
              });
    std::vector<planning::JdSpan> merged;
    for (const planning::JdSpan& span : spans) {
        if (!merged.empty() && span.StartJd <= merged.back().EndJd)
            merged.back().EndJd = std::max(merged.back().EndJd, span.EndJd);
        else
            merged.push_back(span);
    }
    return merged;
}

// Days of [from, to] that the spans cover.
double CoveredDays(const std::vector<planning::JdSpan>& spans, double from, double to)
{
    double days = 0;
    for (const planning::JdSpan& span : spans) {
        const double a = std::max(from, span.StartJd), b = std::min(to, span.EndJd);
        if (b > a) days += b - a;
    }
    return days;
}

bool Covers(const std::vector<planning::JdSpan>& spans, double jd)
{
    for (const planning::JdSpan& span : spans)
        if (span.StartJd <= jd && jd <= span.EndJd) return true;
    return false;
}

// Whether the part [from, to] of the block is wholly usable; a part of no length is when its
// instant is.
bool PartUsable(const std::vector<planning::JdSpan>& spans, double from, double to)
{
    if (!(to > from)) return Covers(spans, from);
    return CoveredDays(spans, from, to) >= to - from;
}

const planning::PositionReach& ReachOf(const Usability& usable, MountPosition position)
{
    return position == MountPosition::Main ? usable.Main : usable.Reverse;
}

// The interval of `position` that holds `jd` (start <= jd < end, or jd == end == to when the
// block ends there) and reaches furthest; none when no interval holds it.
const ReachInterval* HoldingInterval(const Usability& usable, MountPosition position, double jd)
{
    const ReachInterval* best = nullptr;
    for (const ReachInterval& interval : ReachOf(usable, position).Intervals)
        if (interval.Start.Jd <= jd && jd < interval.End.Jd &&
            (!best || interval.End.Jd > best->End.Jd))
            best = &interval;
    return best;
}

MountPosition Other(MountPosition position)
{
    return position == MountPosition::Main ? MountPosition::Reverse : MountPosition::Main;
}

struct Judgement {
    EventStatus Status = EventStatus::None;
    std::optional<MountPosition> Position;
    std::optional<double> FlipJd;
    std::optional<planning::FlipWindow> Flip;
    double UsableFraction = 0;
    unsigned LostParts = 0;
};

// The block [start, end] against the night's usable intervals; eventStart, mid and eventEnd
// split it into its four parts.
Judgement JudgeBlock(const Usability& usable, double start, double end, double eventStart,
                     double mid, double eventEnd)
{
    Judgement judgement;
    const std::vector<planning::JdSpan> spans = UnionOf(usable);

    // One position holding the whole block.
    for (MountPosition position : {MountPosition::Main, MountPosition::Reverse})
        for (const ReachInterval& interval : ReachOf(usable, position).Intervals)
            if (interval.Start.Jd <= start && end <= interval.End.Jd) {
                judgement.Status = EventStatus::Full;
                judgement.Position = position;
                judgement.UsableFraction = 1;
                return judgement;
            }

    const std::pair<double, double> parts[] = {
        {start, eventStart}, {eventStart, mid}, {mid, eventEnd}, {eventEnd, end}};
    const unsigned bits[] = {BaselineBeforePart, IngressPart, EgressPart, BaselineAfterPart};
    for (int i = 0; i < 4; ++i)
        if (!PartUsable(spans, parts[i].first, parts[i].second)) judgement.LostParts |= bits[i];
    const double length = end - start;
    judgement.UsableFraction =
        length > 0 ? std::clamp(CoveredDays(spans, start, end) / length, 0.0, 1.0)
                   : (Covers(spans, start) ? 1.0 : 0.0);

    // Both positions holding it by turns: start in the position that holds the block's start
    // longest, change at the end of that interval to the other position's interval that holds
    // that instant, and so on. Each change lies where both positions reach the target and the
    // interval left ends first: a flip window of the night.
    if (judgement.LostParts == 0 && length > 0) {
        for (MountPosition first : {MountPosition::Main, MountPosition::Reverse}) {
            const ReachInterval* holding = HoldingInterval(usable, first, start);
            if (!holding) continue;
            const ReachInterval* other = HoldingInterval(usable, Other(first), start);
            if (other && other->End.Jd > holding->End.Jd) continue;  // the other starts longer
            MountPosition position = first;
            std::optional<double> flipJd;
            std::optional<planning::FlipWindow> flip;
            while (holding && holding->End.Jd < end) {
                const double change = holding->End.Jd;
                const ReachInterval* next = nullptr;
                for (const ReachInterval& interval : ReachOf(usable, Other(position)).Intervals)
                    if (interval.Start.Jd < change && change < interval.End.Jd &&
                        (!next || interval.End.Jd > next->End.Jd))
                        next = &interval;
                if (!next) {
                    holding = nullptr;
                    break;
                }
                if (!flipJd) {
                    const double from = std::max(next->Start.Jd, start);
                    flipJd = from + (change - from) / 2;
                    flip = planning::FlipWindow{position, Other(position), next->Start.Jd, change};
                }
                position = Other(position);
                holding = next;
            }
            if (holding && flipJd) {
                judgement.Status = EventStatus::FullWithFlip;
                judgement.Position = first;
                judgement.FlipJd = flipJd;
                judgement.Flip = flip;
                return judgement;
            }
        }
    }
    judgement.Status = judgement.UsableFraction > 0 ? EventStatus::Partial : EventStatus::None;
    return judgement;
}

// Whether the chosen night was found that evening.
bool IsNight(const planning::UsableNight& night)
{
    return night.StartJd > planning::NotSetLimit && night.EndJd > night.StartJd;
}

// How far the UT of a block may lie from its BJD_TDB less the offset at the range's start: the
// light-time swings by at most 17 minutes over a year (the Earth up to 1.017 au from the
// barycentre, either side), TT - UT by a leap second or two.
constexpr double OffsetMarginDays = 0.03;

// One target's events and warnings.
struct TargetEvents {
    std::vector<FoundEvent> Events;
    std::vector<std::string> Warnings;
};

TargetEvents FindTargetEvents(std::size_t index, const EventTarget& target,
                              const planning::RestrictionTableSet& tables,
                              const planning::ObservingLimits& globalLimits,
                              const std::vector<planning::SeasonEvening>& evenings,
                              const std::vector<planning::UsableNight>& nights, double from,
                              double to)
{
    TargetEvents found;
    if (!HasPeriodicEvent(target.Columns)) return found;
    const PeriodicEvent event = EventOf(target.Columns);
    const std::vector<std::string> refusals = Refusals(event);
    if (!refusals.empty()) {
        std::string warning = target.Name + ": ";
        for (std::size_t i = 0; i < refusals.size(); ++i)
            warning += (i ? "; " : "") + refusals[i];
        found.Warnings.push_back(warning);
        return found;
    }
    const planning::ObservingLimits limits = planning::LimitsFor(globalLimits, target.Columns);
    planning::TargetEntry entry;
    entry.TargetRa = target.RaJ2000;
    entry.TargetDec = target.DecJ2000;
    entry.TargetValid = true;

    // The night last worked out: a short period puts several events into one night.
    std::size_t cached = nights.size();
    planning::TargetNight targetNight;
    planning::Observability reach;
    Usability usable;

    const double eventDays = event.EventMinutes / 1440.0;
    const auto firstNightEndingAfter = [&](double jd) {
        return std::partition_point(
            nights.begin(), nights.end(),
            [&](const planning::UsableNight& n) { return !(n.EndJd > jd); });
    };
    // A block overlaps a night when start < night end and end > night start.
    const auto overlapsANight = [&](double start, double end) {
        for (auto night = firstNightEndingAfter(start);
             night != nights.end() && night->StartJd < end; ++night)
            if (IsNight(*night)) return true;
        return false;
    };

    // Only the cycles whose blocks may overlap a night are carried through the time scales, the
    // costly part: the BJD_TDB of a block less the offset at the range's start puts it within
    // OffsetMarginDays of its UT. The others, about half of them, are passed over.
    const double offset = astro::UtJdToBjdTdb(from, target.RaJ2000, target.DecJ2000) - from;
    if (!std::isfinite(offset)) return found;
    const double epoch = *event.Epoch, period = *event.Period;
    const auto halfDays = [&](std::int64_t n) {
        return (event.EventMinutes / 2 + event.BaselineMinutes + SigmaMinutes(event, n)) / 1440.0;
    };
    const auto cycleAt = [&](double jd, double rounding) {
        return static_cast<std::int64_t>(rounding + (jd - epoch) / period);
    };
    const std::int64_t lowest = cycleAt(astro::BarycentricFirstJd, -1.0);
    const std::int64_t highest = cycleAt(astro::BarycentricLastJd, 1.0);
    // Both ends of a block advance with the cycle (σ grows by less than the period a cycle), so
    // the candidates are one run: the first whose end may pass `from` up to the last whose
    // start may lie before `to`.
    std::int64_t lo = lowest, hi = highest + 1;
    while (lo < hi) {
        const std::int64_t mid = lo + (hi - lo) / 2;
        if (epoch + static_cast<double>(mid) * period + halfDays(mid) - offset +
                OffsetMarginDays > from)
            hi = mid;
        else
            lo = mid + 1;
    }
    int windows = 0;
    for (std::int64_t n = lo; n <= highest; ++n) {
        const double bjd = epoch + static_cast<double>(n) * period, half = halfDays(n);
        if (bjd - half - offset - OffsetMarginDays >= to) break;
        if (!overlapsANight(bjd - half - offset - OffsetMarginDays,
                            bjd + half - offset + OffsetMarginDays))
            continue;
        const std::optional<EventWindow> exact =
            WindowOfCycle(event, n, target.RaJ2000, target.DecJ2000);
        if (!exact || !overlapsANight(exact->Start, exact->End)) continue;
        if (windows == MaxWindowsPerInterval) {
            found.Warnings.push_back(target.Name + ": more than " +
                                     std::to_string(MaxWindowsPerInterval) +
                                     " events in the range; only the first " +
                                     std::to_string(MaxWindowsPerInterval) + " are listed");
            break;
        }
        ++windows;
        const EventWindow& window = *exact;
        // The nights the block overlaps: start < night end and end > night start.
        for (auto night = firstNightEndingAfter(window.Start);
             night != nights.end() && night->StartJd < window.End; ++night) {
            if (!IsNight(*night)) continue;
            const std::size_t i = static_cast<std::size_t>(night - nights.begin());
            const planning::SeasonEvening& evening = evenings[i];
            if (cached != i) {
                targetNight = planning::TargetNightFor(entry, evening.Frame, evening.Night,
                                                       astro::SiteLongitudeWest);
                planning::ComputeObservability(tables, targetNight, astro::SiteLatitude, reach);
                planning::ComputeUsability(tables, reach, targetNight, limits, *night,
                                           astro::SiteLatitude, usable);
                cached = i;
            }
            const Judgement judgement =
                JudgeBlock(usable, window.Start, window.End, window.Mid - eventDays / 2,
                           window.Mid, window.Mid + eventDays / 2);
            FoundEvent e;
            e.Target = index;
            e.Name = target.Name;
            e.Cycle = window.Cycle;
            e.MidBjdTdb = *event.Epoch + static_cast<double>(window.Cycle) * *event.Period;
            e.MidJd = window.Mid;
            e.StartJd = window.Start;
            e.EndJd = window.End;
            e.SigmaMinutes = window.SigmaMinutes;
            e.Evening = evening.Evening;
            e.NightStartJd = night->StartJd;
            e.NightEndJd = night->EndJd;
            e.Status = judgement.Status;
            e.Position = judgement.Position;
            e.FlipJd = judgement.FlipJd;
            e.Flip = judgement.Flip;
            e.UsableFraction = judgement.UsableFraction;
            e.LostParts = judgement.LostParts;
            e.Start = planning::TargetPointAt(targetNight, window.Start, astro::SiteLatitude);
            e.Middle = planning::TargetPointAt(targetNight, window.Mid, astro::SiteLatitude);
            e.End = planning::TargetPointAt(targetNight, window.End, astro::SiteLatitude);
            e.MoonDistance = astro::MoonSeparation(window.Mid, target.RaJ2000, target.DecJ2000);
            e.MoonIlluminated = astro::MoonIlluminatedFraction(window.Mid);
            found.Events.push_back(std::move(e));
        }
    }
    return found;
}

}  // namespace

const char* EventStatusText(EventStatus status)
{
    switch (status) {
    case EventStatus::Full: return "full";
    case EventStatus::FullWithFlip: return "full with flip";
    case EventStatus::Partial: return "partial";
    case EventStatus::None: return "none";
    }
    return "none";
}

std::string EventPartsText(unsigned parts)
{
    std::string text;
    const std::pair<unsigned, const char*> names[] = {{BaselineBeforePart, "baseline before"},
                                                      {IngressPart, "ingress"},
                                                      {EgressPart, "egress"},
                                                      {BaselineAfterPart, "baseline after"}};
    for (const auto& [bit, name] : names) {
        if (!(parts & bit)) continue;
        if (!text.empty()) text += ", ";
        text += name;
    }
    return text;
}

std::string EventRangeRefusal(const planning::SeasonRange& range)
{
    const long evenings = planning::EveningsInRange(range);
    if (evenings < 1)
        return "--to " + DateText(range.To) + " is before --from " + DateText(range.From);
    if (evenings > MaxEventEvenings)
        return "the range " + DateText(range.From) + " to " + DateText(range.To) + " holds " +
               std::to_string(evenings) + " evenings; at most " +
               std::to_string(MaxEventEvenings);
    return {};
}

EventSearch FindEvents(const std::vector<EventTarget>& targets,
                       const planning::RestrictionTableSet& tables,
                       const planning::ObservingLimits& limits,
                       const planning::SeasonRange& range, planning::MessageBoxes& messages)
{
    EventSearch search;
    if (std::string refusal = EventRangeRefusal(range); !refusal.empty()) {
        search.Warnings.push_back(std::move(refusal));
        return search;
    }
    const bool periodic = std::any_of(targets.begin(), targets.end(), [](const EventTarget& t) {
        return HasPeriodicEvent(t.Columns);
    });
    if (!periodic) return search;

    const std::optional<std::vector<planning::SeasonEvening>> evenings =
        planning::ComputeSeasonEvenings(range.From,
                                        static_cast<int>(planning::EveningsInRange(range)),
                                        messages);
    if (!evenings || evenings->empty()) return search;
    const std::vector<planning::UsableNight> nights =
        planning::ComputeSeasonUsableNights(*evenings, limits);

    // The span of the range's nights, for the search of each target's cycles.
    double from = 0, to = 0;
    bool any = false;
    for (const planning::UsableNight& night : nights) {
        if (!IsNight(night)) continue;
        if (!any || night.StartJd < from) from = night.StartJd;
        if (!any || night.EndJd > to) to = night.EndJd;
        any = true;
    }
    if (!any) return search;

    std::vector<TargetEvents> perTarget(targets.size());
    planning::ForEachInParallel(
        targets.size(),
        [&](std::size_t i) {
            perTarget[i] =
                FindTargetEvents(i, targets[i], tables, limits, *evenings, nights, from, to);
        },
        4);
    for (TargetEvents& t : perTarget) {
        for (std::string& warning : t.Warnings) search.Warnings.push_back(std::move(warning));
        for (FoundEvent& e : t.Events) search.Events.push_back(std::move(e));
    }
    std::stable_sort(search.Events.begin(), search.Events.end(),
                     [](const FoundEvent& a, const FoundEvent& b) {
                         if (a.NightStartJd != b.NightStartJd)
                             return a.NightStartJd < b.NightStartJd;
                         if (a.StartJd != b.StartJd) return a.StartJd < b.StartJd;
                         return a.Target < b.Target;
                     });
    return search;
}

}  // namespace events
