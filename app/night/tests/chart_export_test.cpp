// The night chart rendered to files: a PNG of the size asked for showing the sky's shades and
// the target's curve, an SVG document with the title line, and the Moon in the JSON report.
#include <QFile>
#include <QImage>
#include <QXmlStreamReader>

#include "app/night/chart_export.h"
#include "app/night/options.h"
#include "app/night/tests/test_support.h"
#include "drawing/night_chart.h"

namespace {

using namespace night_test;

QColor ToQColor(drawing::Color c) { return QColor(c.Red, c.Green, c.Blue); }

int CountPixels(const QImage& image, drawing::Color color)
{
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) count += image.pixelColor(x, y) == ToQColor(color);
    return count;
}

TEST(ChartExport, PngHasTheSizeAskedForWithShadesAndCurve)
{
    const std::filesystem::path dir = TempDir("chart_png");
    const std::string file = (dir / "chart.png").string();
    struct Row {
        const char* size;  // nullptr: the default
        int width, height;
    };
    for (const Row& row : {Row{nullptr, 900, 432}, Row{"640x300", 640, 300}}) {
        SCOPED_TRACE(row.size ? row.size : "default");
        // Sgr A* on 2010-05-15 is reached by the main region after midnight.
        std::vector<std::string> args = {"--evening", "2010-5-15", "--ra",  "17 45 40",
                                         "--dec",     "-29 0 28",  "--plot", "--chart-png",
                                         file,        "--dir",     ORVEL_DATA_DIR};
        if (row.size) args.insert(args.end(), {"--chart-size", row.size});
        const ToolRun run = RunTool(args);
        EXPECT_EQ(run.Status, 0) << run.Err;
        const QImage image(QString::fromStdString(file));
        ASSERT_FALSE(image.isNull());
        EXPECT_EQ(image.width(), row.width);
        EXPECT_EQ(image.height(), row.height);
        EXPECT_GT(CountPixels(image, drawing::NightShade), row.width * row.height / 10);
        EXPECT_GT(CountPixels(image, drawing::MainReachColor), 50);
    }
}

TEST(ChartExport, SvgIsAnXmlDocumentWithTheTitleLine)
{
    const std::string file = (TempDir("chart_svg") / "chart.svg").string();
    const ToolRun run = RunTool({"--evening", "2010-5-15", "--ra", "5 35 17", "--dec",
                                 "-5 23 28", "--chart-svg", file, "--dir", ORVEL_DATA_DIR});
    EXPECT_EQ(run.Status, 0) << run.Err;
    QFile svg(QString::fromStdString(file));
    ASSERT_TRUE(svg.open(QIODevice::ReadOnly));
    QXmlStreamReader xml(&svg);
    std::string root, texts;
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement) continue;
        if (root.empty()) root = xml.name().toString().toStdString();
        if (xml.name() == QStringLiteral("text") || xml.name() == QStringLiteral("title"))
            texts += xml.readElementText(QXmlStreamReader::IncludeChildElements).toStdString() +
                     "\n";
    }
    EXPECT_FALSE(xml.hasError()) << xml.errorString().toStdString();
    EXPECT_EQ(root, "svg");
    for (const char* expected :
         {"Observatory La Silla, ORVEL - evening 2010-05-15 - target  5 35 17,  -5 23 28",
          "nautical night [UT h]", "22.88", "10.43", "airmass", "LST"})
        EXPECT_NE(texts.find(expected), std::string::npos) << expected << " in\n" << texts;
}

TEST(ChartExport, JsonGainsTheMoon)
{
    // 2010-05-15: two days after new Moon, it sets at 23:15 UT, before the night; a refused
    // target has no distance from it.
    const ToolRun valid = RunTool({"--evening", "2010-5-15", "--ra", "5 35 17", "--dec",
                                   "-5 23 28", "--json", "--dir", ORVEL_DATA_DIR});
    // The illuminated fraction within 0.001, the accuracy the phase is computed to.
    const std::string moonKey = "\"moon\": {\"illuminated\": ";
    const std::size_t moonAt = valid.Out.find(moonKey);
    ASSERT_NE(moonAt, std::string::npos) << valid.Out;
    EXPECT_NEAR(std::stod(valid.Out.substr(moonAt + moonKey.size(), 20)), 0.0558, 0.001);
    EXPECT_NE(valid.Out.find("\"rise_jd\": null, \"set_jd\": 2455332.469"), std::string::npos)
        << valid.Out;
    const ToolRun refused = RunTool({"--evening", "2010-5-15", "--ra", "25 0 0", "--json",
                                     "--dir", ORVEL_DATA_DIR});
    EXPECT_NE(refused.Out.find("\"separation_at_midnight\": null"), std::string::npos)
        << refused.Out;
}

TEST(ChartExport, UnwritableFileIsReportedAndTheReportFollows)
{
    for (const char* option : {"--chart-png", "--chart-svg"}) {
        SCOPED_TRACE(option);
        const ToolRun run = RunTool(
            {"--evening", "2010-5-15", option, "/nonexistent/dir/chart", "--dir", ORVEL_DATA_DIR});
        EXPECT_EQ(run.Status, 1);
        EXPECT_NE(run.Err.find("/nonexistent/dir/chart"), std::string::npos) << run.Err;
        EXPECT_EQ(run.Out, RunTool({"--evening", "2010-5-15", "--dir", ORVEL_DATA_DIR}).Out);
    }
}

// The smallest chart is measured, not guessed: the title, the Moon's caption and the legend fit
// whole in the files' font on it, and the tool takes that size and refuses one pixel less.
TEST(ChartExport, SmallestSizeIsWhereTheTitleCaptionAndLegendFit)
{
    const drawing::ChartSize smallest = night::SmallestChartSize();
    EXPECT_EQ(smallest.Width, night::MinimumChartWidth);
    EXPECT_EQ(smallest.Height, night::MinimumChartHeight);

    const std::string file = (TempDir("chart_smallest") / "chart.png").string();
    const std::string size = std::to_string(night::MinimumChartWidth) + "x" +
                             std::to_string(night::MinimumChartHeight);
    const std::string narrower = std::to_string(night::MinimumChartWidth - 1) + "x" +
                                 std::to_string(night::MinimumChartHeight);
    const std::string lower = std::to_string(night::MinimumChartWidth) + "x" +
                              std::to_string(night::MinimumChartHeight - 1);
    for (const auto& [asked, status] : {std::pair{size, 0}, {narrower, 2}, {lower, 2}}) {
        SCOPED_TRACE(asked);
        const ToolRun run = RunTool({"--evening", "2024-3-20", "--ra", "23 59 59", "--dec",
                                     "-60 59 59", "--min-altitude", "30", "--chart-png", file,
                                     "--chart-size", asked, "--dir", ORVEL_DATA_DIR});
        EXPECT_EQ(run.Status, status) << run.Err;
    }
}

// A target given by name is named in the title where the title then fits the chart; a name too
// long for the width gives the coordinates' title, which the smallest size is measured for.
TEST(ChartExport, TitleNamesTheTargetWhereTheNameFits)
{
    night::PlannerState state;
    state.Tonight.EveningYear = 2026;
    state.Tonight.EveningMonth = 3;
    state.Tonight.EveningDay = 20;
    state.Entry.TargetValid = true;
    state.RaText = "6 23 57";
    state.DecText = "-52 41 44";
    const planning::NightChartData data;
    drawing::NightChartPicture picture;
    picture.Data = &data;
    picture.Width = night::MinimumChartWidth;
    night::SetChartTitle(picture, state, "Canopus");
    EXPECT_EQ(picture.Title, "Observatory La Silla, ORVEL - evening 2026-03-20 - target Canopus");
    night::SetChartTitle(picture, state, std::string(60, 'W'));
    EXPECT_EQ(picture.Title,
              "Observatory La Silla, ORVEL - evening 2026-03-20 - target 6 23 57, -52 41 44");
    night::SetChartTitle(picture, state, "");
    EXPECT_EQ(picture.Title,
              "Observatory La Silla, ORVEL - evening 2026-03-20 - target 6 23 57, -52 41 44");
}

}  // namespace
