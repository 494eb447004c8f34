// The target's track through the night on the plot, and the time along it.
#pragma once

#include <vector>

#include "mount/crossings.h"

namespace drawing {

class Canvas;
struct PlotLayout;

// The track's ends in hour-angle degrees as drawn: Start, at the night's start, in [-200, 160];
// End, at the night's end, in [-160, 200]. When End < Start the track runs out at the right
// edge (+200) and comes back in at the left (-200).
struct TrackEnds {
    double Start = 0, End = 0;
    bool Wraps() const { return End < Start; }
    // Whether the drawn track passes through hour angle ha (degrees, plot range).
    bool Covers(double ha) const;
};
TrackEnds TrackEndsOf(const planning::TargetNight& night);

// The track in clBlue at the target's declination, wrapping past the right edge.
void DrawTrack(Canvas& canvas, const PlotLayout& layout, const planning::TargetNight& night);

// A whole UT hour within the night and where the track shows it: every hour angle in
// [-200, 200] that equals the target's hour angle then modulo 360 and lies on the drawn track
// (two where the track crosses the strip the axis shows twice, 160 to 200 and -200 to -160).
struct TrackHour {
    int Hour = 0;     // UT, 0 to 23
    double Jd = 0;    // the instant, JD
    std::vector<double> Has;  // degrees
};
// The whole hours from NightStartJd to NightEndJd, both included; none for a night that is
// empty, inverted or longer than a day.
std::vector<TrackHour> TrackHours(const planning::TargetNight& night);

// Drawn after the design's paint steps, in clBlue: a short upright tick through the track at
// each whole UT hour with the hour written beside it without a text box (above the track, or
// below it when the track runs near the top edge), and an arrowhead pointing west (to the right) at
// the track's end at the night's end, showing the direction of motion.
void DrawTrackTimes(Canvas& canvas, const PlotLayout& layout, const planning::TargetNight& night);

// Tick and arrowhead sizes in pixels.
inline constexpr int HourTickHalfLength = 3;   // the tick spans the track's row +-3
inline constexpr int HourLabelGap = 1;         // between the tick's end and its label
inline constexpr int ArrowheadLength = 7;      // columns from the tip back to the base

}  // namespace drawing
