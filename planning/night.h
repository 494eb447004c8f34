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

// Steps through the day centred on tonightJd (local noon to local noon) and takes the first two
// crossings of SunAltitudeLimit, each at the middle of its step.
NightInterval FindNauticalNight(double tonightJd, double longitudeWest, double latitude);

// UT hours [0, 24) of a Julian date, within its own UT day: the number the labels show.
double UtHoursOfJd(double jd);

// "Nautical night UT [h]: %5.2f -%5.2f" of the two crossings' UT hours; a crossing that was not
// found shows "--" in its field.
std::string NightIntervalCaption(const NightInterval& night);

}  // namespace planning
