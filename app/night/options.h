// The command line of orvel_night: one evening and one target, or a list of targets over
// several evenings. A subcommand (report, batch, plan, season, resolve) comes first and takes
// the options of its own; without one every option is taken as before the subcommands.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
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
    std::string Command;  // the subcommand given, empty for the flat forms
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
    std::string SheetPdf;       // file to write the night sheet into as PDF; empty: none
    scheduling::PlanParameters PlanParameters;
    std::optional<int> PlanStartSeconds;  // --plan-start: seconds of the UT day, 0 to 86399
    std::string LogFile;  // --log: the night log read before the run is planned; empty: none
};

// Options, or the reason the command line cannot be read (and the subcommand it was read for,
// empty for the flat forms, so that the right usage follows the message).
struct ParsedOptions {
    std::optional<Options> Parsed;
    std::string Error;
    std::string Command;
};

// A subcommand: the first argument names it, and it takes only the options its list names
// (and --help). A new subcommand is one row of Subcommands() and, when it runs something new, its
// branch in RunNight.
struct Subcommand {
    std::string Name;                  // "plan"
    std::string Summary;               // one line for the overview and the manual page
    std::string Synopsis;              // its usage line(s), after "orvel_night "
    std::vector<std::string> Takes;  // the options it takes, by their long names
    // The value it takes without an option name ("NAME") and the option that value stands for
    // ("resolve"); empty when it takes none.
    std::string Positional, PositionalOption;
    std::vector<std::string> Implied;    // flags it sets itself ("plan")
    std::vector<std::string> NeedsOneOf;  // options of which it needs at least one
};
const std::vector<Subcommand>& Subcommands();
const Subcommand* FindSubcommand(std::string_view name);

// One row of the option table as the usage, the manual page and the shell completion show it.
struct OptionHelp {
    std::string Name;       // long name, without the dashes
    std::string ValueName;  // empty: a flag
    std::string Help;       // its usage lines; empty when described with the row before
};
std::vector<OptionHelp> OptionHelps();

// Reads the arguments after the program name (bytes as main receives them). Options take their
// value as the next argument or after "="; each may be given once. Needs no application object.
ParsedOptions ParseOptions(const std::vector<std::string>& args);

// The usage: of the flat forms with the subcommands listed (empty `command`), or of one
// subcommand with its options alone.
std::string UsageText(const std::string& command = "");

}  // namespace night
