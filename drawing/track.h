// The target's track through the night on the plot.
#pragma once

#include "planning/crossings.h"

namespace drawing {

class Canvas;
struct PlotLayout;

// The track in clBlue at the target's declination, wrapping past the right edge.
void DrawTrack(Canvas& canvas, const PlotLayout& layout, const planning::TargetNight& night);

}  // namespace drawing
