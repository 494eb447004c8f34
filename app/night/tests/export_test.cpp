// The plot rendered to files: a PNG of the paint box's size whose pixels show the picture, and
// an SVG document; a file that cannot be written is reported while the report still follows.
#include <QFile>
#include <QImage>
#include <QXmlStreamReader>

#include "app/night/tests/test_support.h"

namespace {

using namespace night_test;

TEST(Export, PngHasThePaintBoxSizeAndThePicture)
{
    const std::filesystem::path dir = TempDir("png");
    struct Row {
        const char* width;  // nullptr: the default
        int paintWidth, paintHeight;
    };
    const Row rows[] = {{nullptr, 900, 432}, {"152", 140, 90}, {"1212", 1200, 567}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.width ? row.width : "default");
        const std::string file = (dir / "plot.png").string();
        std::vector<std::string> args = {"--evening", "2010-5-15", "--ra",        "5 35 17",
                                         "--dec",     "-5 23 28",  "--plot",      "--png",
                                         file,        "--dir",     ORVEL_DATA_DIR};
        if (row.width) args.insert(args.end(), {"--width", row.width});
        const ToolRun run = RunTool(args);
        EXPECT_EQ(run.Status, 0) << run.Err;
        // The report is printed as without the export, the track's times included.
        EXPECT_EQ(run.Out, RunTool({"--evening", "2010-5-15", "--ra", "5 35 17", "--dec",
                                    "-5 23 28", "--plot", "--dir", ORVEL_DATA_DIR})
                               .Out);
        const QImage image(QString::fromStdString(file));
        ASSERT_FALSE(image.isNull());
        EXPECT_EQ(image.width(), row.paintWidth);
        EXPECT_EQ(image.height(), row.paintHeight);
    }

    // At the default width: silver background, the black frame's top-left corner, and the
    // target's blue track at declination -5.39 (row 202 + Nearest(5.39 * 2) = 213).
    const std::string file = (dir / "plot.png").string();
    RunTool({"--evening", "2010-5-15", "--ra", "5 35 17", "--dec", "-5 23 28", "--plot", "--png",
             file, "--dir", ORVEL_DATA_DIR});
    const QImage image(QString::fromStdString(file));
    EXPECT_EQ(image.pixelColor(5, 425), QColor(192, 192, 192));
    EXPECT_EQ(image.pixelColor(50, 22), QColor(0, 0, 0));
    int blue = 0;
    for (int x = 50; x < 850; ++x) blue += image.pixelColor(x, 213) == QColor(0, 0, 255);
    EXPECT_GT(blue, 100);
}

TEST(Export, SvgIsAnXmlDocument)
{
    const std::string file = (TempDir("svg") / "plot.svg").string();
    const ToolRun run = RunTool({"--evening", "2010-5-15", "--svg", file, "--dir", ORVEL_DATA_DIR});
    EXPECT_EQ(run.Status, 0) << run.Err;
    QFile svg(QString::fromStdString(file));
    ASSERT_TRUE(svg.open(QIODevice::ReadOnly));
    QXmlStreamReader xml(&svg);
    std::string root;
    int texts = 0;
    while (!xml.atEnd()) {
        if (xml.readNext() == QXmlStreamReader::StartElement) {
            if (root.empty()) root = xml.name().toString().toStdString();
            texts += xml.name() == QStringLiteral("text");
        }
    }
    EXPECT_FALSE(xml.hasError()) << xml.errorString().toStdString();
    EXPECT_EQ(root, "svg");
    EXPECT_GT(texts, 50);  // grid labels, captions, the circles' and the outlines' words
}

TEST(Export, UnwritableFileIsReportedAndTheReportFollows)
{
    for (const char* option : {"--png", "--svg"}) {
        SCOPED_TRACE(option);
        const ToolRun run = RunTool(
            {"--evening", "2010-5-15", option, "/nonexistent/dir/plot", "--dir", ORVEL_DATA_DIR});
        EXPECT_EQ(run.Status, 1);
        EXPECT_NE(run.Err.find("/nonexistent/dir/plot"), std::string::npos) << run.Err;
        EXPECT_EQ(Lines(run.Out).size(), 23u);
    }
}

}  // namespace
