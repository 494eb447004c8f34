#include "drawing/track.h"

#include <algorithm>
#include <cmath>

#include "drawing/canvas.h"
#include "drawing/layout.h"
#include "text/format.h"
#include "mount/regions.h"

namespace drawing {

using planning::TargetHourAngle;
using planning::TargetNight;

namespace {

constexpr double HoursPerDay = 24;
// A whole hour this close outside the night (hours, about 4 ms) still counts as within it, so
// that a night starting or ending on the hour keeps that hour despite rounding.
constexpr double HourTolerance = 1e-6;

// The night has a length over which the target moves, and at most a day of it.
bool NightHasLength(const TargetNight& night)
{
    const double days = night.NightEndJd - night.NightStartJd;
    return std::isfinite(days) && days > 0 && days <= 1;
}

}  // namespace

bool TrackEnds::Covers(double ha) const
{
    if (Wraps()) return (ha >= Start && ha <= 200) || (ha >= -200 && ha <= End);
    return ha >= Start && ha <= End;
}

TrackEnds TrackEndsOf(const TargetNight& night)
{
    TrackEnds ends;
    ends.Start = TargetHourAngle(night.NightStartJd, night);
    while (ends.Start < -200) ends.Start += 360;
    while (ends.Start > 160) ends.Start -= 360;
    ends.End = TargetHourAngle(night.NightEndJd, night);
    while (ends.End < -160) ends.End += 360;
    while (ends.End > 200) ends.End -= 360;
    return ends;
}

void DrawTrack(Canvas& canvas, const PlotLayout& layout, const TargetNight& night)
{
    canvas.SetPenColor(clBlue);
    const int y = layout.DecToY(night.TargetDec);
    const TrackEnds ends = TrackEndsOf(night);
    canvas.MoveTo(layout.HaToX(ends.Start), y);
    if (ends.Wraps()) {
        // The track runs out at the right edge and comes back at the left.
        canvas.LineTo(layout.HaToX(200), y);
        canvas.MoveTo(layout.HaToX(-200), y);
    }
    canvas.LineTo(layout.HaToX(ends.End), y);
}

std::vector<TrackHour> TrackHours(const TargetNight& night)
{
    std::vector<TrackHour> hours;
    if (!NightHasLength(night)) return hours;
    const TrackEnds ends = TrackEndsOf(night);
    // Hours counted from the midnight at JD 0.5.
    const double first = std::ceil((night.NightStartJd - 0.5) * HoursPerDay - HourTolerance);
    const double last = std::floor((night.NightEndJd - 0.5) * HoursPerDay + HourTolerance);
    for (double k = first; k <= last; ++k) {
        TrackHour hour;
        hour.Hour = static_cast<int>(k - HoursPerDay * std::floor(k / HoursPerDay));
        hour.Jd = k / HoursPerDay + 0.5;
        const double ha = planning::Mod360(TargetHourAngle(hour.Jd, night));
        for (const double candidate : {ha, ha - 360})
            if (candidate >= -200 && candidate <= 200 && ends.Covers(candidate))
                hour.Has.push_back(candidate);
        hours.push_back(hour);
    }
    return hours;
}

void DrawTrackTimes(Canvas& canvas, const PlotLayout& layout, const TargetNight& night)
{
    if (!NightHasLength(night)) return;
    const int y = layout.DecToY(night.TargetDec);
    const int left = layout.LeftMargin;
    const int right = layout.PaintBoxWidth - layout.RightMargin;
    canvas.SetPenColor(clBlue);
    // The hours are written without a box, so that they hide none of the picture under them.
    canvas.SetFontColor(clBlue);
    canvas.SetTextBoxOpaque(false);
    for (const TrackHour& hour : TrackHours(night)) {
        const std::string text = planning::Format("%d", hour.Hour);
        const int tw = canvas.TextWidth(text);
        const int th = canvas.TextHeight(text);
        for (const double ha : hour.Has) {
            const int x = layout.HaToX(ha);
            canvas.MoveTo(x, y - HourTickHalfLength);
            canvas.LineTo(x, y + HourTickHalfLength + 1);
            // Above the track, or below it where there is no room under the top edge; kept
            // inside the plot rectangle sideways.
            int textTop = y - HourTickHalfLength - HourLabelGap - th;
            if (textTop <= layout.TopMargin) textTop = y + HourTickHalfLength + 1 + HourLabelGap;
            const int textLeft = std::max(left + 1, std::min(x - tw / 2, right - tw));
            canvas.TextOut(textLeft, textTop, text);
        }
    }
    canvas.SetFontColor(clBlack);
    canvas.SetTextBoxOpaque(true);

    // A filled arrowhead, its tip on the track's end, widening to the east (left).
    const int tip = layout.HaToX(TrackEndsOf(night).End);
    for (int d = 0; d < ArrowheadLength; ++d) {
        const int half = (d + 1) / 2;
        canvas.MoveTo(tip - d, y - half);
        canvas.LineTo(tip - d, y + half + 1);
    }
}

}  // namespace drawing
