// orvel_night's season outputs: the CSV over the range asked for (and the semester by default)
// under the limits, the chart as PNG and SVG with its title, and every way the options or the
// files can fail.
#include <QFile>
#include <QImage>

#include "app/night/tests/test_support.h"
#include "drawing/season_chart.h"

namespace {

using namespace night_test;

// An unreadable or missing file gives an empty string, which Lines turns into no lines at all, so
// the callers' size and content checks fail rather than this helper.
std::string ReadAll(const std::string& file)
{
    QFile f(QString::fromStdString(file));
    if (!f.open(QIODevice::ReadOnly)) return "";
    return f.readAll().toStdString();
}

// Skips index commas, then cuts up to the next one: in "a,b,c" index 1 starts at 2, finds the
// comma at 3 and gives "b". The line must hold at least index commas, since npos + 1 wraps to 0
// and the search would start over. For the last field find gives npos, and substr clamps the huge
// count to the end of the line.
std::string Field(const std::string& line, int index)
{
    std::size_t from = 0;
    for (int i = 0; i < index; ++i) from = line.find(',', from) + 1;
    return line.substr(from, line.find(',', from) - from);
}

// The range: both ends given (across a month's end), one end given (the other from its
// semester), none (the semester holding the evening); the limits cut the usable columns.
TEST(SeasonExport, CsvCoversTheRangeUnderTheLimits)
{
    // Every row writes to this one path, so a run that appended to the previous row's file would
    // fail the line count.
    const std::string file = (TempDir("season_csv") / "season.csv").string();
    struct Row {
        std::vector<std::string> range;
        // Both ends count: 30 and 31 January with 1 and 2 February make 4, and 1 October to 15
        // January makes 31 + 30 + 31 + 15 = 107.
        std::size_t evenings;
        std::string first, last;
    };
    const Row rows[] = {
        {{"--season-from", "2026-1-30", "--season-to", "2026-2-2"}, 4, "2026-1-30", "2026-2-2"},
        {{"--season-from", "2026-9-1"}, 30, "2026-9-1", "2026-9-30"},
        {{"--season-to", "2027-1-15"}, 107, "2026-10-1", "2027-1-15"},
        {{}, 183, "2026-4-1", "2026-9-30"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(::testing::PrintToString(row.range));
        // The evening stays in May for every row, yet the row ending 2027-1-15 must start on
        // 2026-10-1: a missing end follows the semester of the end given, not that of the evening.
        // The altitude limit of 70 lies above the target's highest point, 90 - (29.26 - 5.39),
        // about 66 degrees.
        std::vector<std::string> args = {"--evening",   "2026-5-10", "--ra", "5 35 17",
                                         "--dec",       "-5 23 28",  "--min-altitude", "70",
                                         "--season-csv", file,       "--dir", ORVEL_DATA_DIR};
        args.insert(args.end(), row.range.begin(), row.range.end());
        const ToolRun run = RunTool(args);
        EXPECT_EQ(run.Status, 0) << run.Err;
        const std::vector<std::string> lines = Lines(ReadAll(file));
        // One line more than the evenings, for the header. It is an ASSERT because the checks
        // below index the first two lines and the last.
        ASSERT_EQ(lines.size(), row.evenings + 1);
        EXPECT_EQ(lines[0],
                  "evening,night_hours,main_hours,reverse_hours,either_hours,main_usable_hours,"
                  "reverse_usable_hours,either_usable_hours,moon_illuminated");
        EXPECT_EQ(Field(lines[1], 0), row.first);
        EXPECT_EQ(Field(lines.back(), 0), row.last);
        // Orion culminates at 66 degrees over La Silla: reachable, never usable.
        bool reachable = false;
        // Starts at 1 to pass over the header. Column 7 is either_usable_hours, which must be zero
        // on each evening; column 4 is either_hours, for which one evening above zero is enough.
        for (std::size_t i = 1; i < lines.size(); ++i) {
            EXPECT_EQ(Field(lines[i], 7), "0.00") << lines[i];
            reachable = reachable || Field(lines[i], 4) != "0.00";
        }
        EXPECT_TRUE(reachable);
        // The report still follows on standard output.
        EXPECT_NE(run.Out.find("Reachable tonight"), std::string::npos);
    }
}

TEST(SeasonExport, PngAndSvgHaveTheSizeAndTitle)
{
    const std::filesystem::path dir = TempDir("season_pictures");
    const std::string png = (dir / "season.png").string(), svg = (dir / "season.svg").string();
    const ToolRun run =
        RunTool({"--evening", "2026-5-10", "--ra", "17 45 40", "--dec", "-29 0 28",
                 "--season-png", png, "--season-svg", svg, "--season-size", "640x300",
                 "--moon-distance", "30", "--dir", ORVEL_DATA_DIR});
    EXPECT_EQ(run.Status, 0) << run.Err;
    const QImage image(QString::fromStdString(png));
    // A picture that failed to load ends the test here, before its size and pixels are read.
    ASSERT_FALSE(image.isNull());
    EXPECT_EQ(image.width(), 640);
    EXPECT_EQ(image.height(), 300);
    const drawing::Color usable = drawing::UsableShade;
    // Counts exact matches of the shade, so blended edge pixels do not count. More than a tenth of
    // the picture, 19200 of 192000 pixels, must carry it.
    int usablePixels = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            usablePixels += image.pixelColor(x, y) == QColor(usable.Red, usable.Green, usable.Blue);
    EXPECT_GT(usablePixels, 640 * 300 / 10);
    const std::string text = ReadAll(svg);
    // The title must stand in the SVG as one unbroken piece of text. Its dates are padded with
    // zeros, unlike those of the options and the CSV.
    EXPECT_NE(text.find("Observatory La Silla, ORVEL - season 2026-04-01 to 2026-09-30 - target "
                        "17 45 40, -29 0 28 - Moon distance 30 deg"),
              std::string::npos);
}

TEST(SeasonExport, BadOptionsAndFilesFail)
{
    const std::filesystem::path dir = TempDir("season_fail");
    const std::string csv = (dir / "s.csv").string();
    // The command line: status 2, the option named.
    const std::vector<std::pair<std::vector<std::string>, std::string>> usage = {
        {{"--season-from", "2026-2-29", "--season-csv", csv},
         "unreadable value for --season-from: \"2026-2-29\" (a calendar date Y-M-D)"},
        {{"--season-to", "2026-13-1", "--season-csv", csv},
         "unreadable value for --season-to: \"2026-13-1\" (a calendar date Y-M-D)"},
        {{"--season-size", "239x432", "--season-png", csv},
         "unreadable value for --season-size: \"239x432\""},
        {{"--season-png", ""}, "unreadable value for --season-png: \"\""},
        {{"--season-from", "2026-5-2", "--season-to", "2026-5-1", "--season-csv", csv},
         "--season-to comes before --season-from"},
        {{"--season-from", "2026-1-1", "--season-to", "2036-1-9", "--season-csv", csv},
         "--season-from to --season-to spans 3661 evenings: at most 3660"},
        {{"--season-from", "2026-1-1"}, "--season-from needs --season-png, --season-svg or --season-csv"},
        {{"--season-size", "900x432"}, "--season-size needs --season-png, --season-svg or --season-csv"},
        {{"--targets", "t.csv", "--season-csv", csv}, "--season-csv is not taken with --targets"},
        {{"--season-csv", csv, "--chart-png", csv},
         "--chart-png and --season-csv name the same file \"" + csv + "\""},
    };
    for (const auto& [args, message] : usage) {
        SCOPED_TRACE(::testing::PrintToString(args));
        std::vector<std::string> all = args;
        all.insert(all.end(), {"--dir", ORVEL_DATA_DIR});
        const ToolRun run = RunTool(all);
        EXPECT_EQ(run.Status, 2);
        // Only the first line of the error output is compared; at() throws if there is none, which
        // fails the test instead of reading past the end.
        EXPECT_EQ(Lines(run.Err).at(0), "orvel_night: " + message);
    }
    // Ten years to the day are planned: the bound itself is taken.
    const ToolRun tenYears = RunTool({"--season-from", "2026-1-1", "--season-to", "2036-1-8",
                                      "--season-csv", csv, "--dir", ORVEL_DATA_DIR});
    EXPECT_EQ(tenYears.Status, 0) << tenYears.Err;
    // 3660 evenings and the header; the equality with the refused count of 3661 evenings above is
    // a coincidence.
    EXPECT_EQ(Lines(ReadAll(csv)).size(), 3661u);

    // A range reaching a year the planner does not compute: status 1, no file, the reason.
    const std::string refused = (dir / "refused.csv").string();
    // The evening itself is in a year that can be planned, so the failure can come only from the
    // season's end in 2100.
    const ToolRun late = RunTool({"--evening", "2026-5-10", "--season-from", "2099-12-1",
                                  "--season-to", "2100-1-5", "--season-csv", refused, "--dir",
                                  ORVEL_DATA_DIR});
    EXPECT_EQ(late.Status, 1);
    EXPECT_FALSE(std::filesystem::exists(refused));
    EXPECT_NE(late.Err.find("the season 2099-12-01 to 2100-01-05 was not planned"),
              std::string::npos)
        << late.Err;

    // A file that cannot be written: status 1 with the system's reason, the report follows.
    for (const char* option : {"--season-csv", "--season-png", "--season-svg"}) {
        SCOPED_TRACE(option);
        const ToolRun run = RunTool({"--evening", "2026-5-10", option, "/nonexistent/dir/season",
                                     "--dir", ORVEL_DATA_DIR});
        EXPECT_EQ(run.Status, 1);
        EXPECT_NE(run.Err.find("\"/nonexistent/dir/season\": No such file or directory"),
                  std::string::npos)
            << run.Err;
        // The clock and zone are fixed by RunTool, so two runs can be compared character by
        // character: the failed export must leave standard output exactly as it is without the
        // option.
        EXPECT_EQ(run.Out, RunTool({"--evening", "2026-5-10", "--dir", ORVEL_DATA_DIR}).Out);
    }
}

}  // namespace
