#include "drawing/track.h"

#include "drawing/canvas.h"
#include "drawing/layout.h"

namespace drawing {

using planning::TargetHourAngle;
using planning::TargetNight;

void DrawTrack(Canvas& canvas, const PlotLayout& layout, const TargetNight& night)
{
    canvas.SetPenColor(clBlue);
    const int y = layout.DecToY(night.TargetDec);

    // Start in [-200, 160] and end in [-160, 200] hour-angle degrees.
    double ha0 = TargetHourAngle(night.NightStartJd, night);
    while (ha0 < -200) ha0 += 360;
    while (ha0 > 160) ha0 -= 360;
    canvas.MoveTo(layout.HaToX(ha0), y);

    double ha1 = TargetHourAngle(night.NightEndJd, night);
    while (ha1 < -160) ha1 += 360;
    while (ha1 > 200) ha1 -= 360;
    if (ha1 < ha0) {
        // The track runs out at the right edge and comes back at the left.
        canvas.LineTo(layout.HaToX(200), y);
        canvas.MoveTo(layout.HaToX(-200), y);
    }
    canvas.LineTo(layout.HaToX(ha1), y);
}

}  // namespace drawing
