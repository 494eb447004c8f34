#include "app/night/options.h"

#include <cstddef>
#include <functional>
#include <map>
#include <set>
#include <string_view>

#include "drawing/layout.h"

namespace night {

namespace {

// Ranges of the spin edits.
constexpr int MaxSpinYear = 3000;
constexpr int MaxSpinMonth = 13;
constexpr int MaxSpinDay = 32;

bool IsDigits(std::string_view text)
{
    if (text.empty()) return false;
    for (char c : text)
        if (c < '0' || c > '9') return false;
    return true;
}

// A whole number of 1 to maxDigits digits (no sign) within [low, high].
std::optional<int> ReadNumber(std::string_view text, std::size_t maxDigits, int low, int high)
{
    if (!IsDigits(text) || text.size() > maxDigits) return std::nullopt;
    long value = 0;
    for (char c : text) value = value * 10 + (c - '0');
    if (value < low || value > high) return std::nullopt;
    return static_cast<int>(value);
}

// Splits at every separator.
std::vector<std::string_view> Split(std::string_view text, char separator)
{
    std::vector<std::string_view> parts;
    for (;;) {
        const std::size_t at = text.find(separator);
        parts.push_back(text.substr(0, at));
        if (at == std::string_view::npos) return parts;
        text.remove_prefix(at + 1);
    }
}

// "Y-M-D" with the spin edits' ranges.
std::optional<SpinDate> ReadSpinDate(std::string_view text)
{
    const std::vector<std::string_view> parts = Split(text, '-');
    if (parts.size() != 3) return std::nullopt;
    const auto year = ReadNumber(parts[0], 4, 0, MaxSpinYear);
    const auto month = ReadNumber(parts[1], 2, 0, MaxSpinMonth);
    const auto day = ReadNumber(parts[2], 2, 0, MaxSpinDay);
    if (!year || !month || !day) return std::nullopt;
    return SpinDate{*year, *month, *day};
}

bool IsLeapYear(int year)
{
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

int DaysInMonth(int year, int month)
{
    static constexpr int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return month == 2 && IsLeapYear(year) ? 29 : days[month - 1];
}

// "YYYY-MM-DDTHH:MM[:SS]", a real UT instant (Gregorian calendar), optionally ending in "Z".
std::optional<planning::LocalTimeReading> ReadUtc(std::string_view text)
{
    if (!text.empty() && (text.back() == 'Z' || text.back() == 'z')) text.remove_suffix(1);
    const std::size_t t = text.find_first_of("Tt");
    if (t == std::string_view::npos) return std::nullopt;
    const std::vector<std::string_view> date = Split(text.substr(0, t), '-');
    const std::vector<std::string_view> time = Split(text.substr(t + 1), ':');
    if (date.size() != 3 || date[0].size() != 4 || time.size() < 2 || time.size() > 3)
        return std::nullopt;
    planning::LocalTimeReading ut;
    const auto year = ReadNumber(date[0], 4, 0, 9999);
    const auto month = ReadNumber(date[1], 2, 1, 12);
    const auto hour = ReadNumber(time[0], 2, 0, 23);
    const auto minute = ReadNumber(time[1], 2, 0, 59);
    const auto second = time.size() == 3 ? ReadNumber(time[2], 2, 0, 59) : std::optional<int>(0);
    if (!year || !month || !hour || !minute || !second) return std::nullopt;
    const auto day = ReadNumber(date[2], 2, 1, DaysInMonth(*year, *month));
    if (!day) return std::nullopt;
    ut.Year = *year;
    ut.Month = *month;
    ut.Day = *day;
    ut.Hour = *hour;
    ut.Minute = *minute;
    ut.Second = *second;
    return ut;
}

// "WxH" within the chart's limits.
bool ReadChartSize(std::string_view text, int& width, int& height)
{
    const std::vector<std::string_view> parts = Split(text, 'x');
    if (parts.size() != 2) return false;
    const auto w = ReadNumber(parts[0], 5, MinimumChartWidth, MaximumChartSide);
    const auto h = ReadNumber(parts[1], 5, MinimumChartHeight, MaximumChartSide);
    if (!w || !h) return false;
    width = *w;
    height = *h;
    return true;
}

// Options of the single report that a list of targets does not take.
const std::set<std::string> SingleOnly = {"--ra",        "--dec",       "--plot",
                                          "--png",       "--svg",       "--width",
                                          "--bare",      "--chart-png", "--chart-svg",
                                          "--chart-size"};

}  // namespace

std::string UsageText()
{
    return "Usage:\n"
           "  orvel_night [--evening Y-M-D | --utc YYYY-MM-DDTHH:MM[:SS]]\n"
           "              [--ra TEXT] [--dec TEXT] [--plot] [--dir DIR] [--json]\n"
           "              [--png FILE] [--svg FILE] [--width PIXELS] [--bare]\n"
           "              [--chart-png FILE] [--chart-svg FILE] [--chart-size WxH]\n"
           "  orvel_night --targets FILE [--nights N] [--evening Y-M-D | --utc ...] [--dir DIR]\n"
           "              [--json]\n"
           "\n"
           "  --evening Y-M-D  evening date as the spin edits hold it (year 0-3000, month 0-13,\n"
           "                   day 0-32); default: chosen from the clock and time zone\n"
           "  --utc INSTANT    choose the evening as at start-up for this UT instant\n"
           "  --ra, --dec      target coordinates as typed (default \"12 0 0\", \"-0 0 0\")\n"
           "  --plot           tick \"Plot Object\"\n"
           "  --dir DIR        folder of the two restriction files (default: the first of the\n"
           "                   current folder, ~/.local/share/orvel and the installed\n"
           "                   share/orvel that holds them)\n"
           "  --json           JSON instead of text (batch: one object per line instead of CSV)\n"
           "  --png, --svg     render the plot window's picture into FILE, under a title line\n"
           "                   naming the site, the evening and the target\n"
           "  --bare           the picture alone, as the design paints it: no title, no hour\n"
           "                   ticks or arrowhead on the track\n"
           "  --width PIXELS   outer width of the plot window, " +
           std::to_string(drawing::MinimumOuterWidth) + " to " + std::to_string(MaximumOuterWidth) +
           " (default " + std::to_string(DefaultOuterWidth) +
           ")\n"
           "  --chart-png, --chart-svg\n"
           "                   render the night chart (altitude against time) into FILE\n"
           "  --chart-size WxH the chart's size in pixels, at least " +
           std::to_string(MinimumChartWidth) + "x" + std::to_string(MinimumChartHeight) +
           " (default " + std::to_string(DefaultChartWidth) + "x" +
           std::to_string(DefaultChartHeight) +
           ")\n"
           "  --targets FILE   CSV of name,ra,dec: plan every target on every evening\n"
           "  --nights N       number of consecutive evenings, 1 to " +
           std::to_string(MaximumNights) + " (default 1)\n";
}

ParsedOptions ParseOptions(const std::vector<std::string>& args)
{
    Options options;
    std::set<std::string> seen;
    auto fail = [](std::string message) { return ParsedOptions{std::nullopt, std::move(message)}; };

    using Setter = std::function<bool(const std::string&)>;
    const std::map<std::string, Setter> valued = {
        {"--evening",
         [&](const std::string& v) { return bool(options.Evening = ReadSpinDate(v)); }},
        {"--utc", [&](const std::string& v) { return bool(options.Utc = ReadUtc(v)); }},
        {"--ra",
         [&](const std::string& v) {
             options.Ra = v;
             return true;
         }},
        {"--dec",
         [&](const std::string& v) {
             options.Dec = v;
             return true;
         }},
        {"--dir",
         [&](const std::string& v) {
             options.Dir = v.empty() ? "." : v;
             return true;
         }},
        {"--png",
         [&](const std::string& v) {
             options.Png = v;
             return !v.empty();
         }},
        {"--svg",
         [&](const std::string& v) {
             options.Svg = v;
             return !v.empty();
         }},
        {"--width",
         [&](const std::string& v) {
             const auto width = ReadNumber(v, 5, drawing::MinimumOuterWidth, MaximumOuterWidth);
             if (width) options.Width = *width;
             return width.has_value();
         }},
        {"--chart-png",
         [&](const std::string& v) {
             options.ChartPng = v;
             return !v.empty();
         }},
        {"--chart-svg",
         [&](const std::string& v) {
             options.ChartSvg = v;
             return !v.empty();
         }},
        {"--chart-size",
         [&](const std::string& v) {
             return ReadChartSize(v, options.ChartWidth, options.ChartHeight);
         }},
        {"--targets",
         [&](const std::string& v) {
             options.TargetsFile = v;
             return !v.empty();
         }},
        {"--nights",
         [&](const std::string& v) {
             const auto nights = ReadNumber(v, 4, 1, MaximumNights);
             if (nights) options.Nights = *nights;
             return nights.has_value();
         }},
    };
    const std::map<std::string, bool*> flags = {
        {"--plot", &options.Plot}, {"--json", &options.Json}, {"--help", &options.Help},
        {"--bare", &options.Bare}};

    for (std::size_t i = 0; i < args.size(); ++i) {
        std::string name = args[i];
        std::optional<std::string> value;
        if (const std::size_t eq = name.find('=');
            name.rfind("--", 0) == 0 && eq != std::string::npos) {
            value = name.substr(eq + 1);
            name.resize(eq);
        }
        if (name == "-h") name = "--help";
        if (!seen.insert(name).second) return fail("option " + name + " given twice");

        if (const auto flag = flags.find(name); flag != flags.end()) {
            if (value) return fail("option " + name + " takes no value");
            *flag->second = true;
        } else if (const auto option = valued.find(name); option != valued.end()) {
            if (!value) {
                if (i + 1 == args.size()) return fail("option " + name + " needs a value");
                value = args[++i];
            }
            if (!option->second(*value))
                return fail("unreadable value for " + name + ": \"" + *value + "\"");
        } else {
            return fail("unknown argument \"" + args[i] + "\"");
        }
    }

    if (options.Evening && options.Utc) return fail("--evening and --utc exclude each other");
    if (options.TargetsFile) {
        for (const std::string& name : SingleOnly)
            if (seen.count(name)) return fail(name + " is not taken with --targets");
    } else if (seen.count("--nights")) {
        return fail("--nights needs --targets");
    } else if (options.Bare && options.Png.empty() && options.Svg.empty()) {
        return fail("--bare needs --png or --svg");
    }
    return ParsedOptions{options, ""};
}

}  // namespace night
