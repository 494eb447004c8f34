// The season chart on the recording canvas for Orion over late December 2025 to early March
// 2026 under limits: the areas and series in their order, the Moon band's shades, the full
// Moons marked on the right evenings, the columns a click maps to, and a chart without target.
#include "drawing/season_chart.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "drawing/recording_canvas.h"
#include "mount/restrictions.h"

namespace drawing {
namespace {

using planning::SeasonEvening;

struct Season {
    std::vector<SeasonEvening> Evenings;
    std::vector<planning::SeasonNight> Nights;
};

const Season& Fixture()
{
    static const Season season = [] {
        Season s;
        planning::RecordingMessageBoxes messages;
        s.Evenings = *planning::ComputeSeasonEvenings({2025, 12, 25}, 76, messages);
        planning::RestrictionTableSet tables;
        EXPECT_FALSE(planning::LoadRestrictionTables(ORVEL_DATA_DIR, tables));
        const planning::ObservingLimits limits{40.0, std::nullopt, 30.0,
                                               planning::NightChoice::Nautical};
        s.Nights = planning::ComputeSeasonNights(
            tables, s.Evenings, planning::ProcessTargetEntry("5 35 17", "-5 23 28"), limits);
        return s;
    }();
    return season;
}

SeasonChartPicture Picture(const Season& season, bool withTarget = true)
{
    SeasonChartPicture picture;
    picture.Width = 900;
    picture.Height = 432;
    picture.Evenings = &season.Evenings;
    picture.Nights = withTarget ? &season.Nights : nullptr;
    picture.Limited = withTarget;
    picture.Title = "title";
    return picture;
}

std::size_t IndexOf(const std::vector<SeasonEvening>& evenings, int year, int month, int day)
{
    for (std::size_t i = 0; i < evenings.size(); ++i)
        if (evenings[i].Evening.Year == year && evenings[i].Evening.Month == month &&
            evenings[i].Evening.Day == day)
            return i;
    return evenings.size();
}

// Night under the reachable hours under the usable ones, each filled evening by evening before
// the next begins; then main's line before reverse's; then the Moon band, one box an evening
// from dark (new Moon) to light (full Moon), and the full Moons' marks above it.
TEST(SeasonChart, AreasSeriesMoonBandAndFullMoonsInOrder)
{
    const Season& season = Fixture();
    RecordingCanvas canvas;
    const SeasonChartPicture picture = Picture(season);
    const SeasonChartLayout layout = PaintSeasonChart(canvas, picture);
    const std::size_t n = season.Evenings.size();

    // Where each area and series comes in the recording, by its colour.
    std::vector<Color> order;
    for (const CanvasOp& op : canvas.Ops) {
        const bool area = op.Kind == OpKind::FillRect && layout.Plot.Contains(op.From.X, op.From.Y) &&
                          (op.Rgb == SeasonNightShade || op.Rgb == EitherShade ||
                           op.Rgb == UsableShade);
        const bool series = op.Kind == OpKind::Polyline &&
                            (op.Rgb == MainReachColor || op.Rgb == ReverseReachColor);
        if ((area || series) && (order.empty() || !(order.back() == op.Rgb)))
            order.push_back(op.Rgb);
    }
    const std::vector<Color> expected = {SeasonNightShade, EitherShade, UsableShade,
                                         MainReachColor, ReverseReachColor};
    EXPECT_EQ(order, expected);
    EXPECT_EQ(SeasonLegendEntries(picture),
              (std::vector<std::string>{"night", "either", "usable", "main", "reverse",
                                        "full Moon"}));

    // The band's boxes: one per evening, left to right, brighter with the lit fraction.
    std::vector<CanvasOp> band;
    for (const CanvasOp& op : canvas.FilledRects())
        if (op.From.Y == layout.MoonBand.Top && op.To.Y == layout.MoonBand.Bottom)
            band.push_back(op);
    ASSERT_EQ(band.size(), n);
    for (std::size_t i = 0; i < n; ++i) EXPECT_EQ(band[i].From.X, layout.EveningLeft(i));
    const std::size_t fullJanuary = IndexOf(season.Evenings, 2026, 1, 2);
    const std::size_t newJanuary = IndexOf(season.Evenings, 2026, 1, 18);
    EXPECT_GT(band[fullJanuary].Rgb.Red, 240);
    EXPECT_LT(band[newJanuary].Rgb.Red, 30);

    // Full Moons 2026 January 3 10:03, February 1 22:09 and March 3 11:38 UT: the evenings
    // whose local midnight (about 4:43 UT the next day) lies nearest.
    std::vector<int> marks;
    for (const CanvasOp& op : canvas.Lines())
        if (op.Rgb == FullMoonMarkColor && op.From.Y >= layout.Plot.Bottom &&
            op.To.Y < layout.MoonBand.Top)
            marks.push_back(op.From.X);
    const std::vector<std::size_t> full = FullMoonEvenings(season.Evenings);
    ASSERT_EQ(full.size(), 3u);
    EXPECT_EQ(full[0], fullJanuary);
    EXPECT_EQ(full[1], IndexOf(season.Evenings, 2026, 2, 1));
    EXPECT_EQ(full[2], IndexOf(season.Evenings, 2026, 3, 2));
    EXPECT_EQ(marks, (std::vector<int>{layout.EveningToX(full[0]), layout.EveningToX(full[1]),
                                       layout.EveningToX(full[2])}));

    // The hours axis reaches the longest night; the months are named under the band.
    double longest = 0;
    for (const SeasonEvening& e : season.Evenings) longest = std::max(longest, e.NightHours());
    EXPECT_GE(layout.MaxHours, longest);
    EXPECT_LT(layout.MaxHours, longest + 1);
    std::vector<std::string> dateRow;
    for (const CanvasOp& op : canvas.Texts())
        if (op.From.Y == layout.DateRowTop && op.Text.size() > 2) dateRow.push_back(op.Text);
    EXPECT_EQ(dateRow, (std::vector<std::string>{"Dec 2025", "Jan 2026", "Feb", "Mar"}));
}

// Every column of the plot belongs to the evening whose columns hold it, for fewer evenings
// than columns and for many more (ten years on a narrow chart).
TEST(SeasonChart, ColumnsMapToTheirEvenings)
{
    for (const auto& [count, width] : {std::pair{1, 240}, {31, 900}, {183, 900}, {3660, 240}}) {
        std::vector<SeasonEvening> evenings(static_cast<std::size_t>(count));
        SeasonChartPicture picture;
        picture.Width = width;
        picture.Height = 200;
        picture.Evenings = &evenings;
        RecordingCanvas canvas;
        const SeasonChartLayout layout = ComputeSeasonChartLayout(canvas, picture);
        EXPECT_FALSE(layout.XToEvening(layout.Plot.Left - 1));
        EXPECT_FALSE(layout.XToEvening(layout.Plot.Right));
        EXPECT_EQ(layout.XToEvening(layout.Plot.Right - 1), evenings.size() - 1);
        for (int x = layout.Plot.Left; x < layout.Plot.Right; ++x) {
            const std::size_t i = *layout.XToEvening(x);
            EXPECT_LE(layout.EveningLeft(i), x) << count << " evenings, x " << x;
            EXPECT_GT(std::max(layout.EveningLeft(i + 1), layout.EveningLeft(i) + 1), x)
                << count << " evenings, x " << x;
        }
        if (count <= width / 2) {
            EXPECT_EQ(layout.XToEvening(layout.Plot.Left), 0u);
        }
        for (std::size_t i = 0; count <= width / 2 && i < evenings.size(); ++i)
            EXPECT_EQ(layout.XToEvening(layout.EveningToX(i)), i);
    }
}

// Ten years on a small chart: the years alone name the dates, each once, in order.
TEST(SeasonChart, YearsAloneWhenMonthsAreNarrow)
{
    std::vector<SeasonEvening> evenings;
    for (int year = 2026; year <= 2035; ++year)
        for (int month = 1; month <= 12; ++month)
            for (int day = 1; day <= 30; ++day) {
                SeasonEvening e;
                e.Evening = {year, month, day};
                evenings.push_back(e);
            }
    SeasonChartPicture picture;
    picture.Width = 400;
    picture.Height = 200;
    picture.Evenings = &evenings;
    RecordingCanvas canvas;
    const SeasonChartLayout layout = PaintSeasonChart(canvas, picture);
    std::vector<std::string> dateRow;
    for (const CanvasOp& op : canvas.Texts())
        if (op.From.Y == layout.DateRowTop) dateRow.push_back(op.Text);
    ASSERT_FALSE(dateRow.empty());
    EXPECT_EQ(dateRow.front(), "2026");
    for (std::size_t i = 1; i < dateRow.size(); ++i)
        EXPECT_EQ(std::stoi(dateRow[i]), std::stoi(dateRow[i - 1]) + 1) << dateRow[i];
}

// Without a target: the night and the Moon, no series, and the plot says why; the readout gives
// the date, the night and the Moon, with a target its hours and usable hours.
TEST(SeasonChart, WithoutTargetAndReadout)
{
    const Season& season = Fixture();
    RecordingCanvas canvas;
    const SeasonChartPicture picture = Picture(season, false);
    const SeasonChartLayout layout = PaintSeasonChart(canvas, picture);
    EXPECT_TRUE(canvas.Polylines().empty());
    const std::vector<CanvasOp> texts = canvas.Texts();
    EXPECT_TRUE(std::any_of(texts.begin(), texts.end(),
                            [](const CanvasOp& op) { return op.Text == "no valid target"; }));
    EXPECT_EQ(SeasonLegendEntries(picture), (std::vector<std::string>{"night", "full Moon"}));

    const std::size_t i = IndexOf(season.Evenings, 2026, 1, 2);
    const std::string bare = SeasonReadout(layout, picture, layout.EveningToX(i));
    EXPECT_EQ(bare.rfind("2026-01-02  night ", 0), 0u) << bare;
    EXPECT_NE(bare.find("  Moon 100%"), std::string::npos) << bare;
    EXPECT_EQ(SeasonReadout(layout, picture, layout.Plot.Left - 1), "");

    RecordingCanvas withTarget;
    const SeasonChartPicture full = Picture(season);
    const std::string text =
        SeasonReadout(PaintSeasonChart(withTarget, full), full, layout.EveningToX(i));
    EXPECT_NE(text.find("  main "), std::string::npos) << text;
    EXPECT_NE(text.find("  usable: main "), std::string::npos) << text;
}

TEST(SeasonChart, TitleNamesRangeTargetAndLimits)
{
    const planning::SeasonRange range{{2026, 4, 1}, {2026, 9, 30}};
    EXPECT_EQ(SeasonTitle(range, "17 45 40, -29 0 28", {}),
              "Observatory La Silla, ORVEL - season 2026-04-01 to 2026-09-30 - target 17 45 40, "
              "-29 0 28 - no limits");
    EXPECT_EQ(LimitsText({30.0, 1.5, 40.0, planning::NightChoice::Astronomical}),
              "min altitude 30 deg, max airmass 1.5, Moon distance 40 deg, astronomical night");
    EXPECT_EQ(SeasonTitle(range, "", {std::nullopt, 2.0, std::nullopt,
                                      planning::NightChoice::Nautical}),
              "Observatory La Silla, ORVEL - season 2026-04-01 to 2026-09-30 - no valid target - "
              "max airmass 2");
}

// A title wider than the chart is cut at its " - " (and the limits at their commas) into lines
// that each fit, no word lost; a title that fits keeps one line.
TEST(SeasonChart, LongTitleWrapsAtItsDashes)
{
    const std::string title = SeasonTitle(
        {{2026, 10, 1}, {2027, 3, 31}}, "23 59 59, -60 59 59",
        {30.0, 2.0, 30.0, planning::NightChoice::Astronomical});
    RecordingCanvas canvas;
    const int wide = canvas.TextWidth(title) + 100;
    EXPECT_EQ(SeasonTitleLines(canvas, title, wide), std::vector<std::string>{title});

    const int narrow = canvas.TextWidth(title) / 3;
    const std::vector<std::string> lines = SeasonTitleLines(canvas, title, narrow);
    ASSERT_GT(lines.size(), 2u);
    // The words in order, the dashes and commas where it was cut aside.
    auto words = [](const std::string& text) {
        std::vector<std::string> found;
        std::istringstream in(text);
        for (std::string word; in >> word;) {
            if (word.back() == ',') word.pop_back();
            if (word != "-") found.push_back(word);
        }
        return found;
    };
    std::vector<std::string> wrapped;
    for (const std::string& line : lines) {
        EXPECT_LE(canvas.TextWidth(line), narrow) << line;
        for (const std::string& word : words(line)) wrapped.push_back(word);
    }
    EXPECT_EQ(wrapped, words(title));
}

}  // namespace
}  // namespace drawing
