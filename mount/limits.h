// Observing limits beyond the mount's reach: how high the target must stand, how far from the
// Moon, and which part of the night counts. They turn the observability's "reachable" intervals
// into "usable" ones, and find where a followed target must change mount position.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "mount/crossings.h"
#include "evening/night.h"
#include "mount/night_chart.h"
#include "mount/observability.h"
#include "mount/restrictions.h"
#include "evening/twilight.h"

namespace planning {

// The two mount positions.
enum class MountPosition { Main, Reverse };
const char* PositionName(MountPosition position);  // "main" or "reverse"

// The part of the night that counts as usable: the Sun below -12 (nautical, the default), -18
// (astronomical) or -6 degrees (civil).
enum class NightChoice { Nautical, Astronomical, Civil };
const char* NightChoiceName(NightChoice choice);  // "nautical", "astronomical", "civil"
std::optional<NightChoice> NightChoiceFromName(std::string_view name);
double NightChoiceSunAltitude(NightChoice choice);  // degrees: -12, -18, -6

// The limits a target must meet to be usable; each one is optional. Altitudes are geometric.
struct ObservingLimits {
    std::optional<double> MinAltitude;      // degrees, -90 to 90
    std::optional<double> MaxAirmass;       // 1 to 40 (Kasten & Young)
    std::optional<double> MinMoonDistance;  // degrees, 0 to 180; only while the Moon is up
    NightChoice Night = NightChoice::Nautical;
};

// A plain decimal number ("30", "-5.5", "+1.2e1", no blanks), finite; none for anything else.
std::optional<double> ReadDecimal(std::string_view text);


// The optional columns a header line may name after name,ra,dec; empty where the file has
// no such column or leaves the field empty (the global setting then holds).
struct TargetColumns {
    std::optional<double> MinAltitude;      // min_alt, degrees
    std::optional<double> MaxAirmass;       // max_airmass, at least 1
    std::optional<double> MoonDistance;     // moon_distance, degrees
    std::optional<double> DurationMinutes;  // duration, minutes of observing
    std::optional<int> Priority;            // priority, 1 (most important) to 9
    // The time wanted over an observing run and how it may be split.
    std::optional<double> TotalMinutes;        // total_minutes; default one block of duration
    std::optional<double> MinBlockMinutes;     // min_block_minutes; default duration (no split)
    std::optional<double> MaxPerNightMinutes;  // max_per_night_minutes; default no cap
    // A periodic event's elements (events/periodic_event.h reads them with their defaults).
    std::optional<double> Epoch;               // epoch, BJD_TDB of a mid-event
    std::optional<double> Period;              // period, days
    std::optional<double> EventMinutes;        // event_minutes
    std::optional<double> BaselineMinutes;     // baseline_minutes; default 30
    std::optional<double> EpochSigmaMinutes;   // epoch_sigma_minutes; default 0
    std::optional<double> PeriodSigmaMinutes;  // period_sigma_minutes; default 0
    // A fixed window: the target's blocks lie inside it (UT Julian dates; not_before, not_after,
    // typed as YYYY-MM-DDTHH:MM).
    std::optional<double> NotBeforeJd;
    std::optional<double> NotAfterJd;
};

// The global limits with a target's own columns over them (an empty column keeps the global).
// "struct": the list's TargetColumns() function hides the type's plain name where both are seen.
ObservingLimits LimitsFor(const ObservingLimits& global, const struct TargetColumns& columns);

// Whether any limit is set or another night than the nautical one is chosen: only then can the
// usable time differ from the reachable time, and only then do the usable lines show.
bool AnyLimitSet(const ObservingLimits& limits);

// The lowest altitude in degrees both altitude limits allow (the stricter of the minimum
// altitude and the altitude of the maximum airmass); none when neither is set.
std::optional<double> AltitudeFloor(const ObservingLimits& limits);

// A stretch of the night in which a followed target can flip from one position to the other:
// both positions reach it, and the interval of From ends first.
struct FlipWindow {
    MountPosition From = MountPosition::Main, To = MountPosition::Reverse;
    double StartJd = 0, EndJd = 0;
};

// Flip windows of two positions' intervals: wherever a main and a reverse interval overlap and
// neither contains the other, their overlap, in time order.
std::vector<FlipWindow> FlipWindows(const PositionReach& main, const PositionReach& reverse);
// The same into `windows` (cleared first), keeping its buffer.
void FlipWindows(const PositionReach& main, const PositionReach& reverse,
                 std::vector<FlipWindow>& windows);

// What the usable time of a target over a night is: each position's usable intervals (ends
// with their altitudes and airmasses), hours and status, the hours in either, the flip windows.
struct Usability {
    PositionReach Main, Reverse;
    double EitherHours = 0;
    std::vector<FlipWindow> Flips;
};

// The topocentric Moon sampled at equal steps, from which its direction and altitude at any
// instant in between are interpolated (four-point Lagrange: errors below 0.01" in direction and
// 0.001 degrees in altitude at the step used).
struct MoonSamples {
    double FirstJd = 0;     // JD of the first sample
    double StepDays = 0;    // days between samples
    // Per sample: the unit vector towards the Moon on the axes of the true equator and equinox
    // of date (x towards the equinox, z towards the north pole), and its altitude in degrees.
    std::vector<std::array<double, 4>> Values;
};

// Samples covering [startJd, endJd] with one sample to spare on either side.
MoonSamples SampleMoon(double startJd, double endJd, double longitudeWest, double latitude);

// The Moon's direction (unit vector, equator and equinox of date) and altitude (degrees) at jd,
// interpolated; jd within the span sampled.
std::array<double, 3> MoonDirectionAt(const MoonSamples& moon, double jd);
double MoonAltitudeAt(const MoonSamples& moon, double jd);

// What the usable time of every target over one night shares: the chosen night, and the Moon
// sampled over it with the stretches in which its centre is above the horizon.
struct UsableNight {
    NightChoice Choice = NightChoice::Nautical;
    double StartJd = NotSet, EndJd = NotSet;  // the chosen night; NotSet when the Sun does not
                                              // cross its altitude that night
    double LongitudeWest = 0, Latitude = 0;   // degrees, the site
    bool MoonSampled = false;                 // false: Moon limits sample the Moon themselves
    MoonSamples Moon;                         // over the chosen night
    std::vector<JdSpan> MoonUp;               // the Moon's centre above the horizon (ends within
                                              // a second, on the side where it is down)
};

// The night shared by all targets: the chosen night is the main window's nautical night for
// NightChoice::Nautical, else the Sun's crossings of -18 or -6 degrees that the night chart
// finds (sun). sampleMoon false leaves the Moon out (cheaper when no Moon limit is set).
UsableNight ComputeUsableNight(const NightInterval& nautical, const Twilight& sun,
                               NightChoice choice, double longitudeWest, double latitude,
                               bool sampleMoon = true);
// The same, finding the twilight itself when the choice needs it (tonightJd: local midnight).
UsableNight ComputeUsableNight(double tonightJd, const NightInterval& nautical, NightChoice choice,
                               double longitudeWest, double latitude, bool sampleMoon = true);

// The usable time of a target over the night: each position's reach over the chosen night
// (the observability's, which covers the nautical night, when the chosen night lies inside it;
// recomputed from the tables otherwise) intersected with the instants that meet every limit.
// Interval ends are found to within a second, on the side that meets the limits; each end
// carries its altitude and airmass. A position whose reach is undetermined stays so; no
// chosen night gives never. targetNight is the night the observability was computed for.
Usability ComputeUsability(const RestrictionTableSet& tables, const Observability& observability,
                           const TargetNight& targetNight, const ObservingLimits& limits,
                           const UsableNight& night, double latitude);
// The same into `usability`, whose buffers are kept: without a limit, and with the chosen night
// inside the observability's, it allocates nothing once they have grown.
void ComputeUsability(const RestrictionTableSet& tables, const Observability& observability,
                      const TargetNight& targetNight, const ObservingLimits& limits,
                      const UsableNight& night, double latitude, Usability& usability);

// The group's lines for the limits, as the window and orvel_night's report show them.
struct UsableLines {
    // "Usable: 23.10–0.47 UT (1.37 h)", "Usable: all night (9.55 h)", "Usable: never", for
    // each position; empty when no limit is set (the usable time is then the reachable time).
    std::string Main, Reverse;
    // "Flip: main → reverse 3.63–5.63 UT", one for each window: of the usable intervals when
    // a limit is set, else of the reachable ones.
    std::vector<std::string> Flips;
};
// Times as the group writes them (`times`, UT hours by default).
UsableLines UsableLinesFor(const Observability& observability, const Usability& usability,
                           const ObservingLimits& limits, const TimeStyle& times = {});

// "Flip: main → reverse 3.63–5.63 UT" (or "03:38–05:38 UT", "00:38–02:38 local").
std::string FlipLine(const FlipWindow& window, const TimeStyle& times = {});

}  // namespace planning
