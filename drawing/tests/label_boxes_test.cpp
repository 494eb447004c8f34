#include "drawing/label_boxes.h"

#include <gtest/gtest.h>

#include "drawing/paint.h"
#include "drawing/recording_canvas.h"

namespace drawing {
namespace {

constexpr double LaSillaLatitude = -29.25768;

PlotLayout LayoutFor(int outerWidth)
{
    PlotLayout layout;
    layout.SetMargins();
    ComputeLayout(layout, outerWidth);
    return layout;
}

// The boxes are where the design paint writes its axis texts, at widths below, at and above
// the minimum.
TEST(AxisLabelBoxes, AreTheTextsTheDesignPaintWrites)
{
    const std::vector<AltitudeCircle> circles = ComputeAltitudeCircles(LaSillaLatitude);
    for (const int width : {152, 301, MinimumOuterWidth, 912, 1913}) {
        SCOPED_TRACE(testing::Message() << "outer width " << width);
        const PlotLayout layout = LayoutFor(width);
        RecordingCanvas canvas{7, 13};
        PlotPicture picture;
        picture.Layout = &layout;
        picture.HaAxisCaption = HaAxisCaptionText;
        picture.DecAxisCaption = DecAxisCaptionText;
        picture.DecUnitCaption = DecUnitCaptionText;
        picture.Circles = &circles;
        PaintPlot(canvas, picture);

        const std::vector<CanvasOp> texts = canvas.Texts();
        const std::vector<TextBox> boxes = AxisLabelBoxes(layout, circles, MeasureOn(canvas));
        ASSERT_EQ(boxes.size(), texts.size());
        for (std::size_t i = 0; i < boxes.size(); ++i) {
            SCOPED_TRACE(texts[i].Text);
            EXPECT_EQ(boxes[i].Text, texts[i].Text);
            EXPECT_EQ((PenPoint{boxes[i].Left, boxes[i].Top}), texts[i].From);
            EXPECT_EQ(boxes[i].Right - boxes[i].Left, 7 * static_cast<int>(texts[i].Text.size()));
            EXPECT_EQ(boxes[i].Bottom - boxes[i].Top, 13);
        }
    }
}

TEST(Overlap, CountsSharedAreaNotSharedEdges)
{
    const TextBox a{"a", 0, 0, 10, 10};
    EXPECT_TRUE(Overlap(a, {"b", 9, 9, 20, 20}));
    EXPECT_FALSE(Overlap(a, {"b", 10, 0, 20, 10}));  // side by side
    EXPECT_FALSE(Overlap(a, {"b", 0, 10, 10, 20}));  // one above the other
    EXPECT_TRUE(Overlap(a, {"b", 2, 2, 3, 3}));      // inside
}

// With a narrow stub font (5 pixels a character, 13 high) the smallest clear width is the one
// where the declination label "-15" comes clear of the caption's second line "  [deg]"; no
// wider window lets two boxes meet again.
TEST(SmallestClearOuterWidth, IsClearFromThereOnAndNotJustBelow)
{
    const std::vector<AltitudeCircle> circles = ComputeAltitudeCircles(LaSillaLatitude);
    RecordingCanvas canvas{5, 13};
    const TextMeasure measure = MeasureOn(canvas);
    const std::optional<int> smallest = SmallestClearOuterWidth(circles, measure, 3000);
    ASSERT_TRUE(smallest);
    for (int width = *smallest; width <= 3000; ++width)
        ASSERT_FALSE(FirstOverlap(AxisLabelBoxes(LayoutFor(width), circles, measure)))
            << "outer width " << width;
    const auto below = FirstOverlap(AxisLabelBoxes(LayoutFor(*smallest - 1), circles, measure));
    ASSERT_TRUE(below);
    EXPECT_EQ(below->first.Text, "-15");
    EXPECT_EQ(below->second.Text, "  [deg]");

    // A font too wide for any window up to the limit: no width.
    RecordingCanvas wide{40, 13};
    EXPECT_FALSE(SmallestClearOuterWidth(circles, MeasureOn(wide), 400));
}

}  // namespace
}  // namespace drawing
