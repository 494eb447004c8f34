// The command line: what is read, and every way it cannot be read (usage, exit status 2).
#include "app/night/options.h"

#include <cmath>

#include "app/night/tests/test_support.h"

namespace {

using namespace night_test;

// Parsed values are checked by calling night::ParseOptions directly, while exit status and
// messages are checked through RunTool. Parsed is empty when the line is refused, and Error then
// says why, so it is asserted before being dereferenced.
TEST(Options, ReadsValuesInBothForms)
{
    // Month 13 and day 0 are accepted for --evening and kept as typed, not normalised to another
    // date. An empty --dec is a value as well: it stays empty and does not fall back to the
    // default.
    const auto parsed = night::ParseOptions({"--evening", "2010-13-0", "--ra=5 35 17", "--dec", "",
                                             "--plot", "--dir", "data", "--json", "--png", "a.png",
                                             "--svg=b.svg", "--width", "618", "--bare"});
    ASSERT_TRUE(parsed.Parsed) << parsed.Error;
    const night::Options& o = *parsed.Parsed;
    ASSERT_TRUE(o.Evening);
    EXPECT_EQ(o.Evening->Year, 2010);
    EXPECT_EQ(o.Evening->Month, 13);
    EXPECT_EQ(o.Evening->Day, 0);
    EXPECT_EQ(o.Ra, "5 35 17");
    EXPECT_EQ(o.Dec, "");
    EXPECT_TRUE(o.Plot && o.Json);
    EXPECT_EQ(o.Dir, "data");
    EXPECT_EQ(o.Png, "a.png");
    EXPECT_EQ(o.Svg, "b.svg");
    EXPECT_EQ(o.Width, 618);  // the smallest: no two axis labels overlap from there on
    EXPECT_TRUE(o.Bare);
    EXPECT_FALSE(o.TargetsFile);

    // 3660 is the largest count of nights taken; 3661 is refused in the table further down. 2012
    // is a leap year, so 29 February passes here, whereas the same day in 2010 is refused. The
    // seconds and the trailing Z are optional, as shown by the shorter times in that table, which
    // fail for other reasons.
    const auto batch = night::ParseOptions(
        {"--targets", "t.csv", "--nights", "3660", "--utc", "2012-02-29T10:59:59Z"});
    ASSERT_TRUE(batch.Parsed) << batch.Error;
    EXPECT_EQ(batch.Parsed->Nights, 3660);
    ASSERT_TRUE(batch.Parsed->Utc);
    EXPECT_EQ(batch.Parsed->Utc->Day, 29);
    EXPECT_EQ(batch.Parsed->Utc->Second, 59);

    // The plan's flag for events with a flip inside: off unless given, and only with a plan.
    const auto plan = night::ParseOptions({"plan", "--targets", "t.csv", "--allow-flip-in-event"});
    ASSERT_TRUE(plan.Parsed) << plan.Error;
    EXPECT_TRUE(plan.Parsed->PlanParameters.AllowFlipInEvent);
    // The batch line parsed above never gave the flag, so it shows the default.
    EXPECT_FALSE(batch.Parsed->PlanParameters.AllowFlipInEvent);
    EXPECT_FALSE(night::ParseOptions({"batch", "--targets", "t.csv", "--allow-flip-in-event"}).Parsed);

    // An empty command line is valid. The coordinates are held as text, which is how the default
    // declination keeps its minus sign on a zero.
    const auto defaults = night::ParseOptions({});
    ASSERT_TRUE(defaults.Parsed);
    EXPECT_EQ(defaults.Parsed->Ra, "12 0 0");
    EXPECT_EQ(defaults.Parsed->Dec, "-0 0 0");
    EXPECT_EQ(defaults.Parsed->Width, 912);
    EXPECT_FALSE(defaults.Parsed->Bare);
}

TEST(Options, UnreadableCommandLinesExitWithUsage)
{
    // Each row is meant to break one rule, with the rest of the line acceptable, so that a refusal
    // can be traced to it. Limits are tested one step outside: width 617 where 618 is taken, chart
    // 239x432 with a good height and 900x159 with a good width. "9e3" would be in range if
    // exponents were read, so it is refused for its form, and the twenty-digit width must be
    // refused rather than wrap round to a small number.
    const std::vector<std::vector<std::string>> rows = {
        {"--frobnicate"},
        {"stray"},
        {"--evening"},  // missing value
        {"--evening", "2010-5"},
        {"--evening", "2010-14-1"},  // month beyond the spin edit's 13
        {"--evening", "3001-1-1"},
        {"--evening", "2010-5-33"},
        {"--evening", "-1-5-5"},
        {"--evening", "2010-5-15", "--utc", "2010-05-15T22:00"},
        {"--utc", "2010-02-29T12:00"},  // no 29 February in 2010
        {"--utc", "2010-05-15 22:00"},
        {"--utc", "2010-05-15T24:00"},
        {"--width", "617"},  // below the plot window's minimum
        {"--width", "10001"},
        {"--width", "9e3"},
        {"--width", "99999999999999999999"},
        {"--png", ""},
        {"--plot=yes"},
        {"--ra", "1", "--ra", "2"},
        {"--nights", "2"},  // only with --targets
        {"--targets", "t.csv", "--nights", "0"},
        {"--targets", "t.csv", "--nights", "3661"},
        {"--targets", "t.csv", "--png", "a.png"},
        {"--targets", "t.csv", "--svg", "a.svg"},
        {"--targets", "t.csv", "--ra", "1"},
        {"--targets", "t.csv", "--dec", "1"},
        {"--targets", "t.csv", "--plot"},
        {"--targets", "t.csv", "--bare"},
        {"--bare"},  // only with a picture to export
        {"--bare=yes", "--png", "a.png"},
        {"--chart-size", "900"},
        {"--chart-size", "239x432"},  // narrower than the chart's minimum
        {"--chart-size", "900x159"},
        {"--chart-size", "900x10001"},
        {"--chart-size", "900x432x1"},
        {"--chart-size", "-900x432"},
        {"--chart-png", ""},
        {"--targets", "t.csv", "--chart-png", "a.png"},
        {"--targets", "t.csv", "--chart-svg", "a.svg"},
    };
    for (const auto& args : rows) {
        SCOPED_TRACE(::testing::PrintToString(args));
        const ToolRun run = RunTool(args);
        EXPECT_EQ(run.Status, 2);
        // Nothing may reach standard output on a refusal, so a script that captures it does not
        // mistake usage text for results.
        EXPECT_EQ(run.Out, "");
        EXPECT_NE(run.Err.find("Usage:"), std::string::npos) << run.Err;
    }
}

// Short and long spellings count as one option, so "-h" with "--help" is a repeat, reported under
// the long name; "--ra=1" with "--ra 2" is a repeat across the two value forms. In the row with
// both --ra and --png beside --targets, the message names --png although --ra comes first: the
// order of the tool's checks decides, not the order typed.
TEST(Options, MessagesNameWhatCannotBeRead)
{
    // The first line of standard error; a command line goes through Qt's parser, which reads
    // some forms more freely than this tool takes them ("--", "--h", "-hh").
    const std::vector<std::pair<std::vector<std::string>, std::string>> rows = {
        {{"--frobnicate=3"}, "unknown argument \"--frobnicate=3\""},
        {{"-plot"}, "unknown argument \"-plot\""},
        {{"--"}, "unknown argument \"--\""},
        {{"--", "x"}, "unknown argument \"--\""},
        {{"--h"}, "unknown argument \"--h\""},
        {{"-hh"}, "unknown argument \"-hh\""},
        {{"-h=3"}, "unknown argument \"-h=3\""},
        {{"---x"}, "unknown argument \"---x\""},
        {{"--evening"}, "option --evening needs a value"},
        {{"--json="}, "option --json takes no value"},
        {{"-h", "--help"}, "option --help given twice"},
        {{"--ra=1", "--ra", "2"}, "option --ra given twice"},
        {{"--width", "617"}, "unreadable value for --width: \"617\""},
        {{"--targets", "t.csv", "--ra", "1", "--png", "a.png"}, "--png is not taken with --targets"},
        {{"--nights", "2"}, "--nights needs --targets"},
    };
    for (const auto& [args, message] : rows) {
        SCOPED_TRACE(::testing::PrintToString(args));
        const ToolRun run = RunTool(args);
        EXPECT_EQ(run.Status, 2);
        // The first line must match in full, so the program prefix and the quoting of the argument
        // are fixed too. at(0) throws on empty output, which the framework reports as a failure.
        EXPECT_EQ(Lines(run.Err).at(0), "orvel_night: " + message);
    }
}

TEST(Options, ObservingLimits)
{
    // "-12.5" starts with a dash yet is read as the value of --min-altitude. The range ends belong
    // to the range: 0 here, 90 and 180 in the batch below. The numbers have exact binary forms, so
    // plain equality is enough.
    const auto single = night::ParseOptions({"--min-altitude", "-12.5", "--max-airmass=2",
                                             "--moon-distance", "0", "--night", "civil"});
    ASSERT_TRUE(single.Parsed) << single.Error;
    const planning::ObservingLimits& limits = single.Parsed->Limits;
    EXPECT_EQ(limits.MinAltitude, -12.5);
    EXPECT_EQ(limits.MaxAirmass, 2.0);
    EXPECT_EQ(limits.MinMoonDistance, 0.0);
    EXPECT_EQ(limits.Night, planning::NightChoice::Civil);
    const auto batch = night::ParseOptions({"--targets", "t.csv", "--night", "astronomical",
                                            "--min-altitude", "90", "--moon-distance", "180"});
    ASSERT_TRUE(batch.Parsed) << batch.Error;
    EXPECT_EQ(batch.Parsed->Limits.Night, planning::NightChoice::Astronomical);
    // A limit that was not given stays unset, which differs from one set to zero as
    // --moon-distance is above.
    EXPECT_FALSE(batch.Parsed->Limits.MaxAirmass);
    const auto none = night::ParseOptions({});
    // The night choice has a value even by default, and it must not count as a limit on its own.
    EXPECT_FALSE(planning::AnyLimitSet(none.Parsed->Limits));

    // Out of range or not a number: exit 2, the option and what it takes named.
    const std::vector<std::pair<std::vector<std::string>, std::string>> rows = {
        {{"--min-altitude", "91"}, "--min-altitude: \"91\" (a number of degrees from -90 to 90)"},
        {{"--min-altitude", "-90.01"}, "--min-altitude: \"-90.01\" (a number of degrees from -90"},
        {{"--min-altitude", "30deg"}, "--min-altitude: \"30deg\""},
        {{"--min-altitude", "nan"}, "--min-altitude: \"nan\""},
        {{"--max-airmass", "0.99"}, "--max-airmass: \"0.99\" (a number from 1 to 40)"},
        {{"--max-airmass", "inf"}, "--max-airmass: \"inf\""},
        {{"--moon-distance", "-1"}, "--moon-distance: \"-1\" (a number of degrees from 0 to 180)"},
        {{"--targets", "t.csv", "--moon-distance", " 5"}, "--moon-distance: \" 5\""},
        {{"--night", "dark"}, "--night: \"dark\" (nautical, astronomical or civil)"},
        {{"--night", "Civil"}, "--night: \"Civil\""},
        // The one range table: what a session or the window would refuse is refused here.
        {{"--max-airmass", "1e308"}, "--max-airmass: \"1e308\" (a number from 1 to 40)"},
        {{"--targets", "t.csv", "--plan", "--flip-minutes", "1440.0001"},
         "--flip-minutes: \"1440.0001\" (a number of minutes from 0 to 120)"},
        {{"--targets", "t.csv", "--plan", "--slew-rate", "1000"},
         "--slew-rate: \"1000\" (a number of degrees a second above 0 up to 100)"},
        {{"--min-altitude", std::string(50, '9')},
         "--min-altitude: \"" + std::string(40, '9') + "\u2026\" (a number of degrees"},
    };
    // The rows cover what a lenient number reader lets through: "nan" compares false with both
    // ends of a range, so a plain below-or-above test would miss it; " 5" has a blank that strtod
    // would skip; "30deg" starts with a valid number. The value of fifty nines is echoed as forty
    // and an ellipsis, which keeps the message short.
    for (const auto& [args, message] : rows) {
        SCOPED_TRACE(::testing::PrintToString(args));
        const ToolRun run = RunTool(args);
        EXPECT_EQ(run.Status, 2);
        EXPECT_EQ(run.Out, "");
        // Matched as a prefix, because some rows stop after the quoted value or partway through
        // the range text.
        EXPECT_EQ(Lines(run.Err).at(0).rfind("orvel_night: unreadable value for " + message, 0),
                  0u)
            << run.Err;
    }
}

// "-0" is zero for every option that takes zero.
TEST(Options, MinusZeroIsZeroEverywhere)
{
    const auto parsed = night::ParseOptions({"--targets", "t.csv", "--plan", "--flip-minutes",
                                             "-0", "--overhead-minutes", "-0", "--min-altitude",
                                             "-0", "--moon-distance", "-0"});
    ASSERT_TRUE(parsed.Parsed) << parsed.Error;
    EXPECT_EQ(parsed.Parsed->PlanParameters.FlipMinutes, 0);
    // Negative zero compares equal to zero, so equality cannot tell the two apart; signbit can,
    // and shows that the sign was dropped rather than carried into later output.
    EXPECT_FALSE(std::signbit(parsed.Parsed->PlanParameters.OverheadMinutes));
    EXPECT_EQ(parsed.Parsed->Limits.MinAltitude, 0.0);
    EXPECT_EQ(parsed.Parsed->Limits.MinMoonDistance, 0.0);
}

TEST(Options, ValuesKeepTheirBytesAndMayLookLikeOptions)
{
    // A file name in Latin-1 stays as given; "-h" and "--" are values after an option.
    const auto parsed = night::ParseOptions(
        {"--png", "\xe9t\xe9.png", "--ra", "-h", "--dec", "--", "--dir=--json"});
    // The bytes e9 are not valid UTF-8 on their own, so decoding the name as UTF-8 and encoding it
    // again would change it. In the literal, the hex escape ends at "t" and at "." because neither
    // is a hex digit; a letter from a to f there would be absorbed into the escape.
    ASSERT_TRUE(parsed.Parsed) << parsed.Error;
    EXPECT_EQ(parsed.Parsed->Png, "\xe9t\xe9.png");
    EXPECT_EQ(parsed.Parsed->Ra, "-h");
    EXPECT_EQ(parsed.Parsed->Dec, "--");
    EXPECT_EQ(parsed.Parsed->Dir, "--json");
    // "-h" and "--json" were consumed as values, so they must not also switch on the flags they
    // resemble. Position decides: a "--" with no option waiting for a value is refused as an
    // unknown argument in the messages test.
    EXPECT_FALSE(parsed.Parsed->Help || parsed.Parsed->Json);
}

TEST(Options, HelpGoesToStandardOutput)
{
    const ToolRun run = RunTool({"--help"});
    EXPECT_EQ(run.Status, 0);
    // Help that was asked for is a success and goes to standard output with status 0; the same
    // usage text after a refusal goes to standard error with status 2.
    EXPECT_EQ(run.Out.rfind("Usage:", 0), 0u);
    EXPECT_EQ(run.Err, "");
}

}  // namespace
