// A periodic event (a transit, an eclipse, a pulse) and the windows in which to observe it.
//
// The ephemeris gives the mid-event of cycle n as epoch + n·period in BJD_TDB; the planner
// observes from the site in UT, so each mid-time is carried through the target's barycentric
// light-time and the time scales (astro/barycentric.h). Around it the block to observe holds
// the event, a baseline before and after, and the ephemeris's uncertainty at that cycle on both
// sides:
//     σ(n) = √(epoch_sigma² + (n·period_sigma)²)
//     start = mid − event/2 − baseline − σ(n),  end = mid + event/2 + baseline + σ(n).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "mount/limits.h"

namespace events {

// The elements as the target list's optional columns give them. Epoch and period have no
// default: without both the target has no periodic event.
struct PeriodicEvent {
    std::optional<double> Epoch;      // BJD_TDB of a mid-event (`epoch`)
    std::optional<double> Period;     // days (`period`)
    double EventMinutes = 0;          // the event's length (`event_minutes`); 0: an instant
    double BaselineMinutes = 30;      // before and after the event (`baseline_minutes`)
    double EpochSigmaMinutes = 0;     // `epoch_sigma_minutes`
    double PeriodSigmaMinutes = 0;    // `period_sigma_minutes`
};

// The elements of a list line's columns with their defaults; no epoch or period when the line
// has none. ("struct": the target table's TargetColumns() function hides the type's plain name
// where both are seen.)
PeriodicEvent EventOf(const struct planning::TargetColumns& columns);

// Whether the line describes a periodic event: it gives an epoch or a period.
inline bool HasPeriodicEvent(const struct planning::TargetColumns& columns)
{
    return columns.Epoch.has_value() || columns.Period.has_value();
}

// Bounds of the elements. The epoch lies in the planner's years, 1801-01-01 0h to 2100-01-01 0h
// (as BJD_TDB). A period shorter than a minute has no block worth scheduling, and a bound below
// keeps the cycles of an interval few to look at. Every minutes column lies in [0, one day].
inline constexpr double FirstEpoch = 2378861.5;
inline constexpr double LastEpoch = 2488069.5;
inline constexpr double MinPeriodDays = 1.0 / 1440.0;
inline constexpr double MaxMinutes = 1440.0;

// Why the elements cannot be used, one sentence a fault in column order; empty when they can.
// The period's uncertainty must also stay below the period itself: beyond that the cycles'
// windows no longer follow one another in order and the cycle count carries no meaning.
std::vector<std::string> Refusals(const PeriodicEvent& event);

// σ(n) in minutes, for any cycle (negative cycles lie before the epoch).
double SigmaMinutes(const PeriodicEvent& event, std::int64_t cycle);

// The block to observe of one cycle, as Julian dates of UT at the site.
struct EventWindow {
    std::int64_t Cycle = 0;
    double Mid = 0;
    double Start = 0;
    double End = 0;
    double SigmaMinutes = 0;
};

// The window of a cycle for a target at J2000 RA/Dec (degrees). None when the elements are
// refused or the mid-time falls outside the time conversions' years (astro/barycentric.h).
std::optional<EventWindow> WindowOfCycle(const PeriodicEvent& event, std::int64_t cycle,
                                         double raJ2000, double decJ2000);

// The most windows one interval returns: a period of a few minutes has tens of thousands of
// cycles in a semester, more than anyone schedules; the earliest are kept and the rest marked.
inline constexpr int MaxWindowsPerInterval = 1000;

struct WindowsInInterval {
    std::vector<EventWindow> Windows;  // in cycle order, which is also time order
    bool Truncated = false;            // more windows overlap than MaxWindowsPerInterval
};

// The windows that overlap the interval (from, to) of UT Julian dates: start < to and
// end > from, so that a window that only touches an end is not counted. Empty for refused
// elements or an empty interval. The work is bounded: a search for the first cycle, then at
// most MaxWindowsPerInterval windows and a few cycles either side.
WindowsInInterval WindowsOverlapping(const PeriodicEvent& event, double from, double to,
                                     double raJ2000, double decJ2000);

}  // namespace events
