#include "drawing/layout.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "astro/horizon.h"
#include "text/format.h"

namespace drawing {
namespace {

// Axis ranges in degrees: hour angle across, declination up.
constexpr double HaAxisMin = -200, HaAxisMax = 200;
constexpr double DecAxisMin = -90, DecAxisMax = 90;

// Paint box width = outer window width - this, in pixels.
constexpr int WindowFrameWidth = 12;
// Readout labels: gap under the paint box, indent, line pitch, column pitch (pixels).
constexpr int LabelGap = 4, LabelIndent = 2, LabelLinePitch = 15, LabelColumnPitch = 100;

constexpr int AltitudeCircleCount = 5;
constexpr double AltitudeCircleStep = 20;  // degrees between circles

// Pixel offsets from the plot rectangle's edge are kept within this many pixels either way:
// a point further out is merely off the canvas, and the margins and box size added to the
// offset can no longer overflow an int. Far beyond any window (MaximumOuterWidth is 10000).
constexpr double MaxPixelOffset = 1 << 24;

// Nearest pixel offset of `fraction` of `size` pixels, clamped in floating point.
int PixelOffset(double fraction, double size) {
    const double offset = fraction * size;
    if (std::isnan(offset)) return 0;
    return Nearest(std::clamp(offset, -MaxPixelOffset, MaxPixelOffset));
}

// Marks a cursor coordinate that is not over the plot rectangle.
constexpr int CursorUnset = -999;
// A coordinate counts as set above this.
constexpr int CursorSetThreshold = -900;

// Axis span and low end for data from `low` to `high` widened by `margin` ranges at each end.
void SetScale(double low, double high, double margin, double& axisLow, double& axisSpan) {
    axisSpan = (high - low) * (2 * margin + 1);
    axisLow = low - margin * axisSpan / (2 * margin + 1);
}

}  // namespace

int Nearest(double x) {
    const double r = std::nearbyint(x);  // the default rounding mode sends halves to even
    if (std::isnan(r)) return 0;
    if (r <= static_cast<double>(INT_MIN)) return INT_MIN;
    if (r >= static_cast<double>(INT_MAX)) return INT_MAX;
    return static_cast<int>(r);
}

void PlotLayout::SetMargins() {
    LeftMargin = 50;
    RightMargin = 50;
    BottomMargin = 50;
    TopMargin = 22;
}

void PlotLayout::SetHaScale(double low, double high, double margin) {
    // Kept as 16 bits: a negative width wraps, as the window's minimum size prevents.
    PlotWidth = static_cast<std::uint16_t>(PaintBoxWidth - LeftMargin - RightMargin);
    SetScale(low, high, margin, HaAxisLow, HaAxisSpan);
}

void PlotLayout::SetDecScale(double low, double high, double margin) {
    PlotHeight = static_cast<std::uint16_t>(PaintBoxHeight - BottomMargin - TopMargin);
    SetScale(low, high, margin, DecAxisLow, DecAxisSpan);
}

int PlotLayout::HaToX(double ha) const {
    return PixelOffset((ha - HaAxisLow) / HaAxisSpan, PlotWidth) + LeftMargin;
}

int PlotLayout::DecToY(double dec) const {
    return PaintBoxHeight - BottomMargin -
           PixelOffset((dec - DecAxisLow) / DecAxisSpan, PlotHeight);
}

double PlotLayout::XToHa(double x) const {
    return (x - LeftMargin) * HaAxisSpan / PlotWidth + HaAxisLow;
}

double PlotLayout::YToDec(double y) const {
    return (PaintBoxHeight - BottomMargin - y) * DecAxisSpan / PlotHeight + DecAxisLow;
}

void ComputeLayout(PlotLayout& layout, int outerWidth) {
    layout.PaintBoxLeft = layout.BevelLeft + 1;
    layout.PaintBoxTop = layout.BevelTop + 1;
    layout.PaintBoxWidth = outerWidth - WindowFrameWidth;
    // One degree of hour angle as long as one of declination: aspect 400 : 180.
    const int plotWidth = layout.PaintBoxWidth - layout.LeftMargin - layout.RightMargin;
    layout.PaintBoxHeight = Nearest(plotWidth * 180 / 400.0) + layout.TopMargin +
                            layout.BottomMargin;
    layout.BevelWidth = layout.PaintBoxWidth + 2;
    layout.BevelHeight = layout.PaintBoxHeight + 2;

    layout.SetHaScale(HaAxisMin, HaAxisMax, 0);
    layout.SetDecScale(DecAxisMin, DecAxisMax, 0);

    layout.HaLabelTop = layout.PaintBoxTop + layout.PaintBoxHeight + LabelGap;
    layout.HaLabelLeft = layout.PaintBoxLeft + LabelIndent;
    layout.DecLabelTop = layout.HaLabelTop + LabelLinePitch;
    layout.DecLabelLeft = layout.HaLabelLeft;
    layout.AzLabelTop = layout.HaLabelTop;
    layout.AzLabelLeft = layout.HaLabelLeft + LabelColumnPitch;
    layout.AltLabelTop = layout.DecLabelTop;
    layout.AltLabelLeft = layout.AzLabelLeft;
}

std::vector<AltitudeCircle> ComputeAltitudeCircles(double latitude) {
    std::vector<AltitudeCircle> circles;
    circles.reserve(AltitudeCircleCount);
    for (int k = 0; k < AltitudeCircleCount; ++k) {
        AltitudeCircle& circle = circles.emplace_back();
        const double altitude = AltitudeCircleStep * k;
        for (std::size_t i = 0; i < circle.size(); ++i)
            astro::HorizontalToEquatorial(latitude, static_cast<double>(i), altitude,
                                          circle[i].Ha, circle[i].Dec);
    }
    return circles;
}

CursorReadout ReadCursor(const PlotLayout& layout, int x, int y, double latitude) {
    CursorReadout readout;
    // Left and bottom edges are inside, right and top edges outside.
    readout.Inside = layout.PlotWidth != 0 && layout.PlotHeight != 0 &&
                     x >= layout.LeftMargin && x < layout.PaintBoxWidth - layout.RightMargin &&
                     y > layout.TopMargin && y <= layout.PaintBoxHeight - layout.BottomMargin;
    readout.CursorX = readout.Inside ? x : CursorUnset;
    readout.CursorY = readout.Inside ? y : CursorUnset;

    if (readout.CursorX <= CursorSetThreshold || readout.CursorY <= CursorSetThreshold) {
        readout.HaText = "HA [deg] =";
        readout.DecText = "Dec [deg] =";
        readout.AzimuthText = "A [deg] = ";
        readout.AltitudeText = "h [deg] = ";
        return readout;
    }

    // The hour angle is read half a pixel left of the column, the declination at the row.
    const double ha = layout.XToHa(readout.CursorX - 0.5);
    const double dec = layout.YToDec(readout.CursorY);
    readout.HaText = planning::Format("HA [deg] =  %6.1f", ha);
    readout.DecText = planning::Format("Dec [deg] = %6.1f", dec);
    double azimuth = 0, altitude = 0;
    astro::EquatorialToHorizontal(latitude, ha, dec, azimuth, altitude);
    readout.AzimuthText = planning::Format("A [deg] = %6.1f", azimuth);
    readout.AltitudeText = planning::Format("h [deg] = %6.1f", altitude);
    return readout;
}

std::string SiteLongitudeCaption(double longitudeWest) {
    return "Longitude [deg] = W " + planning::Format("%9.5f", longitudeWest);
}

std::string SiteLatitudeCaption(double latitude) {
    return "Latitude [deg] =         " + planning::Format("%9.5f", latitude);
}

}  // namespace drawing
