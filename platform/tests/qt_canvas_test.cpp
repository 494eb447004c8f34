/*
 * Checks the drawing canvas on Qt by painting into images in memory and comparing single pixels
 * with the expected colours, first for lone lines, dashes and text, then for a whole rendered
 * plot. A last test measures the axis labels in the design font and ties the window's minimum
 * width to the first width at which they are clear. Painting and font lookup need a running
 * QGuiApplication, so the file has its own main, which sets one up without a display before the
 * tests run.
 */
#include "platform/qt_canvas.h"

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QFontInfo>
#include <QImage>
#include <QPainter>

#include "drawing/label_boxes.h"
#include "drawing/layout.h"

namespace ui {
namespace {

using namespace drawing;

// In degrees, south negative; the altitude circles are computed for it.
constexpr double LaSillaLatitude = -29.25768;

// qRgb sets full alpha, as QImage::pixel reports for a Format_RGB32 image, so the two values can
// be compared whole.
QRgb Rgb(Color c) { return qRgb(c.Red, c.Green, c.Blue); }

struct PixelCase {
    const char* what;
    int x, y;
    Color expected;
};

// EXPECT lets the remaining pixels be checked after a mismatch, so one run reports each wrong one.
// The casts to int make the channels print as numbers even if they are stored as bytes.
void ExpectPixels(const QImage& image, std::initializer_list<PixelCase> cases)
{
    for (const PixelCase& c : cases) {
        const QRgb got = image.pixel(c.x, c.y);
        EXPECT_EQ(got, Rgb(c.expected))
            << c.what << " at (" << c.x << ", " << c.y << "): expected rgb(" << int(c.expected.Red)
            << ", " << int(c.expected.Green) << ", " << int(c.expected.Blue) << "), got rgb("
            << qRed(got) << ", " << qGreen(got) << ", " << qBlue(got) << ")";
    }
}

TEST(QtCanvas, LinesLeaveOutTheirEndPixelAndTextSitsOnAnOpaqueBox)
{
    QImage image(24, 24, QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        // The inner scope ends the painter before the pixels are read, so that its drawing is
        // finished.
        QPainter painter(&image);
        QtCanvas canvas(painter, QFont());
        canvas.SetPenColor(clBlack);
        canvas.MoveTo(2, 5);
        canvas.LineTo(8, 5);  // rightwards
        canvas.MoveTo(12, 20);
        canvas.LineTo(12, 14);  // upwards
        canvas.SetBrushColor(clRed);
        // A space leaves no ink, so the box shows the bare brush colour. The pen then moves right
        // by the text's width and stays at the same height.
        canvas.TextOut(2, 8, " ");
        EXPECT_EQ(canvas.PenPos(), (PenPoint{2 + canvas.TextWidth(" "), 8}));
        ASSERT_GT(canvas.TextWidth(" "), 1);
        ASSERT_GT(canvas.TextHeight(" "), 1);
    }
    ExpectPixels(image, {{"line start", 2, 5, clBlack},
                         {"line's last pixel", 7, 5, clBlack},
                         {"line's end point", 8, 5, {255, 255, 255}},
                         {"upward line start", 12, 20, clBlack},
                         {"upward line's last pixel", 12, 15, clBlack},
                         {"upward line's end point", 12, 14, {255, 255, 255}},
                         {"text box corner", 2, 8, clRed},
                         {"left of the text box", 1, 8, {255, 255, 255}}});
}

TEST(QtCanvas, DashedPenAndPolyline)
{
    QImage image(40, 12, QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        QPainter painter(&image);
        QtCanvas canvas(painter, QFont());
        canvas.SetPenColor(clBlue);
        canvas.SetPenStyle(PenStyle::Dashed);
        canvas.MoveTo(0, 2);
        canvas.LineTo(28, 2);
        // Without the return to a solid pen the polyline would be dashed too, and the pixels
        // checked on it could fall in a gap.
        canvas.SetPenStyle(PenStyle::Solid);
        canvas.SetPenColor(clRed);
        // Unlike LineTo, Polyline paints its last point: (18, 10) is expected red below.
        canvas.Polyline({{2, 10}, {10, 6}, {18, 10}});
        EXPECT_EQ(canvas.PenPos(), (PenPoint{18, 10}));
    }
    // Dashes of 4 pixels and gaps of 3: pixels 0-3 drawn, 4-6 not, 7-10 drawn.
    ExpectPixels(image, {{"first dash", 0, 2, clBlue},
                         {"first dash's end", 3, 2, clBlue},
                         {"first gap", 5, 2, {255, 255, 255}},
                         {"second dash", 8, 2, clBlue},
                         {"polyline start", 2, 10, clRed},
                         {"polyline corner", 10, 6, clRed},
                         {"polyline end", 18, 10, clRed}});
}

TEST(QtCanvas, RendersThePlotInItsColours)
{
    PlotLayout layout;
    layout.SetMargins();
    ComputeLayout(layout, 912);
    const std::vector<AltitudeCircle> circles = ComputeAltitudeCircles(LaSillaLatitude);
    RestrictionTableSet tables;
    tables[MainTable] = {{-100, 70}, {100, 70}, {0, 80}, {-100, 70}};  // an edge along row 62
    tables[ReverseTable] = {{-100, -70}, {100, -70}, {0, -80}, {-100, -70}};

    PlotPicture picture;
    // The picture holds pointers to the layout, circles and tables, so these locals must live
    // until RenderPlotImage returns.
    picture.Layout = &layout;
    picture.HaAxisCaption = HaAxisCaptionText;
    picture.DecAxisCaption = DecAxisCaptionText;
    picture.DecUnitCaption = DecUnitCaptionText;
    picture.Circles = &circles;
    picture.Tables = &tables;
    const PlotImage plot = RenderPlotImage(picture, QFont());

    ASSERT_EQ(plot.Image.size(), QSize(900, 432));
    EXPECT_EQ(plot.Image.format(), QImage::Format_RGB32);
    // The expected pixels follow from 2 pixels a degree: x = 450 + 2 * hour angle and y = 202 - 2
    // * declination. The grid line at -150 is thus at x = 150, declination 45 at y = 112, the main
    // edge at 70 at y = 62 and the reverse edge at -70 at y = 342.
    ExpectPixels(plot.Image, {{"background corner", 5, 5, clSilver},
                              {"background corner", 895, 428, clSilver},
                              {"hour-angle grid line -150", 150, 100, clMedGray},
                              {"declination grid line 45", 300, 112, clMedGray},
                              {"left edge", 50, 300, clBlack},
                              {"right edge", 850, 300, clBlack},
                              {"top edge", 400, 22, clBlack},
                              {"main outline", 350, 62, clPurple},
                              {"reverse outline", 350, 342, clTeal}});
    EXPECT_EQ(plot.Captions.MainIn, "Main-In UT [h]:");
    EXPECT_EQ(plot.Captions.ReverseOut, "Reverse-Out UT [h]:");
}

// The window's minimum width is the narrowest at which the design font's axis labels and
// captions all come clear of each other, in the window's font and in the exports' (the same
// font without antialiasing), and they stay clear at every wider width.
TEST(DesignFont, AxisLabelsAreClearFromTheMinimumWidthOn)
{
    // QFontInfo names the font Qt really matched, not the one asked for. With a substitute the
    // text widths would differ and the width checks below would mean nothing, so the test stops
    // here.
    ASSERT_EQ(QFontInfo(DesignFont()).family(), QStringLiteral("Liberation Sans"))
        << "the design font is missing (scripts/setup.sh installs fonts-liberation)";
    const std::vector<AltitudeCircle> circles = ComputeAltitudeCircles(LaSillaLatitude);
    QFont exportFont = DesignFont();
    exportFont.setStyleStrategy(QFont::NoAntialias);
    for (const QFont& font : {DesignFont(), exportFont}) {
        // The image only gives the painter a device to measure text on; its one pixel is not
        // looked at.
        QImage image(1, 1, QImage::Format_RGB32);
        QPainter painter(&image);
        QtCanvas canvas(painter, font);
        const TextMeasure measure = MeasureOn(canvas);
        EXPECT_EQ(SmallestClearOuterWidth(circles, measure, 10000), MinimumOuterWidth);

        PlotLayout layout;
        layout.SetMargins();
        ComputeLayout(layout, MinimumOuterWidth);
        const auto overlap = FirstOverlap(AxisLabelBoxes(layout, circles, measure));
        EXPECT_FALSE(overlap) << '"' << overlap->first.Text << "\" and \"" << overlap->second.Text
                              << '"';
        // One pixel narrower must already overlap, so the constant can be neither too small nor
        // larger than needed.
        ComputeLayout(layout, MinimumOuterWidth - 1);
        EXPECT_TRUE(FirstOverlap(AxisLabelBoxes(layout, circles, measure)));
    }
}

}  // namespace
}  // namespace ui

int main(int argc, char** argv)
{
    // The platform plugin is chosen when QGuiApplication is constructed, so the variable must be
    // set before it.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
