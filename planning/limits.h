// Observing limits beyond the mount's reach: how high the target must stand, how far from the
// Moon, and which part of the night counts. They turn the observability's "reachable" intervals
// into "usable" ones, and find where a followed target must change mount position.
#pragma once

#include <optional>
#include <string_view>
#include <vector>

#include "planning/crossings.h"
#include "planning/observability.h"
#include "planning/target_list.h"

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
    std::optional<double> MaxAirmass;       // at least 1 (Kasten & Young)
    std::optional<double> MinMoonDistance;  // degrees, at least 0; only while the Moon is up
    NightChoice Night = NightChoice::Nautical;
};

// The global limits with a target's own columns over them (an empty column keeps the global).
// "struct": the list's TargetColumns() function hides the type's plain name where both are seen.
ObservingLimits LimitsFor(const ObservingLimits& global, const struct TargetColumns& columns);

// A stretch of the night in which a followed target can flip from one position to the other:
// both positions reach it, and the interval of From ends first.
struct FlipWindow {
    MountPosition From = MountPosition::Main, To = MountPosition::Reverse;
    double StartJd = 0, EndJd = 0;
};

// Flip windows of two positions' intervals: wherever a main and a reverse interval overlap and
// neither contains the other, their overlap, in time order.
std::vector<FlipWindow> FlipWindows(const PositionReach& main, const PositionReach& reverse);

// What the usable time of a target over a night is: each position's usable intervals (ends
// with their altitudes and airmasses), hours and status, the hours in either, the flip windows.
struct Usability {
    PositionReach Main, Reverse;
    double EitherHours = 0;
    std::vector<FlipWindow> Flips;
};

}  // namespace planning
