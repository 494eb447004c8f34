// The plot rendered to files: a PNG of the paint box's size whose pixels show the picture, and
// an SVG document; a file that cannot be written is reported while the report still follows,
// and the previous file stays as it was.
#include <QFile>
#include <QImage>
#include <QXmlStreamReader>

#include <cstring>
#include <fstream>
#include <iterator>

#include "app/night/tests/test_support.h"
#include "platform/tests/file_size_limit.h"

namespace {

using namespace night_test;

TEST(Export, PngHasThePaintBoxSizeAndThePicture)
{
    const std::filesystem::path dir = TempDir("png");
    struct Row {
        const char* width;  // nullptr: the default
        bool bare;
        int width_, height;
    };
    // The title line adds 18 rows (a text 12 high and 3 above and below) above the paint box.
    const Row rows[] = {{nullptr, false, 900, 432 + 18},
                        {nullptr, true, 900, 432},
                        {"618", true, 606, 300},
                        {"1212", false, 1200, 567 + 18}};
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << (row.width ? row.width : "default")
                                        << (row.bare ? " bare" : ""));
        const std::string file = (dir / "plot.png").string();
        std::vector<std::string> args = {"--evening", "2010-5-15", "--ra",        "5 35 17",
                                         "--dec",     "-5 23 28",  "--plot",      "--png",
                                         file,        "--dir",     ORVEL_DATA_DIR};
        if (row.width) args.insert(args.end(), {"--width", row.width});
        if (row.bare) args.push_back("--bare");
        const ToolRun run = RunTool(args);
        EXPECT_EQ(run.Status, 0) << run.Err;
        // The report is printed as without the export, the track's times included.
        EXPECT_EQ(run.Out, RunTool({"--evening", "2010-5-15", "--ra", "5 35 17", "--dec",
                                    "-5 23 28", "--plot", "--dir", ORVEL_DATA_DIR})
                               .Out);
        const QImage image(QString::fromStdString(file));
        ASSERT_FALSE(image.isNull());
        EXPECT_EQ(image.width(), row.width_);
        EXPECT_EQ(image.height(), row.height);
    }

    // At the default width: silver background, the black frame's top-left corner, and the
    // target's blue track at declination -5.39 (row 202 + Nearest(5.39 * 2) = 213).
    const std::string file = (dir / "plot.png").string();
    RunTool({"--evening", "2010-5-15", "--ra", "5 35 17", "--dec", "-5 23 28", "--plot", "--png",
             file, "--dir", ORVEL_DATA_DIR, "--bare"});
    const QImage image(QString::fromStdString(file));
    EXPECT_EQ(image.pixelColor(5, 425), QColor(192, 192, 192));
    EXPECT_EQ(image.pixelColor(50, 22), QColor(0, 0, 0));
    int blue = 0;
    for (int x = 50; x < 850; ++x) blue += image.pixelColor(x, 213) == QColor(0, 0, 255);
    EXPECT_GT(blue, 100);
}

// Without --bare the picture sits under a title line and carries the track's hours and arrowhead:
// under the band it differs from the bare picture only by those blue marks.
TEST(Export, TitleLineAboveThePictureAndTimesOnTheTrack)
{
    const std::filesystem::path dir = TempDir("titled");
    const std::vector<std::string> args = {"--evening", "2010-5-15", "--ra", "5 35 17", "--dec",
                                           "-5 23 28",  "--plot",    "--dir", ORVEL_DATA_DIR};
    auto render = [&](const std::string& name, std::vector<std::string> extra) {
        std::vector<std::string> all = args;
        all.insert(all.end(), extra.begin(), extra.end());
        const ToolRun run = RunTool(all);
        EXPECT_EQ(run.Status, 0) << run.Err;
        return QImage(QString::fromStdString((dir / name).string()));
    };
    const QImage bare = render("bare.png", {"--png", (dir / "bare.png").string(), "--bare"});
    const QImage titled = render("titled.png", {"--png", (dir / "titled.png").string()});
    constexpr int Band = 18;
    ASSERT_EQ(titled.size(), bare.size() + QSize(0, Band));

    int titleInk = 0;
    for (int y = 0; y < Band; ++y)
        for (int x = 0; x < titled.width(); ++x) {
            const QColor c = titled.pixelColor(x, y);
            if (c == QColor(0, 0, 0)) ++titleInk;
            else ASSERT_EQ(c, QColor(192, 192, 192)) << "title band at (" << x << ", " << y << ")";
        }
    EXPECT_GT(titleInk, 200);

    int marks = 0;
    for (int y = 0; y < bare.height(); ++y)
        for (int x = 0; x < bare.width(); ++x) {
            const QColor got = titled.pixelColor(x, y + Band);
            if (got == bare.pixelColor(x, y)) continue;
            ASSERT_EQ(got, QColor(0, 0, 255)) << "at (" << x << ", " << y << ")";
            ++marks;
        }
    EXPECT_GT(marks, 50);  // eleven hour ticks with their hours and the arrowhead

    // The SVG has the same title as a text of its own.
    const std::string svgFile = (dir / "titled.svg").string();
    render("titled.svg", {"--svg", svgFile});
    QFile svg(QString::fromStdString(svgFile));
    ASSERT_TRUE(svg.open(QIODevice::ReadOnly));
    EXPECT_TRUE(svg.readAll().contains(
        QStringLiteral("La Silla, ORVEL \u2014 evening 2010-05-15 \u2014 RA 5 35 17, Dec -5 23 28")
            .toUtf8()));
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

const std::pair<const char*, const char*> FileOptions[] = {
    {"--png", "PNG"}, {"--svg", "SVG"}, {"--chart-png", "PNG"}, {"--chart-svg", "SVG"}};

TEST(Export, UnwritableFileIsReportedAndTheReportFollows)
{
    // A missing folder fails at the open, a full device only at the write.
    const std::pair<const char*, const char*> files[] = {
        {"/nonexistent/dir/plot", "No such file or directory"},
        {"/dev/full", "No space left on device"}};
    for (const auto& [file, reason] : files) {
        for (const auto& [option, kind] : FileOptions) {
            SCOPED_TRACE(std::string(option) + " " + file);
            const ToolRun run =
                RunTool({"--evening", "2010-5-15", option, file, "--dir", ORVEL_DATA_DIR});
            EXPECT_EQ(run.Status, 1);
            EXPECT_EQ(run.Err, std::string("cannot write the ") + kind + " file \"" + file +
                                   "\": " + reason + "\n");
            EXPECT_EQ(Lines(run.Out).size(), 24u);  // with the group "Reachable tonight"
        }
    }
}

TEST(Export, FailedWriteKeepsThePreviousFile)
{
    const std::filesystem::path dir = TempDir("export_keeps");
    const std::string previous = "the picture of an earlier night\n";
    for (const auto& [option, kind] : FileOptions) {
        SCOPED_TRACE(option);
        const std::string file = (dir / "picture").string();
        std::ofstream(file, std::ios::binary) << previous;
        ToolRun run;
        {
            // The disk fills up after 1000 bytes, mid-picture.
            const window_test::FileSizeLimit limit(1000);
            run = RunTool({"--evening", "2010-5-15", option, file, "--dir", ORVEL_DATA_DIR});
        }
        EXPECT_EQ(run.Status, 1);
        EXPECT_EQ(run.Err, std::string("cannot write the ") + kind + " file \"" + file +
                               "\": File too large\n");
        std::ifstream in(file, std::ios::binary);
        EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), previous);
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir),
                                std::filesystem::directory_iterator()),
                  1)
            << "no temporary file is left";
    }
}

TEST(Export, TwoOutputsNamingOneFileAreRefused)
{
    const std::filesystem::path dir = TempDir("export_same");
    std::filesystem::create_directories(dir / "sub");
    std::filesystem::create_symlink(dir / "night.png", dir / "link.png");
    const std::string file = (dir / "night.png").string();
    struct Row {
        std::vector<std::string> outputs;
        const char* message;  // nullptr: accepted
    };
    const Row rows[] = {
        {{"--png", file, "--chart-png", file},
         "--png and --chart-png name the same file \"FILE\""},
        {{"--svg", file, "--chart-svg", (dir / "sub" / ".." / "night.png").string()},
         "--svg and --chart-svg name the same file \"DIR/sub/../night.png\""},
        {{"--png", (dir / "link.png").string(), "--svg", file},
         "--png and --svg name the same file \"FILE\""},
        {{"--png", file, "--chart-png", (dir / "chart.png").string()}, nullptr},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.outputs[1] + " / " + row.outputs[3]);
        std::filesystem::remove(file);
        std::vector<std::string> args = {"--evening", "2010-5-15", "--dir", ORVEL_DATA_DIR};
        args.insert(args.end(), row.outputs.begin(), row.outputs.end());
        const ToolRun run = RunTool(args);
        if (!row.message) {
            EXPECT_EQ(run.Status, 0) << run.Err;
            continue;
        }
        std::string message = row.message;
        for (const auto& [key, value] : {std::pair{"FILE", file}, {"DIR", dir.string()}})
            if (const auto at = message.find(key); at != std::string::npos)
                message.replace(at, std::strlen(key), value);
        EXPECT_EQ(run.Status, 2);
        EXPECT_EQ(Lines(run.Err).at(0), "orvel_night: " + message);
        EXPECT_EQ(run.Out, "");
        EXPECT_FALSE(std::filesystem::exists(file)) << "nothing is written";
    }
}

}  // namespace
