// The season chart: one target's hours in each mount position night by night over a range of
// evenings, over the length of each night, with the Moon's phase in a band below, the months
// and days along the bottom and the hours on the left.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "drawing/canvas.h"
#include "drawing/night_chart.h"
#include "mount/limits.h"
#include "season/season.h"

namespace drawing {

// Colours of the season chart's areas, darkest (the night) to lightest (the usable hours).
inline constexpr Color SeasonNightShade = NightShade;
inline constexpr Color EitherShade{78, 98, 146};
inline constexpr Color UsableShade{146, 170, 214};
inline constexpr Color FullMoonMarkColor{230, 190, 40};
inline constexpr Color SelectedEveningColor = NowLineColor;

// Everything the season chart's paint reads.
struct SeasonChartPicture {
    int Width = 0, Height = 0;  // pixels of the canvas
    const std::vector<planning::SeasonEvening>* Evenings = nullptr;
    // The target's nights, one per evening; null or empty when there is no valid target.
    const std::vector<planning::SeasonNight>* Nights = nullptr;
    // Observing limits are set: the usable hours are drawn as a second shade and the main and
    // reverse series give usable hours.
    bool Limited = false;
    std::string Title;                    // a line above everything; empty: none
    std::optional<std::size_t> Selected;  // the evening the window shows, marked; none: no mark
};

// Where the chart's parts go, from the canvas size, the text metrics and the evenings.
struct SeasonChartLayout {
    PixelRect Plot;      // hours against evenings, its frame on its edges
    PixelRect MoonBand;  // the Moon's phase, evening by evening, under the plot
    int TitleTop = 0;
    // The title's lines: one where it fits the width, else cut at its " - " into as many lines
    // as needed (a piece wider than the canvas keeps a line of its own).
    std::vector<std::string> TitleLines;
    int LegendLeft = 0, LegendTop = 0;
    int DateRowTop = 0;   // months and days, under the Moon band
    double MaxHours = 1;  // hours at the plot's top (whole hours, the longest night or more)
    std::size_t Count = 0;  // evenings across

    // Columns [EveningLeft(i), EveningLeft(i + 1)) belong to evening i; its centre column.
    int EveningLeft(std::size_t i) const;
    int EveningToX(std::size_t i) const;
    // The evening of column x, none outside the plot's columns.
    std::optional<std::size_t> XToEvening(int x) const;
    int HoursToY(double hours) const;
};

// The title as the chart writes it on a canvas `width` pixels wide (see TitleLines above).
std::vector<std::string> SeasonTitleLines(Canvas& canvas, const std::string& title, int width);

SeasonChartLayout ComputeSeasonChartLayout(Canvas& canvas, const SeasonChartPicture& picture);

// Paints the whole chart; returns its layout (for the mouse readout and clicks).
SeasonChartLayout PaintSeasonChart(Canvas& canvas, const SeasonChartPicture& picture);

// The evenings of full Moon: each where the illuminated fraction at local midnight is above
// 0.9 and higher than on the evenings either side (the first and the last evening, with one
// neighbour only, are not judged).
std::vector<std::size_t> FullMoonEvenings(const std::vector<planning::SeasonEvening>& evenings);

// The legend's entries in order: "night", "either", "usable" (with limits), "main",
// "reverse", "full Moon".
std::vector<std::string> SeasonLegendEntries(const SeasonChartPicture& picture);

// "2026-05-14  night 10.52 h  main 4.20 h  reverse 3.10 h  either 6.00 h  Moon 45%" for the
// evening under column x ("usable" hours follow with limits); empty outside the plot's columns.
std::string SeasonReadout(const SeasonChartLayout& layout, const SeasonChartPicture& picture,
                          int x);

// "2026-4-1" written with zero-padded month and day: "2026-04-01".
std::string EveningText(const planning::SpinDate& evening);

// "min altitude 30 deg, max airmass 2, Moon distance 30 deg, astronomical night"; "no limits"
// when none is set.
std::string LimitsText(const planning::ObservingLimits& limits);

// "Observatory La Silla, ORVEL - season 2026-04-01 to 2026-09-30 - target 17 45 40, -29 0 28 -
// no limits", the target as the edits show it with runs of blanks closed up (empty: "no valid
// target").
std::string SeasonTitle(const planning::SeasonRange& range, const std::string& target,
                        const planning::ObservingLimits& limits);

}  // namespace drawing
