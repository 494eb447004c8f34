// The event finder: every event of a list's periodic targets whose block overlaps a night of a
// range of evenings, with what the mount can make of it that night.
//
// Each block is judged against the target's usable intervals of that night (mount/limits.h:
// each position's reach under the observing limits, inside the chosen night):
// - "full": one position's usable interval holds the whole block;
// - "full with flip": the two positions' usable intervals together hold it, but only by
//   changing position inside it, in a flip window of that night;
// - "partial": some of the block is usable (in either position), some is not;
// - "none": nothing of it is.
// A partial block names the parts of the block that are not wholly usable, from a vocabulary of
// four parts that split the block in time order:
//   "baseline before"  block start to the event's start (the baseline and the σ margin),
//   "ingress"          the event's first half, from its start to its mid-time,
//   "egress"           the event's second half, from its mid-time to its end,
//   "baseline after"   the event's end to the block's end.
// An event of no length (event_minutes 0) has an ingress and egress of no length: they are lost
// when the mid-time itself is not usable.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "evening/tonight.h"
#include "events/periodic_event.h"
#include "mount/limits.h"
#include "mount/observability.h"
#include "mount/restrictions.h"
#include "season/season.h"
#include "text/messages.h"

namespace events {

// The most evenings one search covers (a year, a leap year's included).
inline constexpr int MaxEventEvenings = 366;

// A target of the list as the finder takes it: an accepted target's J2000 place and its columns
// (targets without periodic elements are passed over).
struct EventTarget {
    std::string Name;
    double RaJ2000 = 0, DecJ2000 = 0;  // degrees
    planning::TargetColumns Columns;
};

enum class EventStatus { Full, FullWithFlip, Partial, None };
// "full", "full with flip", "partial", "none".
const char* EventStatusText(EventStatus status);

// The parts of a block, as bits of FoundEvent::LostParts, in time order.
enum EventPart : unsigned {
    BaselineBeforePart = 1,
    IngressPart = 2,
    EgressPart = 4,
    BaselineAfterPart = 8,
};
// "baseline before, ingress, egress, baseline after" for the parts set, in that order; empty
// when none is.
std::string EventPartsText(unsigned parts);

// One event on one night. A block that overlaps two nights (possible only for blocks longer than
// a day's daylight) is listed once for each, each judged against its own night.
struct FoundEvent {
    std::size_t Target = 0;  // index into the targets given
    std::string Name;
    std::int64_t Cycle = 0;
    double MidBjdTdb = 0;     // epoch + cycle · period
    double MidJd = 0;         // the same instant, Julian date of UT at the site
    double StartJd = 0, EndJd = 0;  // the block, UT
    double SigmaMinutes = 0;        // σ of the cycle
    planning::SpinDate Evening;     // the evening of the night
    double NightStartJd = 0, NightEndJd = 0;  // that night's usable limits (the chosen night)
    EventStatus Status = EventStatus::None;
    // "full": the position that holds the block; "full with flip": the position it starts in.
    std::optional<planning::MountPosition> Position;
    // "full with flip": the instant to change position (the middle of the part of the flip
    // window that lies inside the block) and the flip window holding it.
    std::optional<double> FlipJd;
    std::optional<planning::FlipWindow> Flip;
    double UsableFraction = 0;  // of the block's length usable in either position, [0, 1]
    unsigned LostParts = 0;     // EventPart bits of the parts not wholly usable
    planning::TargetPoint Start, Middle, End;  // the target at the block's start, mid, end
    double MoonDistance = 0;     // degrees, at the mid-time
    double MoonIlluminated = 0;  // [0, 1], at the mid-time
};

struct EventSearch {
    std::vector<FoundEvent> Events;  // by night, then by block start, then by target index
    // "NAME: ..." for each periodic target whose elements are refused (the refusals joined by
    // "; "), and for each with more than events::MaxWindowsPerInterval blocks in the range's
    // nights, of which the first are listed.
    std::vector<std::string> Warnings;
};

// Why a range of evenings cannot be searched, or empty: "--to 2026-01-01 is before --from
// 2026-02-01", "the range 2026-01-01 to 2027-06-01 holds 517 evenings; at most 366".
std::string EventRangeRefusal(const planning::SeasonRange& range);

// The events of `targets` over the evenings of `range` (refused as EventRangeRefusal says:
// nothing found, the refusal as the only warning) under the global `limits` with each target's
// columns over them. A year the calendar refuses goes to `messages` and finds nothing.
EventSearch FindEvents(const std::vector<EventTarget>& targets,
                       const planning::RestrictionTableSet& tables,
                       const planning::ObservingLimits& limits,
                       const planning::SeasonRange& range, planning::MessageBoxes& messages);

}  // namespace events
