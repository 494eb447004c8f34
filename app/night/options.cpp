/*
 * Turns the command line of orvel_night into an Options value or a one-line error, and writes the
 * usage text from the same tables. One table has a row per option, with its reader and help; a
 * second has a row per subcommand, with the options it takes, implies and needs. ParseOptions
 * picks the subcommand, lets Qt split the words, hands each value to its row's reader, then checks
 * the combinations no single row can judge. Rows are known by their index in the option table, so
 * Qt's options, the name map and the list of given options must stay in step with it. Both tables
 * are built on first use and do not change afterwards.
 */
#include "app/night/options.h"

#include <QCommandLineParser>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstddef>
#include <functional>
#include <map>
#include <string_view>

#include "drawing/layout.h"
#include "season/season.h"
#include "mount/value_ranges.h"
#include "scheduling/run_plan.h"

namespace night {

namespace {

// Ranges of the spin edits.
constexpr int MaxSpinYear = 3000;
// Months 0 and 13, like days 0 and 32, pass ReadSpinDate though no calendar has them;
// ReadCalendarDate refuses them.
constexpr int MaxSpinMonth = 13;
constexpr int MaxSpinDay = 32;

// Plain ASCII digits and nothing else, so a sign, a space or a decimal point makes the text
// unreadable. The empty text is refused here, as ReadNumber would otherwise read it as 0.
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
    // The length is checked before any arithmetic: callers allow at most 5 digits, so the sum
    // below cannot overflow. Leading zeros count as digits: with maxDigits 2, "07" reads as 7 but
    // "007" is refused.
    if (!IsDigits(text) || text.size() > maxDigits) return std::nullopt;
    long value = 0;
    for (char c : text) value = value * 10 + (c - '0');
    if (value < low || value > high) return std::nullopt;
    return static_cast<int>(value);
}

// Splits at every separator.
std::vector<std::string_view> Split(std::string_view text, char separator)
{
    // The result has at least one part, and empty parts are kept: "" gives one empty part and
    // "2024--5" gives "2024", "" and "5", whose middle part ReadNumber then refuses. The parts are
    // views into the caller's text and must not outlive it.
    std::vector<std::string_view> parts;
    for (;;) {
        const std::size_t at = text.find(separator);
        // With no separator left, at is npos and substr takes the whole rest, which is the last
        // part.
        parts.push_back(text.substr(0, at));
        if (at == std::string_view::npos) return parts;
        text.remove_prefix(at + 1);
    }
}

// "Y-M-D" with the spin edits' ranges.
std::optional<SpinDate> ReadSpinDate(std::string_view text)
{
    const std::vector<std::string_view> parts = Split(text, '-');
    // A minus sign is a separator too, so "-5-1-1" splits into four parts and is refused here:
    // negative years cannot be typed.
    if (parts.size() != 3) return std::nullopt;
    const auto year = ReadNumber(parts[0], 4, 0, MaxSpinYear);
    const auto month = ReadNumber(parts[1], 2, 0, MaxSpinMonth);
    const auto day = ReadNumber(parts[2], 2, 0, MaxSpinDay);
    // The three numbers are judged separately, not as a date: 2023-2-31 is accepted here, as are
    // 2023-13-0 and year 0.
    if (!year || !month || !day) return std::nullopt;
    return SpinDate{*year, *month, *day};
}

// Century years are leap years only when 400 divides them: 1900 has 28 days in February, 2000 has
// 29. Year 0, which the readers accept, counts as a leap year by the same rule.
bool IsLeapYear(int year)
{
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

// The month must be 1 to 12, since it indexes the array directly; both callers check it before
// they ask.
int DaysInMonth(int year, int month)
{
    static constexpr int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return month == 2 && IsLeapYear(year) ? 29 : days[month - 1];
}

// "Y-M-D", a calendar date of the Gregorian calendar with a year the spin edit takes.
std::optional<SpinDate> ReadCalendarDate(std::string_view text)
{
    const std::vector<std::string_view> parts = Split(text, '-');
    if (parts.size() != 3) return std::nullopt;
    const auto year = ReadNumber(parts[0], 4, 0, MaxSpinYear);
    const auto month = ReadNumber(parts[1], 2, 1, 12);
    // The year and month must be known good before the day is read, because the day's upper limit
    // comes from DaysInMonth: 2024-2-29 is accepted, 2023-2-29 is not.
    if (!year || !month) return std::nullopt;
    const auto day = ReadNumber(parts[2], 2, 1, DaysInMonth(*year, *month));
    if (!day) return std::nullopt;
    return SpinDate{*year, *month, *day};
}

// "YYYY-MM-DDTHH:MM[:SS]", a real UT instant (Gregorian calendar), optionally ending in "Z".
std::optional<planning::LocalTimeReading> ReadUtc(std::string_view text)
{
    // The "Z" only confirms that the instant is UT and changes nothing. Another zone is not
    // converted but refused: in "22:15+02:00" the minutes part becomes "15+02", which is not a
    // number.
    if (!text.empty() && (text.back() == 'Z' || text.back() == 'z')) text.remove_suffix(1);
    const std::size_t t = text.find_first_of("Tt");
    if (t == std::string_view::npos) return std::nullopt;
    const std::vector<std::string_view> date = Split(text.substr(0, t), '-');
    const std::vector<std::string_view> time = Split(text.substr(t + 1), ':');
    // The year must be written with exactly four digits, while month, day, hour and minute may
    // have one or two. The count of parts is settled here, before the code below indexes date[1],
    // date[2] and time[1].
    if (date.size() != 3 || date[0].size() != 4 || time.size() < 2 || time.size() > 3)
        return std::nullopt;
    planning::LocalTimeReading ut;
    const auto year = ReadNumber(date[0], 4, 0, 9999);
    const auto month = ReadNumber(date[1], 2, 1, 12);
    const auto hour = ReadNumber(time[0], 2, 0, 23);
    const auto minute = ReadNumber(time[1], 2, 0, 59);
    // Seconds left out count as 0. At most 59 is taken, so a leap second written as :60 is
    // unreadable.
    const auto second = time.size() == 3 ? ReadNumber(time[2], 2, 0, 59) : std::optional<int>(0);
    if (!year || !month || !hour || !minute || !second) return std::nullopt;
    // Read after the others because its limit depends on a valid year and month, as in
    // ReadCalendarDate.
    const auto day = ReadNumber(date[2], 2, 1, DaysInMonth(*year, *month));
    if (!day) return std::nullopt;
    // The type is named for local time, but the fields filled here hold UT.
    ut.Year = *year;
    ut.Month = *month;
    ut.Day = *day;
    ut.Hour = *hour;
    ut.Minute = *minute;
    ut.Second = *second;
    return ut;
}

// "HH:MM[:SS]", a UT time of day, as seconds.
std::optional<int> ReadUtTime(std::string_view text)
{
    const std::vector<std::string_view> parts = Split(text, ':');
    if (parts.size() < 2 || parts.size() > 3) return std::nullopt;
    const auto hour = ReadNumber(parts[0], 2, 0, 23);
    const auto minute = ReadNumber(parts[1], 2, 0, 59);
    const auto second = parts.size() == 3 ? ReadNumber(parts[2], 2, 0, 59) : std::optional<int>(0);
    if (!hour || !minute || !second) return std::nullopt;
    // "22:15" gives 22 * 3600 + 15 * 60 = 80100. The result lies between 0 and 86399, as "24:00"
    // is refused above.
    return *hour * 3600 + *minute * 60 + *second;
}

// "WxH" within the chart's limits.
bool ReadChartSize(std::string_view text, int& width, int& height)
{
    // Only a small "x" separates the sides: "800X600" stays one part and is refused.
    const std::vector<std::string_view> parts = Split(text, 'x');
    if (parts.size() != 2) return false;
    const auto w = ReadNumber(parts[0], 5, MinimumChartWidth, MaximumChartSide);
    const auto h = ReadNumber(parts[1], 5, MinimumChartHeight, MaximumChartSide);
    // Both sides must be readable before either is written, so a bad size leaves the caller's
    // width and height as they were.
    if (!w || !h) return false;
    width = *w;
    height = *h;
    return true;
}

// Which runs take an option: the single report, the batch over a list of targets, both, or the
// plan of a list (--targets with --plan).
enum class Runs { Both, Single, Batch, Plan };

// One option of the command line. A new option is one row of the table below (its name, its
// value, the runs that take it, its reader and its usage lines) and its field in Options; checks
// that tie several options together follow the table's reading in ParseOptions.
struct OptionRow {
    // Also the key by which SubcommandTable and the checks in ParseOptions refer to the row, as
    // plain text. A renamed option has to be renamed there too, because the compiler does not
    // notice a mismatch.
    std::string Name;       // long name, without the dashes
    // More than text for the usage: ParseOptions passes it to Qt, which takes an option with an
    // empty value name as a flag and refuses a value for it.
    std::string ValueName;  // empty: a flag, which takes no value
    // Checked at the end of ParseOptions against the run that the options add up to, with or
    // without a subcommand. A subcommand's own Takes list is a separate, earlier check, and an
    // option has to pass both.
    Runs TakenBy = Runs::Both;
    // Reads the value (flags: the empty text) into the options; false when it is unreadable.
    std::function<bool(Options&, const std::string&)> Read;
    // Printed as it stands, so it carries its own indentation, line breaks and final newline. An
    // empty one relies on the row before it, so such rows must stay right behind their partner,
    // and a subcommand that takes the one should take the other.
    std::string Help;  // the usage's lines for it; empty when described with the row before
    // What a readable value is, for the message on an unreadable one; empty: not said.
    std::string Expected = "";
};

// Flags set their member; text options keep the value as given, and those naming a file refuse
// the empty text.
std::function<bool(Options&, const std::string&)> SetFlag(bool Options::*flag)
{
    // The assignment's own value, true, is also the result: reading a flag cannot fail.
    return [flag](Options& o, const std::string&) { return o.*flag = true; };
}

// Accepts every text, even the empty one, since what coordinates mean is not judged here.
std::function<bool(Options&, const std::string&)> SetText(std::string Options::*text)
{
    return [text](Options& o, const std::string& v) {
        o.*text = v;
        return true;
    };
}

// A limit or a plan parameter read through the one range table into its member.
std::function<bool(Options&, const std::string&)> SetLimit(
    std::optional<double> planning::ObservingLimits::*limit, planning::Value range)
{
    // The limit is assigned before it is tested, so an unreadable value leaves it empty. That does
    // no harm because ParseOptions then returns the error without the options.
    return [limit, range](Options& o, const std::string& v) {
        return (o.Limits.*limit = planning::ReadValue(range, v)).has_value();
    };
}

// Unlike the limits, these members are plain numbers with a default and cannot be empty, so the
// value is stored only once it has been read.
std::function<bool(Options&, const std::string&)> SetParameter(
    double scheduling::PlanParameters::*field, planning::Value range)
{
    return [=](Options& o, const std::string& v) {
        const std::optional<double> value = planning::ReadValue(range, v);
        if (value) o.PlanParameters.*field = *value;
        return value.has_value();
    };
}

// The empty text is refused because an empty member later means that the option was not given: the
// checks on --bare and on the season options in ParseOptions rely on this.
std::function<bool(Options&, const std::string&)> SetFile(std::string Options::*file)
{
    return [file](Options& o, const std::string& v) {
        o.*file = v;
        return !v.empty();
    };
}

// The order of the rows is the order of the options in the usage and in OptionHelps. Built once,
// on the first call, and handed out by reference, so that row indexes and references stay valid.
const std::vector<OptionRow>& OptionTable()
{
    static const std::vector<OptionRow> rows = {
        {"help", "", Runs::Both, SetFlag(&Options::Help), ""},
        {"evening", "Y-M-D", Runs::Both,
         [](Options& o, const std::string& v) { return bool(o.Evening = ReadSpinDate(v)); },
         "  --evening Y-M-D  evening date as the spin edits hold it (year 0-3000, month 0-13,\n"
         "                   day 0-32); default: chosen from the clock and time zone\n"},
        {"utc", "INSTANT", Runs::Both,
         [](Options& o, const std::string& v) { return bool(o.Utc = ReadUtc(v)); },
         "  --utc INSTANT    choose the evening as at start-up for this UT instant\n"},
        {"ra", "TEXT", Runs::Single, SetText(&Options::Ra),
         "  --ra, --dec      target coordinates as typed (default \"12 0 0\", \"-0 0 0\")\n"},
        {"dec", "TEXT", Runs::Single, SetText(&Options::Dec), ""},
        {"name", "TEXT", Runs::Single,
         [](Options& o, const std::string& v) {
             // As in the window, a target asked for by name is drawn: --name implies --plot.
             o.Plot = true;
             // Stores the name and tests it in one step: the assignment yields the optional, and
             // the arrow reaches the text in it. An empty name is unreadable.
             return !(o.Name = v)->empty();
         },
         "  --name TEXT      the target by name instead of --ra/--dec: M 42, NGC 3372, IC 2944,\n"
         "                   HR 2491, HD 48915, eta Car, alpha1 Cen, 61 Cyg, Sirius, ...;\n"
         "                   implies --plot\n"},
        {"resolve", "TEXT", Runs::Single,
         [](Options& o, const std::string& v) { return !(o.Resolve = v)->empty(); },
         "  --resolve TEXT   print the name's designation and J2000 coordinates alone (exit\n"
         "                   status 1 for an unknown name); takes only --dir and --json\n"},
        {"plot", "", Runs::Single, SetFlag(&Options::Plot),
         "  --plot           tick \"Plot Object\"\n"},
        {"dir", "DIR", Runs::Both,
         [](Options& o, const std::string& v) {
             // An empty value, as in --dir=, means the current folder. This is not the same as
             // leaving --dir out, which starts the search described below.
             o.Dir = v.empty() ? "." : v;
             return true;
         },
         "  --dir DIR        folder of the two restriction files (default: the first of the\n"
         "                   current folder, ~/.local/share/orvel and the installed\n"
         "                   share/orvel that holds them)\n"},
        {"json", "", Runs::Both, SetFlag(&Options::Json),
         "  --json           JSON instead of text (batch: one object per line instead of CSV)\n"},
        {"png", "FILE", Runs::Single, SetFile(&Options::Png),
         "  --png, --svg     render the plot window's picture into FILE, under a title line\n"
         "                   naming the site, the evening and the target\n"},
        {"svg", "FILE", Runs::Single, SetFile(&Options::Svg), ""},
        {"bare", "", Runs::Single, SetFlag(&Options::Bare),
         "  --bare           the picture alone, as the design paints it: no title, no hour\n"
         "                   ticks or arrowhead on the track\n"},
        {"width", "PIXELS", Runs::Single,
         [](Options& o, const std::string& v) {
             const auto width = ReadNumber(v, 5, drawing::MinimumOuterWidth, MaximumOuterWidth);
             // Stored only when in range, so the default width stays in place otherwise.
             if (width) o.Width = *width;
             return width.has_value();
         },
         "  --width PIXELS   outer width of the plot window, " +
             std::to_string(drawing::MinimumOuterWidth) + " to " +
             std::to_string(MaximumOuterWidth) + " (default " +
             std::to_string(DefaultOuterWidth) + ")\n"},
        {"chart-png", "FILE", Runs::Both, SetFile(&Options::ChartPng),
         "  --chart-png, --chart-svg\n"
         "                   render the night chart into FILE (with --plan: the list over it)\n"},
        {"chart-svg", "FILE", Runs::Both, SetFile(&Options::ChartSvg), ""},
        {"chart-size", "WxH", Runs::Both,
         [](Options& o, const std::string& v) {
             return ReadChartSize(v, o.ChartWidth, o.ChartHeight);
         },
         "  --chart-size WxH the chart's size in pixels, at least " +
             std::to_string(MinimumChartWidth) + "x" + std::to_string(MinimumChartHeight) +
             " (default " + std::to_string(DefaultChartWidth) + "x" +
             std::to_string(DefaultChartHeight) + ")\n"},
        {"season-png", "FILE", Runs::Single, SetFile(&Options::SeasonPng),
         "  --season-png, --season-svg, --season-csv FILE\n"
         "                   the target's hours in each position night by night over a range\n"
         "                   of evenings, as a chart or as CSV rows\n"},
        {"season-svg", "FILE", Runs::Single, SetFile(&Options::SeasonSvg), ""},
        {"season-csv", "FILE", Runs::Single, SetFile(&Options::SeasonCsv), ""},
        {"season-from", "Y-M-D", Runs::Single,
         [](Options& o, const std::string& v) { return bool(o.SeasonFrom = ReadCalendarDate(v)); },
         "  --season-from, --season-to Y-M-D\n"
         "                   the first and last evening, at most " +
             std::to_string(planning::MaxSeasonEvenings) +
             " evenings (default: the\n"
             "                   semester, 1 April-30 September or 1 October-31 March, that\n"
             "                   holds the evening)\n",
         "a calendar date Y-M-D"},
        {"season-to", "Y-M-D", Runs::Single,
         [](Options& o, const std::string& v) { return bool(o.SeasonTo = ReadCalendarDate(v)); },
         "", "a calendar date Y-M-D"},
        {"season-size", "WxH", Runs::Single,
         [](Options& o, const std::string& v) {
             return ReadChartSize(v, o.SeasonWidth, o.SeasonHeight);
         },
         "  --season-size WxH\n"
         "                   the season chart's size in pixels, as --chart-size (default " +
             std::to_string(DefaultChartWidth) + "x" + std::to_string(DefaultChartHeight) +
             ")\n"},
        {"targets", "FILE", Runs::Both,
         [](Options& o, const std::string& v) {
             // TargetsFile is tested for presence rather than for emptiness, unlike the strings
             // that SetFile fills: having it at all turns the run into a batch in ParseOptions.
             o.TargetsFile = v;
             return !v.empty();
         },
         "  --targets FILE   CSV of name,ra,dec: plan every target on every evening\n"},
        {"nights", "N", Runs::Batch,
         [](Options& o, const std::string& v) {
             // Only the limit of a batch is applied here. The limit for a plan has to wait until
             // all options are read, since --plan may come after --nights; ParseOptions checks it
             // then.
             const auto nights = ReadNumber(v, 4, 1, MaximumNights);
             if (nights) o.Nights = *nights;
             return nights.has_value();
         },
         "  --nights N       evenings, 1 to " + std::to_string(MaximumNights) +
             " (default 1; a plan's run: 1 to " + std::to_string(scheduling::MaxRunNights) + ")\n"},
        {"min-altitude", "DEG", Runs::Both,
         SetLimit(&planning::ObservingLimits::MinAltitude, planning::Value::MinAltitude),
         "  --min-altitude DEG\n"
         "                   usable time only at or above this altitude, -90 to 90 degrees\n",
         planning::RangeRule(planning::Value::MinAltitude)},
        {"max-airmass", "X", Runs::Both,
         SetLimit(&planning::ObservingLimits::MaxAirmass, planning::Value::MaxAirmass),
         "  --max-airmass X  usable time only at or below this airmass (Kasten & Young),\n"
         "                   1 to 40; with --min-altitude the stricter holds\n",
         planning::RangeRule(planning::Value::MaxAirmass)},
        {"moon-distance", "DEG", Runs::Both,
         SetLimit(&planning::ObservingLimits::MinMoonDistance, planning::Value::MoonDistance),
         "  --moon-distance DEG\n"
         "                   usable time only this far from the Moon while it is up, 0 to\n"
         "                   180 degrees\n",
         planning::RangeRule(planning::Value::MoonDistance)},
        {"night", "NAME", Runs::Both,
         [](Options& o, const std::string& v) {
             // An unknown name gives nothing and leaves the default night in place; the row's
             // Expected text then lists the names to choose from.
             const std::optional<planning::NightChoice> night = planning::NightChoiceFromName(v);
             if (night) o.Limits.Night = *night;
             return night.has_value();
         },
         "  --night NAME     the night usable time lies in: nautical (Sun below -12 degrees,\n"
         "                   the default), astronomical (-18) or civil (-6)\n",
         "nautical, astronomical or civil"},
        {"plan", "", Runs::Batch, SetFlag(&Options::Plan),
         "  --plan           tonight's plan of the targets (with --nights: of each evening of\n"
         "                   the run): order, position and times of each block, and why the\n"
         "                   others are left out\n"},
        {"plan-csv", "FILE", Runs::Plan, SetFile(&Options::PlanCsv),
         "  --plan-csv FILE  write the plan as CSV into FILE as well\n"},
        {"sheet-pdf", "FILE", Runs::Plan, SetFile(&Options::SheetPdf),
         "  --sheet-pdf FILE the night sheet as PDF (A4 or Letter by the locale): the night's\n"
         "                   times, the chart of the planned targets and the plan's table\n"},
        {"flip-minutes", "MIN", Runs::Plan,
         SetParameter(&scheduling::PlanParameters::FlipMinutes, planning::Value::FlipMinutes),
         "  --flip-minutes MIN\n"
         "                   time to change mount position, 0 to 120 (default 5)\n",
         planning::RangeRule(planning::Value::FlipMinutes)},
        {"slew-rate", "DEG/S", Runs::Plan,
         SetParameter(&scheduling::PlanParameters::SlewDegPerS, planning::Value::SlewRate),
         "  --slew-rate DEG/S\n"
         "                   slew rate in degrees a second, above 0 up to 100 (default 1.0)\n",
         planning::RangeRule(planning::Value::SlewRate)},
        {"overhead-minutes", "MIN", Runs::Plan,
         SetParameter(&scheduling::PlanParameters::OverheadMinutes,
                      planning::Value::OverheadMinutes),
         "  --overhead-minutes MIN\n"
         "                   acquisition before every block, 0 to 120 (default 3)\n",
         planning::RangeRule(planning::Value::OverheadMinutes)},
        {"duration-minutes", "MIN", Runs::Plan,
         SetParameter(&scheduling::PlanParameters::DefaultDurationMinutes,
                      planning::Value::Duration),
         "  --duration-minutes MIN\n"
         "                   minutes of a target without its own duration column, above 0 up\n"
         "                   to 1440 (default 30)\n",
         planning::RangeRule(planning::Value::Duration)},
        {"plan-place", "WHERE", Runs::Plan,
         [](Options& o, const std::string& v) {
             // The words are matched exactly, so "Best" is as unreadable as any other word.
             if (v == "best") o.PlanParameters.Placement = scheduling::PlanPlacement::Best;
             else if (v == "earliest") o.PlanParameters.Placement = scheduling::PlanPlacement::Earliest;
             else return false;
             return true;
         },
         "  --plan-place WHERE\n"
         "                   best: each block where the sum of the blocks' airmass is smallest\n"
         "                   (the default); earliest: as soon as the transition allows\n",
         "best or earliest"},
        {"plan-start", "HH:MM", Runs::Plan,
         [](Options& o, const std::string& v) {
             // What is tested is whether a time was read, not the number itself: "00:00" gives 0
             // seconds and is still a valid start. Seconds may be given too, as ReadUtTime takes
             // them.
             return bool(o.PlanStartSeconds = ReadUtTime(v));
         },
         "  --plan-start HH:MM, --log FILE\n"
         "                   plan from this UT time; replan with the night log FILE (CSV)\n"},
        {"log", "FILE", Runs::Plan, SetFile(&Options::LogFile), ""},
    };
    return rows;
}

// The options every run of a single target or of a list shares.
#define ORVEL_EVENING "evening", "utc"
// Both macros expand to bare strings with commas between them, so that they can stand in the
// middle of the Takes lists below. UsageText looks for "night" to tell whether a command takes
// this whole group, so the four belong together.
#define ORVEL_LIMITS "min-altitude", "max-airmass", "moon-distance", "night"

// Each row gives, in this order, the name, summary, synopsis, options taken, the positional
// value's label, the option that value is read as, the flags implied and the options of which one
// is needed. So "plan" sets --plan by itself and insists on --targets, and "resolve NAME" is read
// as --resolve NAME. The synopsis is written by hand and must be kept in line with the options
// taken.
const std::vector<Subcommand>& SubcommandTable()
{
    static const std::vector<Subcommand> commands = {
        {"report",
         "what the main window shows for one evening and one target, and its pictures",
         "report [--evening Y-M-D | --utc INSTANT] [--ra TEXT --dec TEXT | --name TEXT]\n"
         "         [--plot] [--dir DIR] [--json] [--png FILE] [--svg FILE] [--width PIXELS]\n"
         "         [--bare] [--chart-png FILE] [--chart-svg FILE] [--chart-size WxH] [LIMITS]",
         {ORVEL_EVENING, "ra", "dec", "name", "plot", "dir", "json", "png", "svg", "bare",
          "width", "chart-png", "chart-svg", "chart-size", ORVEL_LIMITS},
         "", "", {}, {}},
        {"batch",
         "every target of a list on every evening: one CSV row (or JSON line) each",
         "batch --targets FILE [--nights N] [--evening Y-M-D | --utc INSTANT]\n"
         "         [--dir DIR] [--json] [LIMITS]",
         {"targets", "nights", ORVEL_EVENING, "dir", "json", ORVEL_LIMITS},
         "", "", {}, {"targets"}},
        {"plan",
         "tonight's plan of a list: order, position and times of each block",
         "plan --targets FILE [--plan-csv FILE] [--sheet-pdf FILE] [--chart-png FILE]\n"
         "         [--chart-svg FILE] [--chart-size WxH] [--evening Y-M-D | --utc INSTANT]\n"
         "         [--flip-minutes MIN] [--slew-rate DEG/S] [--overhead-minutes MIN]\n"
         "         [--duration-minutes MIN] [--plan-place WHERE] [--plan-start HH:MM]\n"
         "         [--nights N] [--log FILE] [--dir DIR] [--json] [LIMITS]",
         {"targets", "plan-csv", "sheet-pdf", "chart-png", "chart-svg", "chart-size",
          "flip-minutes", "slew-rate", "overhead-minutes", "duration-minutes", "plan-place",
          "plan-start", "nights", "log", ORVEL_EVENING, "dir", "json", ORVEL_LIMITS},
         "", "", {"plan"}, {"targets"}},
        {"season",
         "one target's hours night by night over a range of evenings, as a chart or CSV",
         "season [--evening Y-M-D | --utc INSTANT] [--ra TEXT --dec TEXT | --name TEXT]\n"
         "         [--season-png FILE] [--season-svg FILE] [--season-csv FILE]\n"
         "         [--season-from Y-M-D] [--season-to Y-M-D] [--season-size WxH] [--dir DIR]\n"
         "         [--json] [LIMITS]",
         {ORVEL_EVENING, "ra", "dec", "name", "dir", "json", "season-png", "season-svg",
          "season-csv", "season-from", "season-to", "season-size", ORVEL_LIMITS},
         "", "", {}, {"season-png", "season-svg", "season-csv"}},
        {"resolve",
         "a name's designation and J2000 coordinates from the catalogue",
         "resolve NAME [--dir DIR] [--json]",
         {"dir", "json"},
         "NAME", "resolve", {}, {}},
    };
    // The table lives until the program ends, so the pointers that FindSubcommand gives into it
    // stay valid.
    return commands;
}

#undef ORVEL_EVENING
#undef ORVEL_LIMITS

// Without a subcommand every option is taken, and what fits together is left to the checks at the
// end of ParseOptions. "help" is taken everywhere, which is why no list above names it.
bool Takes(const Subcommand* command, const std::string& option)
{
    return !command || option == "help" ||
           std::find(command->Takes.begin(), command->Takes.end(), option) !=
               command->Takes.end();
}

// "--a, --b or --c".
std::string Alternatives(const std::vector<std::string>& names)
{
    std::string text;
    // The first name is tested before the last, so a single name stands alone: {"targets"} gives
    // "--targets". Three names give "--season-png, --season-svg or --season-csv".
    for (std::size_t i = 0; i < names.size(); ++i)
        text += (i == 0 ? "" : i + 1 == names.size() ? " or " : ", ") + ("--" + names[i]);
    return text;
}

// The arguments reach Qt's parser as Latin-1, one character per byte, and the values come back
// the same way: file names and typed coordinates keep their exact bytes whatever their encoding.
QString FromBytes(const std::string& bytes)
{
    // A UTF-8 "é", the bytes C3 A9, becomes two characters here and turns back into the same two
    // bytes in ToBytes. Reading it as UTF-8 instead would damage file names in any other encoding.
    return QString::fromLatin1(bytes.data(), static_cast<qsizetype>(bytes.size()));
}

// Exact only for text whose characters all fit in Latin-1, which holds for whatever came in
// through FromBytes.
std::string ToBytes(const QString& text)
{
    return text.toLatin1().toStdString();
}

// The first argument in which the parser may have met the option name: "--name" or
// "--name=...", a single-dash word holding the letter, or, for a name quoted with its dash,
// "-name=...".
std::string ArgumentNaming(const std::vector<std::string>& args, const std::string& name)
{
    // Qt reports only the option's name, while the message should show the word as it was typed.
    // With the argument "-plot" Qt reads the letters p, l, o and t as separate options and reports
    // "p"; the search finds "-plot" again.
    for (const std::string& arg : args) {
        const std::string_view a = arg;
        // Only the part before "=" is compared, so a letter or a name inside a value does not
        // match. Without "=" this is the whole argument.
        const std::string_view beforeValue = a.substr(0, a.find('='));
        // The two dashes come before any "=", so beforeValue has at least two characters and
        // substr(2) stays in range.
        if (a.rfind("--", 0) == 0 && beforeValue.substr(2) == name) return arg;
        // For a name that still carries its dash: "-h" finds the argument "-h=5".
        if (name.size() > 1 && beforeValue == name) return arg;
        if (name.size() == 1 && a.rfind("--", 0) != 0 && a.size() > 1 && a[0] == '-' &&
            beforeValue.find(name) != std::string_view::npos)
            return arg;
    }
    // No argument matches, so the bare name has to do for the message.
    return name;
}

std::string UnknownArgument(const std::string& arg)
{
    return "unknown argument \"" + arg + "\"";
}

// The option's name as messages give it.
std::string Dashed(const OptionRow& row)
{
    return "--" + row.Name;
}

}  // namespace

const std::vector<Subcommand>& Subcommands()
{
    return SubcommandTable();
}

// The match is exact, with no abbreviations. An unknown or empty name gives a null pointer, which
// UsageText and ParseOptions take to mean the form without a command.
const Subcommand* FindSubcommand(std::string_view name)
{
    for (const Subcommand& command : SubcommandTable())
        if (command.Name == name) return &command;
    return nullptr;
}

// Gives one entry for every row, "help" included, in the table's order. Where two options share
// their help, the second comes with an empty text and its description is in the entry before it.
std::vector<OptionHelp> OptionHelps()
{
    std::vector<OptionHelp> helps;
    for (const OptionRow& row : OptionTable()) helps.push_back({row.Name, row.ValueName, row.Help});
    return helps;
}

// Gives the help of one subcommand, or the general usage when the name is empty or unknown, so a
// caller can pass on the command name of a ParsedOptions as it is.
std::string UsageText(const std::string& commandName)
{
    if (const Subcommand* command = FindSubcommand(commandName)) {
        std::string text = "Usage: orvel_night " + command->Synopsis + "\n";
        // "night" stands for the whole group of limits, which the synopsis abbreviates as LIMITS
        // and which is spelled out here.
        const bool limits = Takes(command, "night");
        if (limits)
            text += "  LIMITS: [--min-altitude DEG] [--max-airmass X] [--moon-distance DEG]\n"
                    "          [--night NAME]\n";
        text += "\n" + command->Summary + ".\n\n";
        // Padded so that the description starts in the same column as the options' own lines: for
        // "NAME", 2 + 4 + 13 = 19 characters come before it, as many as in "  --evening Y-M-D  ".
        if (!command->Positional.empty())
            text += "  " + command->Positional +
                    std::string(std::max<std::size_t>(2, 17 - command->Positional.size()), ' ') +
                    "the name to look up: M 42, NGC 3372, eta Car, Sirius, ...\n";
        // "help" is left out here because its line is written last, by hand; its row has no text
        // of its own.
        for (const OptionRow& row : OptionTable())
            if (row.Name != "help" && Takes(command, row.Name)) text += row.Help;
        text += "  --help           this help\n";
        return text;
    }
    std::string text =
        "Usage:\n"
        "  orvel_night COMMAND [OPTION...]\n"
        "Commands (orvel_night COMMAND --help lists the command's options):\n";
    // The name is padded to 10 characters: "report" gets 4 spaces and "resolve" 3. A subcommand's
    // name must not be longer than 10, since the difference is unsigned.
    for (const Subcommand& command : SubcommandTable())
        text += "  " + command.Name + std::string(10 - command.Name.size(), ' ') +
                command.Summary + "\n";
    text +=
        "\n"
        "The same without a command, every option taken as the run needs it:\n"
        "  orvel_night [--evening Y-M-D | --utc YYYY-MM-DDTHH:MM[:SS]]\n"
        "              [--ra TEXT --dec TEXT | --name TEXT] [--plot] [--dir DIR] [--json]\n"
        "              [--png FILE] [--svg FILE] [--width PIXELS] [--bare]\n"
        "              [--chart-png FILE] [--chart-svg FILE] [--chart-size WxH] [SEASON]\n"
        "              [LIMITS]\n"
        "  orvel_night --targets FILE [--nights N] [--evening Y-M-D | --utc ...] [--dir DIR]\n"
        "              [--json] [LIMITS]\n"
        "  orvel_night --targets FILE --plan [--plan-csv FILE] [--evening Y-M-D | --utc ...]\n"
        "              [--sheet-pdf FILE] [--chart-png FILE] [--chart-svg FILE]\n"
        "              [--chart-size WxH] [--flip-minutes MIN] [--slew-rate DEG/S]\n"
        "              [--overhead-minutes MIN] [--duration-minutes MIN] [--plan-start HH:MM]\n"
        "              [--plan-place WHERE] [--nights N] [--log FILE] [--dir DIR] [--json]\n"
        "              [LIMITS]\n"
        "  orvel_night --resolve TEXT [--dir DIR] [--json]\n"
        "  SEASON: [--season-png FILE] [--season-svg FILE] [--season-csv FILE]\n"
        "          [--season-from Y-M-D] [--season-to Y-M-D] [--season-size WxH]\n"
        "  LIMITS: [--min-altitude DEG] [--max-airmass X] [--moon-distance DEG] [--night NAME]\n"
        "\n";
    // Rows described by their partner add nothing, so all of them can be appended without a test.
    for (const OptionRow& row : OptionTable()) text += row.Help;
    return text;
}

// Expects the arguments without the program's name. On success the result holds the options and an
// empty message; on failure it holds no options and the message to show. The subcommand's name is
// in it either way. The first problem found ends the parse, so the order of the steps below
// decides which message the user sees: the split into words, stray words, single values, the
// subcommand's needs, then combinations.
ParsedOptions ParseOptions(const std::vector<std::string>& commandLine)
{
    // A subcommand comes first; the options follow it.
    const Subcommand* command =
        commandLine.empty() ? nullptr : FindSubcommand(commandLine.front());
    // Only the first word can be a subcommand, and it is dropped here. Anywhere else the same word
    // is a positional argument or an option's value.
    const std::vector<std::string> args(commandLine.begin() + (command ? 1 : 0), commandLine.end());
    const std::string commandName = command ? command->Name : std::string();
    // Captures commandName by reference, so it has to be declared after it. Every failure goes
    // through here and therefore carries the subcommand's name.
    auto fail = [&](std::string message) {
        return ParsedOptions{std::nullopt, std::move(message), commandName};
    };
    const std::vector<OptionRow>& table = OptionTable();

    // Qt's parser splits the command line; only the reading of the values is ours. It needs no
    // application object, so that the tests call this directly.
    QCommandLineParser parser;
    // Runs parallel to the table: qtOptions[r] belongs to table[r], so it gets an entry even for
    // an option the subcommand does not take.
    std::vector<QCommandLineOption> qtOptions;
    std::map<QString, std::size_t> rowOf;  // every name Qt may report, to its row
    for (std::size_t r = 0; r < table.size(); ++r) {
        QStringList names = {QString::fromStdString(table[r].Name)};
        // Both names lead to the same row, so "-h --help" is refused below as the same option
        // given twice.
        if (table[r].Name == "help") names.prepend(QStringLiteral("h"));
        for (const QString& name : names) rowOf[name] = r;
        qtOptions.emplace_back(names, QString(), QString::fromStdString(table[r].ValueName));
    }
    // Only the options the subcommand takes are made known to Qt, so the others come back as
    // unknown. rowOf still holds them all, which lets the message tell a misplaced option from a
    // misspelt one.
    for (std::size_t r = 0; r < table.size(); ++r)
        if (Takes(command, table[r].Name)) parser.addOption(qtOptions[r]);

    // Qt skips the first entry as the program's name; without it the first real argument would be
    // lost.
    QStringList arguments = {QStringLiteral("orvel_night")};
    for (const std::string& arg : args) arguments << FromBytes(arg);
    // parse() reports a failure and returns, where Qt's process() would print its own message and
    // end the program.
    if (!parser.parse(arguments)) {
        const QStringList unknown = parser.unknownOptionNames();
        if (!unknown.isEmpty()) {
            // An option of another subcommand is named as such.
            const std::string name = ToBytes(unknown.front());
            const auto row = rowOf.find(unknown.front());
            // With "batch --png x" Qt does not know "png", but rowOf does, so the message is
            // "batch does not take --png". A name in no row falls through to the unknown argument
            // below.
            if (command && name.size() > 1 && row != rowOf.end())
                return fail(command->Name + " does not take " + Dashed(table[row->second]));
            return fail(UnknownArgument(ArgumentNaming(args, name)));
        }
        // The parser's other complaints, "Missing value after '--name'." and "Unexpected value
        // after '--name'.", quote the option as given; which it is follows from its row. Of the
        // single-dash words only "-h" is an option, and it takes no value.
        const QString error = parser.errorText();
        const qsizetype open = error.indexOf(QLatin1Char('\''));
        const qsizetype close = error.lastIndexOf(QLatin1Char('\''));
        // Cuts out what stands between the first and the last quote: "Missing value after '--ra'."
        // gives "--ra", and mid(2) below strips the dashes to get the name that rowOf knows.
        const QString quoted = error.mid(open + 1, close - open - 1);
        // A quoted name with a single dash can only be "-h" with a value attached, such as "-h=5",
        // and is reported as the word typed.
        if (open >= 0 && close > open && !quoted.startsWith(QStringLiteral("--")))
            return fail(UnknownArgument(ArgumentNaming(args, ToBytes(quoted))));
        const auto row = rowOf.find(quoted.mid(2));
        // When the text has no quotes, or names no known option, Qt's own message is passed on
        // unchanged.
        if (open < 0 || close <= open || row == rowOf.end()) return fail(ToBytes(error));
        const OptionRow& option = table[row->second];
        return fail("option " + Dashed(option) +
                    (option.ValueName.empty() ? " takes no value" : " needs a value"));
    }

    // What Qt reads more freely than this tool: a bare "--" ends its options (this tool takes
    // nothing after it, nor the "--" itself unless it is an option's value), and "h" is a name
    // like any other ("--h", "-hh"), where this tool takes only the word "-h". Each such word
    // is found by counting it among the arguments and among the values read.
    std::vector<QString> values;
    // Gathers the values so that a "--" or "-h" typed as an option's value can be told from the
    // bare word. Only options known to the parser may be asked for, hence the same test as when
    // they were added.
    for (std::size_t r = 0; r < table.size(); ++r)
        if (Takes(command, table[r].Name))
            for (const QString& value : parser.values(qtOptions[r])) values.push_back(value);
    const auto counted = [&](const char* word) {
        const std::ptrdiff_t given = std::count(args.begin(), args.end(), word);
        // With "--name --" the word occurs once among the arguments and once among the values,
        // which leaves 0, and it is accepted as a name. With "--plot --" the flag takes no value,
        // so 1 is left and the "--" is refused.
        return given - std::count(values.begin(), values.end(), QLatin1String(word));
    };
    if (counted("--") > 0) return fail(UnknownArgument("--"));
    // Compares how often Qt saw the option "h" with how often "-h" was typed as a word of its own.
    // "-hh" counts twice against none and "--h" once against none; the loop then finds the word to
    // blame.
    if (parser.optionNames().count(QStringLiteral("h")) != counted("-h"))
        for (const std::string& arg : args)
            if (arg != "-h" && ArgumentNaming({arg}, "h") == arg)
                return fail(UnknownArgument(arg));
    QStringList positional = parser.positionalArguments();
    std::optional<std::string> positionalValue;
    // Only a subcommand with a positional value may keep one word, the first.
    if (command && !command->Positional.empty() && !positional.isEmpty())
        positionalValue = ToBytes(positional.takeFirst());
    // Any other loose word is refused, and so is a mistyped command: "reprot" is no subcommand,
    // arrives here as a positional argument and is reported as unknown.
    if (!positional.isEmpty()) return fail(UnknownArgument(ToBytes(positional.front())));

    // The options in the order given, each read once.
    Options options;
    options.Command = commandName;
    // Holds the table rows of the options given, and below also those the subcommand supplies. The
    // later checks ask this list, because many members have a default and cannot tell whether
    // their option was typed.
    std::vector<std::size_t> given;
    for (const QString& name : parser.optionNames()) {
        const std::size_t r = rowOf.at(name);
        // optionNames() lists a repeated option once for each time it was typed, while value()
        // gives back only one of its values; refusing the repeat keeps any value from being
        // dropped in silence.
        if (std::find(given.begin(), given.end(), r) != given.end())
            return fail("option " + Dashed(table[r]) + " given twice");
        given.push_back(r);
        // A flag has no value to ask Qt for, so its reader gets the empty text.
        const std::string value =
            table[r].ValueName.empty() ? std::string() : ToBytes(parser.value(qtOptions[r]));
        // The reader changes options even where a later option fails, but fail() returns none of
        // it, so no half-read options reach the caller.
        if (!table[r].Read(options, value))
            return fail("unreadable value for " + Dashed(table[r]) + ": " +
                        planning::QuotedAsTyped(value) +
                        (table[r].Expected.empty() ? "" : " (" + table[r].Expected + ")"));
    }

    if (command) {
        // Its help is asked for: nothing else counts.
        if (options.Help) return ParsedOptions{options, "", commandName};
        if (!command->Positional.empty() && !positionalValue)
            return fail(command->Name + " needs a " + command->Positional);
        // The name must be in the table: for any other the result is table.size(), which the
        // callers would use as an index past the end. PositionalOption and Implied in
        // SubcommandTable therefore have to name existing rows.
        const auto rowNamed = [&](const std::string& name) {
            return static_cast<std::size_t>(
                std::find_if(table.begin(), table.end(),
                             [&](const OptionRow& row) { return row.Name == name; }) -
                table.begin());
        };
        // Its value without a name is read as that option's; the flags it implies are set.
        if (positionalValue) {
            const std::size_t r = rowNamed(command->PositionalOption);
            if (!table[r].Read(options, *positionalValue))
                return fail("unreadable " + command->Positional + ": \"" + *positionalValue +
                            "\"");
            // Counted as given, so that "resolve NAME" goes through the same checks below as
            // --resolve NAME.
            given.push_back(r);
        }
        // An implied flag is read and listed just as if it had been typed: "plan" sets
        // options.Plan here, and its Runs::Plan options then pass the check for --plan below.
        for (const std::string& flag : command->Implied) {
            const std::size_t r = rowNamed(flag);
            table[r].Read(options, "");
            given.push_back(r);
        }
        // Asks whether at least one of the listed options was given: "season" with no output fails
        // with "season needs --season-png, --season-svg or --season-csv". An empty list asks for
        // nothing.
        if (!command->NeedsOneOf.empty() &&
            std::none_of(given.begin(), given.end(), [&](std::size_t r) {
                return std::find(command->NeedsOneOf.begin(), command->NeedsOneOf.end(),
                                 table[r].Name) != command->NeedsOneOf.end();
            }))
            return fail(command->Name + " needs " + Alternatives(command->NeedsOneOf));
    }

    if (options.Evening && options.Utc) return fail("--evening and --utc exclude each other");
    auto givenNamed = [&](const char* name) {
        return std::any_of(given.begin(), given.end(),
                           [&](std::size_t r) { return table[r].Name == name; });
    };
    // Name can be tested directly, but the coordinates have defaults and always hold a text, so
    // only the list of given options shows whether the user typed them.
    if (options.Name && (givenNamed("ra") || givenNamed("dec")))
        return fail("--name and --ra/--dec exclude each other");
    // The list is still in the order typed here, with a subcommand's own options at its end, so
    // the first option out of place is the one named.
    if (options.Resolve)
        for (const std::size_t r : given)
            if (table[r].Name != "resolve" && table[r].Name != "dir" && table[r].Name != "json")
                return fail("--resolve takes only --dir and --json, not " + Dashed(table[r]));
    // Only Batch or Single at this point; whether the batch is a plan is told by options.Plan. A
    // flag like --plan does not make a batch by itself, it takes a list of targets.
    const Runs run = options.TargetsFile ? Runs::Batch : Runs::Single;
    // Several misplaced options: the first by name is named.
    std::sort(given.begin(), given.end(),
              [&](std::size_t a, std::size_t b) { return table[a].Name < table[b].Name; });
    for (const std::size_t r : given) {
        if (table[r].TakenBy == Runs::Single && run == Runs::Batch)
            return fail(Dashed(table[r]) + " is not taken with --targets");
        if (table[r].TakenBy == Runs::Batch && run == Runs::Single)
            return fail(Dashed(table[r]) + " needs --targets");
        // With --plan but no --targets these options pass, and the run is refused by the row of
        // --plan itself, which is Batch: "--plan needs --targets".
        if (table[r].TakenBy == Runs::Plan && !options.Plan)
            return fail(Dashed(table[r]) + " needs --plan");
    }
    // A tighter check than the one the --nights row made on its own, possible only now that --plan
    // is known.
    if (options.Plan && options.Nights > scheduling::MaxRunNights)
        return fail("--plan plans a run of at most " + std::to_string(scheduling::MaxRunNights) +
                    " evenings: --nights " + std::to_string(options.Nights));
    // Each of these files shows a single evening, so a run over several would have nothing
    // definite to draw. "--nights 1" is still fine, as the number is tested and not the option.
    if (options.Plan && options.Nights > 1)
        for (const char* name : {"chart-png", "chart-svg", "sheet-pdf"})
            if (givenNamed(name))
                return fail("--" + std::string(name) + " draws one evening: not with --nights");
    // These rows are marked Both because a single target and a plan can each use them, so the one
    // combination left over, a list without a plan, has to be refused here.
    if (run == Runs::Batch && !options.Plan)
        for (const char* name : {"chart-png", "chart-svg", "chart-size"})
            if (givenNamed(name))
                return fail("--" + std::string(name) + " with --targets needs --plan");
    // An empty string reliably means that the file was not given, as SetFile refuses an empty
    // name.
    if (run == Runs::Single && options.Bare && options.Png.empty() && options.Svg.empty())
        return fail("--bare needs --png or --svg");
    if (options.SeasonPng.empty() && options.SeasonSvg.empty() && options.SeasonCsv.empty())
        // Given at all, even at its default value: a season option without a season output is
        // a mistake worth naming.
        for (const char* name : {"season-from", "season-to", "season-size"})
            if (givenNamed(name))
                return fail("--" + std::string(name) +
                            " needs --season-png, --season-svg or --season-csv");
    // Checked only when both ends are given. Each is already a real calendar date thanks to
    // ReadCalendarDate, so only their order and the length of the range are left to judge.
    if (options.SeasonFrom && options.SeasonTo) {
        const long evenings = planning::EveningsInRange({*options.SeasonFrom, *options.SeasonTo});
        // The reversed range is tested first, as its count is below 1 and would slip through the
        // upper limit.
        if (evenings < 1) return fail("--season-to comes before --season-from");
        if (evenings > planning::MaxSeasonEvenings)
            return fail("--season-from to --season-to spans " + std::to_string(evenings) +
                        " evenings: at most " + std::to_string(planning::MaxSeasonEvenings));
    }
    return ParsedOptions{options, "", commandName};
}

}  // namespace night
