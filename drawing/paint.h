// The whole plot picture, drawn in its fixed order onto any canvas.
#pragma once

#include <string>
#include <vector>

#include "drawing/canvas.h"
#include "drawing/layout.h"
#include "mount/restrictions.h"
#include "mount/crossings.h"

namespace drawing {

using planning::AccessibilityCaptions;
using planning::TargetNight;

// Everything the paint reads: the plot window's fields and, when plotted, the target's night.
struct PlotPicture {
    const PlotLayout* Layout = nullptr;
    std::string HaAxisCaption, DecAxisCaption, DecUnitCaption;
    const std::vector<AltitudeCircle>* Circles = nullptr;
    const RestrictionTableSet* Tables = nullptr;
    bool TargetPlotted = false;  // check box enabled and ticked, and the target valid
    TargetNight Target;
    // The plotted track's whole UT hours and its arrowhead, drawn after everything else; off,
    // the picture is the design's alone.
    bool TrackTimes = false;
};

// Paints background, grid, frame, captions, altitude circles, the target's track (when plotted)
// and the restriction outlines, then the track's times when asked; returns the four accessibility
// captions (bare when not plotted).
AccessibilityCaptions PaintPlot(Canvas& canvas, const PlotPicture& picture);

}  // namespace drawing
