// The numbers of the night chart: twilight, the target's and the Moon's altitude over the night
// (sunset to sunrise), the stretches of the target's curve by the regions that reach it, and the
// Moon's illuminated fraction, rise, set and distance from the target.
#pragma once

#include <optional>
#include <vector>

#include "mount/crossings.h"
#include "evening/night.h"
#include "mount/observability.h"
#include "evening/startup.h"
#include "evening/twilight.h"

namespace planning {

// The curves' largest sampling step, in days (three minutes).
inline constexpr double ChartSampleStep = 3.0 / (24 * 60);

// The airmass values marked on the chart's right-hand axis.
inline constexpr double ChartAirmassMarks[] = {1.0, 1.2, 1.5, 2, 3};

// An altitude in degrees at a Julian date.
struct AltitudePoint {
    double Jd = 0;
    double Altitude = 0;
    friend bool operator==(const AltitudePoint&, const AltitudePoint&) = default;
};

// Which regions reach the target: the main one (the reverse one may too), only the reverse one,
// or neither (outside the nautical night counts as neither: nothing is observed there).
enum class Reach { Main, ReverseOnly, Neither };

// A Julian-date interval [StartJd, EndJd].
struct JdSpan {
    double StartJd = 0, EndJd = 0;
};

// A stretch of the target's curve under one Reach. Its first and last points lie exactly on the
// stretch's ends, which are the span's ends or ends of reach intervals; the curve's samples fall
// in between.
struct CurvePiece {
    Reach Region = Reach::Neither;
    std::vector<AltitudePoint> Points;
    // False where a region reaches the target but the observing limits leave it unusable.
    bool Usable = true;
};

// What depends on the night alone (a date change), not on the target.
struct NightSky {
    double TonightJd = 0;           // local midnight, JD
    double LongitudeWest = 0;       // degrees, positive west
    double Latitude = 0;            // degrees
    NightInterval Night;            // the main window's nautical night
    Twilight Sun;                   // span (sunset to sunrise), crossings and bands
    std::vector<AltitudePoint> Moon;       // the Moon's topocentric altitude over the span
    double MoonIlluminated = 0;            // illuminated fraction [0, 1] at midnight
    double MoonAltitudeAtMidnight = 0;     // degrees
    std::optional<double> MoonRiseJd, MoonSetJd;  // within the span
    std::vector<AltitudePoint> AirmassAltitudes;  // Jd field: the airmass; the altitude it has
};

// The target on the chart.
struct ChartTarget {
    TargetNight Night;                     // coordinates (degrees), nautical night, longitude
    std::vector<JdSpan> Main, Reverse;     // reach intervals of each position, in time order
    std::vector<CurvePiece> Pieces;        // the curve over the span, in time order
    // With observing limits set: when either position's time is usable, in time order; the
    // reached curve outside it is not usable. None without limits (reached is usable).
    std::optional<std::vector<JdSpan>> Usable;
};

struct NightChartData {
    NightSky Sky;
    // The target's curve, when it is plotted ("Plot Object" ticked and the target valid).
    std::optional<ChartTarget> Target;
    // Degrees between the Moon and the target at local midnight, for a valid target.
    std::optional<double> MoonSeparationAtMidnight;
    // The altitudes in degrees of the observing limits set (the minimum altitude, the altitude
    // of the maximum airmass), each drawn across the plot.
    std::vector<double> LimitAltitudes;
};

// Times of the curves' samples: the span's ends and equal steps of at most ChartSampleStep.
// A span of more than ChartMaxSamples steps (two days; a night's chart spans at most one) is
// cut into ChartMaxSamples longer steps, so that the work stays bounded for any span.
inline constexpr int ChartMaxSamples = 960;
std::vector<double> ChartSampleTimes(double startJd, double endJd);

// A target's altitude at ChartSampleTimes(startJd, endJd), from its track over the night.
std::vector<AltitudePoint> TargetCurve(const TargetNight& night, double startJd, double endJd,
                                       double latitude);

// The Moon's topocentric altitude at ChartSampleTimes(startJd, endJd).
std::vector<AltitudePoint> MoonCurve(double startJd, double endJd, double longitudeWest,
                                     double latitude);

// The night's part of the chart for local midnight tonightJd and the main window's night.
// Outside astro::InSearchDomain only the (empty) twilight is filled in.
NightSky ComputeNightSky(double tonightJd, const NightInterval& night, double longitudeWest,
                         double latitude);

// Reach intervals from the observability of a night: each position's intervals as spans.
std::vector<JdSpan> ReachSpans(const PositionReach& position);

// Which regions reach the target at jd.
Reach ReachAt(const std::vector<JdSpan>& main, const std::vector<JdSpan>& reverse, double jd);

// The target's curve over the sky's span, cut where its Reach changes and, with usable spans
// (observing limits set), where a reached stretch turns usable or not.
ChartTarget MakeChartTarget(const NightSky& sky, const TargetNight& night,
                            const Observability& observability,
                            std::optional<std::vector<JdSpan>> usable = std::nullopt);

// The instants in either list of spans (each in time order), as spans in time order; spans
// that overlap or touch are joined.
std::vector<JdSpan> SpanUnion(const std::vector<JdSpan>& a, const std::vector<JdSpan>& b);

// Whether jd lies in one of the spans (ends included).
bool InsideSpans(const std::vector<JdSpan>& spans, double jd);

// The clock's instant as a Julian date (UT from the local time and the zone's biases, as at
// start-up); empty outside the years the calendar computes (1801 to 2099).
std::optional<double> ClockJd(const Clock& clock, const TimeZoneSource& zone);

// The altitude in degrees at which Airmass() gives the airmass (88.6 degrees for 1.0); 90 for an
// airmass below the zenith's (0.9997).
double AltitudeOfAirmass(double airmass);

}  // namespace planning
