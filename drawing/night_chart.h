// The night chart: the target's and the Moon's altitude against time from sunset to sunrise, over
// the shades of twilight, with UT, local and sidereal time below, altitude and airmass at the
// sides, the nautical night marked above, the Moon's caption, a legend and the line of now.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "drawing/canvas.h"
#include "mount/limits.h"
#include "mount/night_chart.h"
#include "evening/time_format.h"

namespace drawing {

// Colours of the chart: the sky's shades from day to night, the target's curve by the regions
// that reach it, the Moon and the line of now.
inline constexpr Color ChartBackground{236, 236, 236};
inline constexpr Color DayShade{214, 228, 242};
inline constexpr Color CivilShade{168, 190, 220};
inline constexpr Color NauticalShade{116, 140, 180};
inline constexpr Color AstronomicalShade{70, 88, 130};
inline constexpr Color NightShade{34, 42, 70};
// Main and reverse have one pair of colours everywhere: the plot window's outline colours
// (clPurple, clTeal), here with their hues kept and lightened until they stand out on the
// night's dark shade (contrast about 4:1 and 5:1 against NightShade).
inline constexpr Color MainReachColor{200, 90, 200};
inline constexpr Color ReverseReachColor{0, 175, 175};
inline constexpr Color NeitherReachColor{170, 170, 170};
inline constexpr Color MoonCurveColor{236, 228, 170};
inline constexpr Color NowLineColor{230, 30, 30};
inline constexpr Color GridColor{128, 128, 128};
inline constexpr Color LimitLineColor{245, 245, 245};  // the observing limits' altitudes
inline constexpr Color FlipMarkColor{255, 255, 255};
// The list's other targets drawn over the chart, thin; their planned blocks are bold in their
// position's colour.
inline constexpr Color OverlayCurveColor{150, 195, 255};
// The lane's bars while the plan is out of date, whatever their position.
inline constexpr Color StaleLaneColor{150, 150, 150};

// The outline of a pinned block's bar on the lane (an event observed at its time).
inline constexpr Color PinnedOutlineColor{255, 200, 40};

// One block of the night's plan on the lane above the chart: its time (JD), the position that
// observes it (the bar's colour), the target's name, and whether the mount flips before it.
// A pinned block's bar is outlined; a flip inside it splits the bar at the flip, the part after
// it in EndPosition's colour, with a flip mark.
struct LaneBlock {
    double StartJd = 0, EndJd = 0;
    planning::MountPosition Position = planning::MountPosition::Main;
    std::string Name;
    bool FlipBefore = false;
    bool Pinned = false;
    std::optional<double> FlipJd = std::nullopt;
    planning::MountPosition EndPosition = planning::MountPosition::Main;
};

// One target of a list drawn over the chart: its altitude curve thin, bold over its planned
// blocks in the block's position's colour, its label (the plan's number) at its highest point
// in the night above the horizon.
struct OverlayBlock {
    double StartJd = 0, EndJd = 0;
    planning::MountPosition Position = planning::MountPosition::Main;
};
struct OverlayCurve {
    std::string Label;
    std::vector<planning::AltitudePoint> Points;  // in time order over the chart's span
    std::vector<OverlayBlock> Blocks;
};

Color ShadeOf(planning::Sky sky);
Color ReachColor(planning::Reach reach);

// Everything the chart's paint reads.
struct NightChartPicture {
    int Width = 0, Height = 0;                    // pixels of the canvas
    const planning::NightChartData* Data = nullptr;
    std::string Title;                            // a line above everything; empty: none
    // Seconds that local time at the site is ahead of UT at a Julian date (negative west of
    // Greenwich); empty when the zone is not known, and the chart then has no local-time row.
    std::function<int(double jd)> UtcOffsetSeconds;
    std::optional<double> NowJd;                  // the clock's instant, JD
    // The plan's blocks in time order (a bar too short for its name shows its number, from 1);
    // the chart has a lane for them when there is any.
    std::vector<LaneBlock> Lane;
    bool LaneStale = false;  // the plan is out of date: its bars are greyed
    // Other targets of the list over the chart, under the target's own curve.
    std::vector<OverlayCurve> Overlay;
};

// Pixel rectangle, left <= x < Right, top <= y < Bottom.
struct PixelRect {
    int Left = 0, Top = 0, Right = 0, Bottom = 0;
    bool Contains(int x, int y) const { return x >= Left && x < Right && y >= Top && y < Bottom; }
};

// Where the chart's parts go, from the canvas size and the text metrics.
struct NightChartLayout {
    PixelRect Plot;                 // the altitude-time rectangle, its frame on its edges
    PixelRect Caption;              // the Moon's caption
    PixelRect Lane;                 // the plan's lane across the plot's width; empty: none
    int TitleTop = 0;
    int LegendLeft = 0, LegendTop = 0;
    int NightMarkTop = 0;           // row of the nautical night's times
    int UtRowTop = 0, LocalRowTop = 0, LstRowTop = 0;  // LocalRowTop < 0: no local row
    double StartJd = 0, EndJd = 0;  // the time span across the plot

    int JdToX(double jd) const;
    double XToJd(double x) const;
    int AltitudeToY(double altitude) const;
};

NightChartLayout ComputeNightChartLayout(Canvas& canvas, const NightChartPicture& picture);

// The lane's bar of block i (its columns clipped to the plot), empty when it lies outside.
PixelRect LaneBar(const NightChartLayout& layout, const LaneBlock& block);
// The block whose bar holds the pixel, if any.
std::optional<std::size_t> LaneBlockAt(const NightChartLayout& layout,
                                       const NightChartPicture& picture, int x, int y);

// "Canopus: main, 23:10 to 23:42 UT, after a flip".
std::string LaneBlockText(const LaneBlock& block);

// "Moon: 43% illuminated, rises 23:10 UT, sets 4:12 UT, 62 deg from the target at midnight".
std::string MoonCaption(const planning::NightChartData& data);

// The legend's entries in order: the target's three reach styles (when it is on the chart),
// "not usable" (when observing limits cut its curve), "limit" (when a limit line is drawn), the
// Moon, and with an overlay "targets" and, when it holds blocks and the target's own styles are
// not shown, "main block" and "reverse block".
std::vector<std::string> LegendEntries(const planning::NightChartData& data,
                                       const std::vector<OverlayCurve>& overlay = {});

// The smallest canvas on which the chart's top rows fit whole: the title (the longest the
// caller can make), the Moon's caption at its longest ("Moon: 100% illuminated, rises .., sets
// .., 180 deg from the target at midnight") and the legend with every entry, on a row of its
// own, with the lane and the local-time row, and a plot of at least MinimumChartPlotHeight
// pixels below them. Wider and taller canvases fit them too.
inline constexpr int MinimumChartPlotHeight = 48;
struct ChartSize {
    int Width = 0, Height = 0;
};
ChartSize SmallestNightChart(Canvas& canvas, const std::string& longestTitle);
// The widest of the chart's top rows on that canvas, in pixels with the margins: what must fit
// in its width.
int NightChartTopRowsWidth(Canvas& canvas, const NightChartPicture& picture);

// Paints the whole chart; returns its layout (for the mouse readout and the caption's tooltip).
NightChartLayout PaintNightChart(Canvas& canvas, const NightChartPicture& picture);

// The readout for the mouse at column x of the plot: UT, local time, the target's altitude and
// airmass and the regions that reach it, the Moon's altitude. Empty outside the plot's columns.
// The time comes first in `format` ("UT 22.88 h", "UT 22:53" or "local 19:53"), then in the
// other clock ("local 19:53", or "UT 22:53" after a local time).
std::string ChartReadout(const NightChartLayout& layout, const NightChartPicture& picture, int x,
                         planning::TimeFormat format = planning::TimeFormat::UtClock);

// "HH:MM" of the time of day (hours, any real number; wrapped into [0, 24)).
std::string ClockText(double hours);

}  // namespace drawing
