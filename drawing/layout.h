// Geometry of the plot window: margins, scales of hour angle and declination, the mappings
// between degrees and paint-box pixels, the altitude circles and the cursor readout.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "mount/restrictions.h"

namespace drawing {

// The planning layer's restriction outlines, which the plot draws.
using planning::MainTable;
using planning::RestrictionPoint;
using planning::RestrictionTable;
using planning::RestrictionTableSet;
using planning::ReverseTable;

// Nearest integer, a half going to the even neighbour.
int Nearest(double x);

struct PlotLayout {
    // Pixels between the paint box's edges and the plot rectangle; 0 until the window is shown.
    int LeftMargin = 0, RightMargin = 0, BottomMargin = 0, TopMargin = 0;

    int BevelLeft = 1, BevelTop = 2, BevelWidth = 0, BevelHeight = 0;
    int PaintBoxLeft = 0, PaintBoxTop = 0, PaintBoxWidth = 0, PaintBoxHeight = 0;

    // Readout labels' top-left corners (hour angle, declination, azimuth, altitude).
    int HaLabelLeft = 0, HaLabelTop = 0, DecLabelLeft = 0, DecLabelTop = 0;
    int AzLabelLeft = 0, AzLabelTop = 0, AltLabelLeft = 0, AltLabelTop = 0;

    // Size of the plot rectangle, kept as 16-bit unsigned values.
    std::uint16_t PlotWidth = 0, PlotHeight = 0;
    double HaAxisLow = 0, HaAxisSpan = 0;    // degrees at the left end, degrees across
    double DecAxisLow = 0, DecAxisSpan = 0;  // degrees at the bottom end, degrees up

    void SetMargins();  // 50, 50, 50 and 22, as set when the window is shown

    void SetHaScale(double low, double high, double margin);
    void SetDecScale(double low, double high, double margin);

    // Paint-box column of an hour angle and row of a declination. Any finite degrees map to a
    // pixel at most 2^24 beyond the plot rectangle (further points only leave the canvas).
    int HaToX(double ha) const;
    int DecToY(double dec) const;
    double XToHa(double x) const;    // hour angle of a column, unrounded
    double YToDec(double y) const;   // declination of a row, unrounded
};

// Positions and scales for a window of the given outer width (paint box width = outer - 12,
// height from the 400 : 180 aspect of the axes).
void ComputeLayout(PlotLayout& layout, int outerWidth);

// The smallest outer width at which none of the plot's axis labels and captions covers another
// in the design font (Liberation Sans of 11 pixels), nor at any wider width: below it the
// declination label "-15" runs into the caption's second line "  [deg]", and further down the
// declination labels into their neighbours. A ui test derives it from
// the font (drawing/label_boxes.h).
inline constexpr int MinimumOuterWidth = 618;

// Row k is the circle of altitude 20 k degrees, point i at azimuth i from the south through the
// west (361 points, the last repeating the first direction).
using AltitudeCircle = std::array<RestrictionPoint, 361>;
std::vector<AltitudeCircle> ComputeAltitudeCircles(double latitude);

// The cursor readout for a mouse position in paint-box pixels.
struct CursorReadout {
    bool Inside = false;  // inside the plot rectangle: the crosshair cursor
    int CursorX = -999, CursorY = -999;
    std::string HaText, DecText, AzimuthText, AltitudeText;
};
CursorReadout ReadCursor(const PlotLayout& layout, int x, int y, double latitude);

// The site captions the plot window writes into the main window.
std::string SiteLongitudeCaption(double longitudeWest);  // "Longitude [deg] = W %9.5f"
std::string SiteLatitudeCaption(double latitude);        // "Latitude [deg] =         %9.5f"

inline constexpr const char* HaAxisCaptionText = "Hour Angle [deg]";
inline constexpr const char* DecAxisCaptionText = "Decl.";
inline constexpr const char* DecUnitCaptionText = "  [deg]";

}  // namespace drawing
