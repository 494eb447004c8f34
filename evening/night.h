// The nautical night: the interval around local midnight when the Sun is below -12 degrees.
#pragma once

#include <string>

namespace planning {

// Marker of a time, altitude or pixel that is not set; a value counts as set when > NotSetLimit.
inline constexpr double NotSet = -999;
inline constexpr double NotSetLimit = -900;

inline constexpr double SunAltitudeLimit = -12;   // degrees
inline constexpr double NightSearchStep = 0.0001; // days

struct NightInterval {
    double NightStartJd = NotSet;  // evening crossing of the limit, JD; NotSet when not found
    double NightEndJd = NotSet;    // morning crossing, JD; NotSet when not found
};

// The Sun's apparent altitude in degrees above the geometric horizon at a Julian date (UT), from
// the planner's solar theory and the site's horizontal transform; no refraction.
double SunAltitude(double jd, double longitudeWest, double latitude);

// The definition of the night: steps through the day centred on tonightJd (local noon to local
// noon) in NightSearchStep steps of a running sum and takes the first two crossings of
// SunAltitudeLimit, each at the middle of its step. Inclusive: an altitude exactly on the limit
// ends the evening, and the step after it is taken as the morning. Finds nothing for a
// tonightJd outside astro::InSearchDomain.
NightInterval FindNauticalNightPlain(double tonightJd, double longitudeWest, double latitude);

// What a fast night search did: the Sun places it worked out, and the brackets it had to step
// through because the altitude might not be monotone inside them.
struct NightSearchWork {
    int SunPlaces = 0;
    int SteppedBrackets = 0;
};

// FindNauticalNightPlain, bit for bit, from about forty Sun places instead of ten thousand: the
// steps are taken in coarse brackets on the same step grid, a bracket that holds a crossing is
// bisected, and a bracket in which the altitude might turn is stepped through.
NightInterval FindNauticalNight(double tonightJd, double longitudeWest, double latitude,
                                NightSearchWork* work = nullptr);

// UT hours [0, 24) of a Julian date, within its own UT day: the number the labels show.
double UtHoursOfJd(double jd);

// "Nautical night UT [h]: %5.2f -%5.2f" of the two crossings' UT hours; a crossing that was not
// found shows "--" in its field.
std::string NightIntervalCaption(const NightInterval& night);

}  // namespace planning
