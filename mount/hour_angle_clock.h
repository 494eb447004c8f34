// The target's hour angle over a night as one increasing number, and the instant at which it
// reaches a given value: the time search shared by the observability and the observing limits.
#pragma once

#include <cmath>

#include "mount/crossings.h"

namespace planning {

// How fast the hour angle grows, degrees per day of UT (360 x 1.0027379093, the sidereal time's
// rate). Used only to predict where a crossing lies; the sidereal time itself decides.
inline constexpr double HourAngleRate = 360.98564734800;
// A crossing is found to within this, in days (one second of time).
inline constexpr double HourAngleTolerance = 1.0 / 86400.0;

// x reduced to (-180, 180] degrees, near enough for comparing hour angles.
inline double Wrap180(double x)
{
    return x - 360.0 * std::round(x / 360.0);
}

// The first value boundary + 360 k at or after from (degrees).
double FirstTurnAtOrAfter(double boundary, double from);

// A bracket [Before, After] of Julian dates at most HourAngleTolerance wide: the hour angle is
// below the value sought at Before (or Before is the night's start) and at or above it at After.
struct HourAngleBracket {
    double Before = 0, After = 0;
};

// The target's hour angle over the night (night.NightStartJd to NightEndJd), unwrapped by whole
// turns so it follows the prediction from the night's start. The night must outlive the clock.
class HourAngleClock {
public:
    explicit HourAngleClock(const TargetNight& night);

    double StartHa() const { return startHa_; }  // degrees at the night's start
    double EndHa() const { return endHa_; }      // degrees at its end, unwrapped

    // Unwrapped hour angle in degrees at a JD of the night.
    double At(double jd) const;

    // Where the unwrapped hour angle reaches ha, for ha from StartHa to EndHa. The bracket
    // starts one second wide around the predicted time, and falls back to the whole night when
    // that does not hold the crossing. Outside that range both ends are the night's nearer end.
    HourAngleBracket Bracket(double ha) const;

    // The middle of Bracket(ha) as a JD, or the nearer end of the night outside the range.
    double When(double ha) const;

private:
    const TargetNight& night_;
    double startHa_, endHa_;
};

}  // namespace planning
