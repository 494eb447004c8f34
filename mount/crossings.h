// The target's track through the night and the times it enters and leaves the regions the
// telescope reaches: boundary lookup in a restriction table and the crossing search in time.
#pragma once

#include <optional>
#include <string>

#include "mount/restrictions.h"

namespace planning {

// What the track needs of the night and the target.
struct TargetNight {
    double TargetRa = 0;            // degrees
    double TargetDec = 0;           // degrees
    double NightStartJd = -999;     // JD
    double NightEndJd = -999;       // JD
    double SiteLongitudeWest = 0;   // degrees, positive west
};

// The crossing search's time step and half step, in days (8.64 s and 4.32 s), and its marker of
// a time not found.
inline constexpr double CrossingSearchStep = 0.0001;
inline constexpr double CrossingHalfStep = 0.00005;
inline constexpr double NoCrossing = -999;

// The searches' domain. Outside it every search finds no crossing:
// - both ends of the night lie in astro::InSearchDomain;
// - the right ascension lies within +-MaxSearchRa degrees (a turn more or less is the same
//   place; far beyond, whole turns no longer resolve in double precision);
// - at most MaxCrossingSearchSteps steps are taken, a hundred days: a crossing that can happen
//   at all happens within the first day, so a longer night changes nothing but the work.
inline constexpr double MaxSearchRa = 1e6;
inline constexpr double MaxCrossingSearchSteps = 1e6;

struct TargetNight;
bool InCrossingSearchDomain(const TargetNight& night);

// 15 x the local mean sidereal time at a Julian date, in degrees [0, 360): the hour angle of
// right ascension 0.
double SiderealHourAngle(double jd, double longitudeWest);

// Hour angle of the target in degrees at a Julian date (not reduced to any range).
double TargetHourAngle(double jd, const TargetNight& night);

// Hour angle where the target's declination meets the ascending run (entry) or the descending
// run (exit) of the table's outline; empty when no segment brackets it.
std::optional<double> EntryBoundary(const RestrictionTable& table, double dec);
std::optional<double> ExitBoundary(const RestrictionTable& table, double dec);

enum class CrossingMode { Entry, Exit };

// A boundary brought into the range the search reduces the hour angle to: an entry boundary
// above 0 loses whole turns, an exit boundary below 0 gains them. Without this an entry east of
// the meridian at a positive hour angle, or an exit at a negative one, would never be met.
// Boundaries beyond +-1000 degrees stay as they are: the search never meets them either way.
double BoundaryInSearchRange(double boundaryHa, CrossingMode mode);

// The definition of the crossing search: steps through the night from NightStartJd in
// 0.0001-day steps of a running sum until the hour angle passes boundaryHa (brought into the
// search's range first); returns the middle of that step as a JD, or -999 when no crossing is
// found. It stops after MaxCrossingSearchSteps + 1 steps.
double CrossingSearchPlain(double boundaryHa, CrossingMode mode, const TargetNight& night);

// CrossingSearchPlain, bit for bit, from a few sidereal times instead of one per step: only the
// steps at which the hour angle is within a hair of the boundary (modulo a turn) can cross, and
// they are found from the sidereal rate and checked with the plain test.
double CrossingSearch(double boundaryHa, CrossingMode mode, const TargetNight& night);

// The four results in their order of computation, as crossing JDs (-999 when none).
struct AccessibilityTimes {
    double ReverseIn = -999, ReverseOut = -999, MainIn = -999, MainOut = -999;
};
AccessibilityTimes ComputeAccessibility(const RestrictionTableSet& tables,
                                        const TargetNight& night);
// The same four with CrossingSearchPlain: the definition the fast searches are compared with.
AccessibilityTimes ComputeAccessibilityPlain(const RestrictionTableSet& tables,
                                             const TargetNight& night);

// The four labels' captions, with the UT hours of a crossing or bare.
struct AccessibilityCaptions {
    std::string ReverseIn = "Reverse-In UT [h]:";
    std::string ReverseOut = "Reverse-Out UT [h]:";
    std::string MainIn = "Main-In UT [h]:";
    std::string MainOut = "Main-Out UT [h]:";
};
AccessibilityCaptions CaptionsFor(const AccessibilityTimes& times);

}  // namespace planning
