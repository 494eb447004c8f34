// The command line of orvel_night: one evening and one target, or a list of targets over
// several evenings.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "mount/limits.h"
#include "evening/startup.h"
#include "evening/tonight.h"
#include "scheduling/plan.h"

namespace night {

using planning::SpinDate;

inline constexpr int DefaultOuterWidth = 912;    // pixels, the plot window's usual outer width
inline constexpr int MaximumOuterWidth = 10000;  // pixels
inline constexpr int MaximumNights = 3660;       // about ten years of evenings
inline constexpr int DefaultChartWidth = 900;    // pixels of the night chart's files
inline constexpr int DefaultChartHeight = 432;
inline constexpr int MinimumChartWidth = 452;    // measured: SmallestChartSize()
inline constexpr int MinimumChartHeight = 178;
inline constexpr int MaximumChartSide = 10000;

struct Options {
    bool Help = false;
    std::optional<SpinDate> Evening;               // --evening
    std::optional<planning::LocalTimeReading> Utc;  // --utc, a UT instant
    std::string Ra = "12 0 0";                     // the edits' texts as typed
    std::string Dec = "-0 0 0";
    std::optional<std::string> Name;     // --name: the target by name, from the catalogue
    std::optional<std::string> Resolve;  // --resolve: only the name's designation and place
    bool Plot = false;                // "Plot Object" ticked
    std::filesystem::path Dir;  // folder of the two restriction files; empty: looked for
    bool Json = false;
    std::string Png, Svg;                    // files to render the plot into; empty: none
    // The files hold the plot window's design picture alone (no title, no times).
    bool Bare = false;
    int Width = DefaultOuterWidth;           // outer width of the plot window, pixels
    std::string ChartPng, ChartSvg;          // files to render the night chart into; empty: none
    int ChartWidth = DefaultChartWidth, ChartHeight = DefaultChartHeight;  // pixels
    // The season chart: files for its picture and its numbers (empty: none), its range (each
    // end a calendar date; a missing end is that of the semester holding the other end, both
    // missing the semester holding the evening) and its size.
    std::string SeasonPng, SeasonSvg, SeasonCsv;
    std::optional<SpinDate> SeasonFrom, SeasonTo;
    int SeasonWidth = DefaultChartWidth, SeasonHeight = DefaultChartHeight;  // pixels
    std::optional<std::string> TargetsFile;  // batch mode
    int Nights = 1;
    planning::ObservingLimits Limits;  // --min-altitude, --max-airmass, --moon-distance, --night
    bool Plan = false;          // tonight's plan of the targets instead of the batch's rows
    std::string PlanCsv;        // file to write the plan into as CSV; empty: none
    scheduling::PlanParameters PlanParameters;
    std::optional<int> PlanStartSeconds;  // --plan-start: seconds of the UT day, 0 to 86399
};

// Options, or the reason the command line cannot be read.
struct ParsedOptions {
    std::optional<Options> Parsed;
    std::string Error;
};

// Reads the arguments after the program name (bytes as main receives them). Options take their
// value as the next argument or after "="; each may be given once. Needs no application object.
ParsedOptions ParseOptions(const std::vector<std::string>& args);

std::string UsageText();

}  // namespace night
