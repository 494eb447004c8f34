// The crossing search for many targets over one night. The step times and their sidereal times
// are the same for every target and every search, so they are worked out once per night; each
// search then tests only the few steps near where its hour angle can meet the boundary. The
// results are bit-identical to CrossingSearch and ComputeAccessibility.
#pragma once

#include <cstddef>
#include <vector>

#include "mount/restrictions.h"
#include "mount/crossings.h"

namespace planning {

// The search steps of one night, as CrossingSearch takes them: t = NightStartJd - 0.0001, then
// t += 0.0001 per step, up to and including the first t after NightEndJd.
struct NightSteps {
    std::vector<double> Jd;         // t_i, JD
    std::vector<double> HaBase;     // 15 * local sidereal time at t_i, degrees [0, 360]
    std::vector<double> Unwrapped;  // HaBase plus 360 per wrap since t_0: non-decreasing to
                                    // within rounding, for finding where a search can cross
    std::size_t Size() const { return Jd.size(); }
};

// None when either end lies outside astro::InSearchDomain; at most MaxCrossingSearchSteps + 1,
// as the search stops there.
NightSteps ComputeNightSteps(double nightStartJd, double nightEndJd, double longitudeWest);
// The same into `steps`, whose buffers are kept: a run over many nights allocates only while a
// night is longer than every one before.
void ComputeNightSteps(double nightStartJd, double nightEndJd, double longitudeWest,
                       NightSteps& steps);

// CrossingSearch for a target of right ascension targetRa (degrees) over the night's steps:
// the middle of the crossing step as a JD, or -999 when no crossing is found (also outside the
// searches' domain, see mount/crossings.h).
double FastCrossingSearch(double boundaryHa, CrossingMode mode, double targetRa,
                          const NightSteps& steps);

// ComputeAccessibility with FastCrossingSearch (right ascension and declination in degrees).
AccessibilityTimes ComputeAccessibilityFast(const RestrictionTableSet& tables,
                                            const NightSteps& steps, double targetRa,
                                            double targetDec);

}  // namespace planning
