/*
 * Unwraps the target's hour angle into a number that grows through the night, and inverts it to a
 * time. At corrects a linear prediction from the night's start. Bracket inverts that prediction
 * and bisects on At if the guess misses.
 */
#include "mount/hour_angle_clock.h"

#include <algorithm>

#include "mount/regions.h"

namespace planning {

namespace {

// A bisection from the whole night down to the tolerance takes about 16 halvings.
constexpr int MaxHalvings = 64;

}  // namespace

double FirstTurnAtOrAfter(double boundary, double from)
{
    return from + Mod360(boundary - from);
}

// At reads night_ and startHa_, so both must be declared, and so initialised, before endHa_.
HourAngleClock::HourAngleClock(const TargetNight& night)
    : night_(night), startHa_(TargetHourAngle(night.NightStartJd, night)),
      endHa_(At(night.NightEndJd))
{
}

double HourAngleClock::At(double jd) const
{
    const double predicted = startHa_ + HourAngleRate * (jd - night_.NightStartJd);
    // With 370 predicted and 10.001 measured, the wrapped difference is 0.001, giving 370.001.
    return predicted + Wrap180(TargetHourAngle(jd, night_) - predicted);
}

HourAngleBracket HourAngleClock::Bracket(double ha) const
{
    const double start = night_.NightStartJd;
    const double end = night_.NightEndJd;
    // The negated test also sends a NaN ha to the night's start.
    if (!(ha > startHa_)) return {start, start};
    if (!(ha < endHa_)) return {end, end};
    const double predicted = start + (ha - startHa_) / HourAngleRate;
    double a = std::max(start, predicted - HourAngleTolerance / 2);
    double b = std::min(end, predicted + HourAngleTolerance / 2);
    // Either end that fails its test widens to the night's end, so At(a) < ha <= At(b) holds
    // throughout the halving.
    if (!(At(a) < ha)) a = start;
    if (!(At(b) >= ha)) b = end;
    for (int i = 0; i < MaxHalvings && b - a > HourAngleTolerance; ++i) {
        const double m = a + (b - a) / 2;
        if (At(m) < ha)
            a = m;
        else
            b = m;
    }
    return {a, b};
}

double HourAngleClock::When(double ha) const
{
    const HourAngleBracket bracket = Bracket(ha);
    return bracket.Before + (bracket.After - bracket.Before) / 2;
}

}  // namespace planning
