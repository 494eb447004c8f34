// When, and for how long, the telescope can reach a target during the night: the intervals
// inside each mount position's region, the hours they cover, the transit and the highest point.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "mount/crossings.h"
#include "mount/restrictions.h"
#include "evening/time_format.h"

namespace planning {

// How a position's region holds the target over the night.
enum class ReachStatus { AllNight, Never, Intervals, Undetermined };

// "all night", "never", "intervals" or "undetermined".
const char* StatusText(ReachStatus status);

// Airmass at an altitude in degrees, Kasten & Young (1989); none at or below the horizon.
std::optional<double> Airmass(double altitude);

// The target's altitude in degrees at a Julian date: its J2000 right ascension and declination
// with no precession, the track's sidereal hour angle, the site's horizontal transform.
double TargetAltitude(const TargetNight& night, double jd, double latitude);

// The target at one instant.
struct TargetPoint {
    double Jd = 0;                  // JD
    double Altitude = 0;            // degrees
    std::optional<double> Airmass;  // none below the horizon
};

// The target's point (altitude, airmass) at a Julian date.
TargetPoint TargetPointAt(const TargetNight& night, double jd, double latitude);

// One stretch of the night inside a region; each end is the night's start or end, or a
// crossing found to within a second.
struct ReachInterval {
    TargetPoint Start, End;
};

struct PositionReach {
    ReachStatus Status = ReachStatus::Never;
    std::vector<ReachInterval> Intervals;  // in time order, none for never and undetermined
    double Hours = 0;                      // hours the intervals cover
};

struct Observability {
    PositionReach Main, Reverse;
    double EitherHours = 0;             // hours inside either region (their union)
    std::optional<TargetPoint> Transit; // upper culmination (hour angle 0) within the night
    TargetPoint Highest;                // the transit, or the night's end nearer to it
};

// The observability of a target over a night (night.NightStartJd to NightEndJd, both set).
// A night that is not an interval of at most one day gives both positions undetermined, no
// hours and the highest point at the night's start.
Observability ComputeObservability(const RestrictionTableSet& tables, const TargetNight& night,
                                   double latitude);
// The same into `result`, whose interval buffers are kept for the next night.
void ComputeObservability(const RestrictionTableSet& tables, const TargetNight& night,
                          double latitude, Observability& result);

// The observability when the target was accepted and both ends of the night were found (the end
// after the start); none otherwise (the window hides its group, the tool writes null).
std::optional<Observability> ObservabilityFor(const RestrictionTableSet& tables,
                                              const TargetNight& night, double latitude,
                                              bool targetValid);
// The same into `out`, keeping the buffers of a run: an observability that is dropped waits
// in `spare` until the next one is needed.
void ObservabilityFor(const RestrictionTableSet& tables, const TargetNight& night,
                      double latitude, bool targetValid, std::optional<Observability>& out,
                      Observability& spare);

// The intervals as UT hours with two decimals, each "start<dash>end", joined by separator:
// "22.88-2.90;5.10-6.00" with "-" and ";". Empty when there are none.
std::string IntervalsUtText(const PositionReach& reach, const char* dash, const char* separator);
// "22.88–2.90, 5.10–6.00" (en dashes, comma and blank) in the style's format, as the window's
// group and list write them.
std::string IntervalsText(const PositionReach& reach, const TimeStyle& times);

// One position's line of the group: "Main: 22.88–2.90, 5.10–6.00 UT (4.92 h)",
// "Main: all night (9.55 h)", "Reverse: never", "Reverse: undetermined", under the name given.
std::string PositionReachLine(const char* name, const PositionReach& reach,
                              const TimeStyle& times = {});

// The lines of the window's group "Reachable tonight", as the text report repeats them.
struct ReachLines {
    std::string Main;     // "Main: 22.88–2.90 UT (4.02 h)", "Main: all night (9.55 h)", ...
    std::string Reverse;  // "Reverse: never", "Reverse: undetermined", ...
    std::string Either;   // "Either: 5.10 h"
    std::string Highest;  // "Highest: 1.27 UT, h 62.3°, airmass 1.13"
};
// Times in `times`' format and scale ("Main: 22:53–02:54 local (4.02 h)"); the default is the
// report's UT hours.
ReachLines ReachLinesFor(const Observability& observability, const TimeStyle& times = {});

}  // namespace planning
