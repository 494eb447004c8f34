// Where the plot's axis labels and captions fall for a window width, and the narrowest window
// in which none of them covers another. Every text is written on an opaque box, so two boxes
// that overlap erase part of each other.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "drawing/canvas.h"
#include "drawing/layout.h"

namespace drawing {

// A text's box in paint-box pixels: Left <= x < Right, Top <= y < Bottom.
struct TextBox {
    std::string Text;
    int Left = 0, Top = 0, Right = 0, Bottom = 0;
};

bool Overlap(const TextBox& a, const TextBox& b);

// A text's width and height in pixels, as the canvas that paints it measures it.
struct TextSize {
    int Width = 0, Height = 0;
};
using TextMeasure = std::function<TextSize(const std::string&)>;

// Measures through a canvas's TextWidth and TextHeight; the canvas must outlive the result.
TextMeasure MeasureOn(Canvas& canvas);

// The boxes the paint writes its axis texts into: the declination labels left and right of the
// plot, the hour-angle labels above and below it, the hour-angle caption, the two lines of the
// declination caption and the altitude circles' labels. The outline words and the track's
// texts depend on the restriction files and the target and are not among them.
std::vector<TextBox> AxisLabelBoxes(const PlotLayout& layout,
                                    const std::vector<AltitudeCircle>& circles,
                                    const TextMeasure& measure);

// The first two boxes that overlap, in drawing order; none when all are clear.
std::optional<std::pair<TextBox, TextBox>> FirstOverlap(const std::vector<TextBox>& boxes);

// The smallest outer window width w such that the axis labels are clear of each other at every
// outer width from w to `widest`; none when they overlap at `widest` itself. The circles are
// those of the site's latitude (the same table at every width).
std::optional<int> SmallestClearOuterWidth(const std::vector<AltitudeCircle>& circles,
                                           const TextMeasure& measure, int widest);

}  // namespace drawing
