/*
 * Checks PaintPlot by painting onto a RecordingCanvas and comparing what was recorded, in order
 * and to the pixel, with fixed expected values. A Scene owns the layout, circles, tables and
 * canvas; a test fills in what it needs, calls Paint, then reads back the lines of one colour or
 * the texts. Colour tells the parts apart: clMoneyGreen for the altitude circles, clBlue for the
 * track, clPurple for the main outline and clTeal for the reverse one. The expected pixels hold
 * only for the 912 wide layout and the 7 by 13 characters that Scene sets up.
 */
#include "drawing/paint.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "drawing/layout.h"
#include "drawing/recording_canvas.h"
#include "drawing/track.h"

namespace drawing {
namespace {

constexpr double LaSillaLatitude = -29.25768;
constexpr double LaSillaLongitudeWest = 70.73755;

// Outer width 912: paint box 900 x 432, plot rectangle (50, 22) to (850, 382); hour angle ha
// at column 50 + 2 (ha + 200), declination dec at row 382 - 2 (dec + 90).
PlotLayout Layout912()
{
    PlotLayout layout;
    layout.SetMargins();
    ComputeLayout(layout, 912);
    return layout;
}

// Keeps together everything one painting needs, because picture refers to the layout, circles and
// tables by address. A Scene left untouched paints only the background, grid, frame and axis
// texts, which the first two tests rely on.
struct Scene {
    PlotLayout layout = Layout912();
    std::vector<AltitudeCircle> circles;
    RestrictionTableSet tables;
    PlotPicture picture;
    // Odd character width so that halving a text's width truncates.
    RecordingCanvas canvas{7, 13};

    // The addresses are set on each call, so they point into the Scene that paints. In a copied
    // Scene they would still name the source's members until Paint runs again.
    AccessibilityCaptions Paint()
    {
        picture.Layout = &layout;
        picture.HaAxisCaption = HaAxisCaptionText;
        picture.DecAxisCaption = DecAxisCaptionText;
        picture.DecUnitCaption = DecUnitCaptionText;
        picture.Circles = &circles;
        picture.Tables = &tables;
        return PaintPlot(canvas, picture);
    }

    // Painting order survives the filter, so a caller can compare the result element by element.
    std::vector<CanvasOp> LinesIn(Color color) const
    {
        std::vector<CanvasOp> lines = canvas.Lines();
        std::erase_if(lines, [&](const CanvasOp& op) { return !(op.Rgb == color); });
        return lines;
    }
};

struct ExpectedLine {
    Color color;
    PenPoint from, to;
};

// Direction counts: a line recorded from right to left does not match the same line listed from
// left to right. The size check is an ASSERT because the loop indexes both lists; when it fails it
// leaves this helper only, and the calling test goes on.
void ExpectLines(const std::vector<CanvasOp>& got, const std::vector<ExpectedLine>& expected)
{
    ASSERT_EQ(got.size(), expected.size());
    for (std::size_t i = 0; i < got.size(); ++i) {
        SCOPED_TRACE(testing::Message() << "line " << i);
        EXPECT_EQ(got[i].Rgb, expected[i].color);
        EXPECT_EQ(got[i].From, expected[i].from);
        EXPECT_EQ(got[i].To, expected[i].to);
        EXPECT_EQ(got[i].Width, 1);
    }
}

TEST(PaintPlot, BackgroundGridAndFrame)
{
    Scene scene;
    scene.Paint();
    const std::vector<CanvasOp>& ops = scene.canvas.Ops;
    ASSERT_GE(ops.size(), 3u);
    EXPECT_EQ(ops[0].Kind, OpKind::BrushColor);
    EXPECT_EQ(ops[0].Rgb, clSilver);
    EXPECT_EQ(ops[1].Kind, OpKind::PenWidth);
    EXPECT_EQ(ops[1].Width, 1);
    EXPECT_EQ(ops[2].Kind, OpKind::FillRect);
    EXPECT_EQ(ops[2].From, (PenPoint{0, 0}));
    EXPECT_EQ(ops[2].To, (PenPoint{900, 432}));

    // Declination lines, bottom and top edges, hour-angle lines, left and right edges.
    std::vector<ExpectedLine> expected;
    // Declinations -90 to 90 in steps of 15 degrees lie 30 rows apart: i = 0 on row 382, i = 12 on
    // row 382 - 360 = 22. The black edges come later on these same two rows and so cover the
    // outermost grid lines.
    for (int i = 0; i < 13; ++i)
        expected.push_back({clMedGray, {50, 382 - 30 * i}, {850, 382 - 30 * i}});
    expected.push_back({clBlack, {50, 382}, {850, 382}});
    expected.push_back({clBlack, {50, 22}, {850, 22}});
    // Hour angles -180 to 180 in steps of 30: -180 falls on column 50 + 2 * 20 = 90 and 180 on 90
    // + 60 * 12 = 810, so the outermost grid lines stay 40 columns inside the frame.
    for (int i = 0; i < 13; ++i)
        expected.push_back({clMedGray, {90 + 60 * i, 23}, {90 + 60 * i, 382}});
    expected.push_back({clBlack, {50, 381}, {50, 21}});
    expected.push_back({clBlack, {850, 382}, {850, 21}});
    ExpectLines(scene.canvas.Lines(), expected);
}

TEST(PaintPlot, LabelsAndCaptions)
{
    Scene scene;
    scene.Paint();
    const std::vector<CanvasOp> texts = scene.canvas.Texts();

    std::vector<std::string> expectedOrder;
    // Both labels of a value, left then right, are painted before the next value. Declination dec
    // therefore has the indices 2k and 2k + 1 with k = (dec + 90) / 15, for example 12 and 13 for
    // "0".
    for (int dec = -90; dec <= 90; dec += 15)
        expectedOrder.insert(expectedOrder.end(), 2, std::to_string(dec));
    expectedOrder.push_back("Hour Angle [deg]");
    // These pairs, above then below, start at index 27, after 26 declination labels and the
    // caption. Hour angle 30 has k = 7, so its upper label is text 27 + 14 = 41.
    for (int ha = -180; ha <= 180; ha += 30)
        expectedOrder.insert(expectedOrder.end(), 2, std::to_string(ha));
    expectedOrder.push_back("Decl.");
    expectedOrder.push_back("  [deg]");
    std::vector<std::string> gotOrder;
    for (const CanvasOp& t : texts) gotOrder.push_back(t.Text);
    // Must stop the test on a mismatch, since the indices in the table below are looked up in
    // texts.
    ASSERT_EQ(gotOrder, expectedOrder);

    // Text width 7 per character, height 13.
    struct Placed {
        std::size_t index;
        PenPoint at;
    };
    // Halves are truncated. "-90" is 21 wide, so it starts at 50 - 4 - 21 = 25, and 13 div 2 = 6
    // puts its top on row 376. The caption's 16 characters are 112 wide, which gives 450 - 56 =
    // 394.
    const Placed placed[] = {
        {0, {25, 376}},   // "-90" left: ends 4 left of the plot, centred on row 382
        {1, {854, 376}},  // "-90" right
        {12, {39, 196}},  // "0" left
        {25, {854, 16}},  // "90" right
        {26, {394, 399}}, // hour-angle caption, centred, under the labels
        {27, {76, 7}},    // "-180" above
        {28, {76, 384}},  // "-180" below
        {39, {447, 7}},   // "0" above: 450 - 7 div 2
        {41, {503, 7}},   // "30" above
        {52, {800, 384}}, // "180" below: 810 - 21 div 2
        {53, {7, 189}},   // "Decl.": 382 - (360 - 13) div 2 - 20
        {54, {3, 204}},   // "  [deg]"
    };
    for (const Placed& p : placed) {
        SCOPED_TRACE(testing::Message()
                     << "text " << p.index << " \"" << texts[p.index].Text << "\"");
        EXPECT_EQ(texts[p.index].From, p.at);
    }
    for (const CanvasOp& t : texts) EXPECT_EQ(t.Rgb, clSilver) << t.Text;
}

// A circle whose point j lies at hour angle -90 + j on the equator.
AltitudeCircle RampCircle()
{
    AltitudeCircle circle;
    // The ramp runs on to hour angle 270, past the axis end at 200, so that the pass shifted by
    // -360 also has segments to draw.
    for (std::size_t j = 0; j < circle.size(); ++j) circle[j] = {-90.0 + static_cast<double>(j), 0};
    return circle;
}

TEST(PaintPlot, CircleSegmentsAtTheEdgesAreLeftOutWhole)
{
    Scene scene;
    scene.circles = {RampCircle()};
    scene.Paint();

    // Pass 0: segments from -90 up to 198 -> 199; 199 -> 200 would end on the right edge.
    // Pass 1: segments from 161 -> 162 on, shifted to -199 -> -198, up to 269 -> 270.
    std::vector<ExpectedLine> expected;
    // A segment is drawn only when both its ends lie strictly between columns 50 and 850. 198 ->
    // 199 ends on column 848 and stays; 160 -> 161, shifted, would start on column 50 and is
    // dropped. That leaves 289 segments from pass 0, then 109 from pass 1.
    for (int ha = -90; ha <= 198; ++ha)
        expected.push_back({clMoneyGreen, {50 + 2 * (ha + 200), 202}, {52 + 2 * (ha + 200), 202}});
    for (int ha = 161 - 360; ha <= 269 - 360; ++ha)
        expected.push_back({clMoneyGreen, {50 + 2 * (ha + 200), 202}, {52 + 2 * (ha + 200), 202}});
    ExpectLines(scene.LinesIn(clMoneyGreen), expected);
}

TEST(PaintPlot, SiteCirclesStayInsideTheVerticalEdges)
{
    Scene scene;
    scene.circles = ComputeAltitudeCircles(LaSillaLatitude);
    scene.Paint();
    const std::vector<CanvasOp> lines = scene.LinesIn(clMoneyGreen);
    EXPECT_GT(lines.size(), 360u * 5);  // pass 0 leaves out few segments, pass 1 adds some
    for (const CanvasOp& l : lines) {
        EXPECT_TRUE(l.From.X > 50 && l.From.X < 850 && l.To.X > 50 && l.To.X < 850)
            << "segment (" << l.From.X << ", " << l.From.Y << ") to (" << l.To.X << ", " << l.To.Y
            << ")";
    }
}

TEST(PaintPlot, CircleLabelsSitOnPoint180)
{
    Scene scene;
    for (int r = 0; r < 5; ++r) {
        AltitudeCircle circle = RampCircle();
        // On the ramp this point would stand at hour angle 90 on the equator. Its new place is
        // column 650 and row 202 - 40 r, and the label is centred there.
        circle[180] = {100, 20.0 * r};
        scene.circles.push_back(circle);
    }
    scene.Paint();
    std::vector<CanvasOp> texts = scene.canvas.Texts();
    ASSERT_GE(texts.size(), 5u);
    // Both tables are empty, so no outline words follow and the circle labels are the last five
    // texts.
    texts.erase(texts.begin(), texts.end() - 5);

    // "h = 0" is 35 wide: 650 - 17 = 633. The two-digit labels are 14 wide: 650 - 7 = 643. Rows
    // lie 6 above the point, as in 202 - 6 = 196.
    const std::pair<std::string, PenPoint> expected[] = {{"h = 0", {633, 196}},
                                                         {"20", {643, 156}},
                                                         {"40", {643, 116}},
                                                         {"60", {643, 76}},
                                                         {"80", {643, 36}}};
    for (std::size_t i = 0; i < 5; ++i) {
        EXPECT_EQ(texts[i].Text, expected[i].first);
        EXPECT_EQ(texts[i].From, expected[i].second) << expected[i].first;
    }
}

TEST(PaintPlot, OutlinesInTableOrderWithTheirWords)
{
    Scene scene;
    // |HA| rounds to 180 at points 1 and 2 (the last wins), not at 178.5; the last point is not
    // looked at.
    scene.tables[MainTable] = {{0, 0},    {179.5, 10}, {-180.5, 20},
                               {100, 30}, {178.5, 40}, {180, 50}};
    scene.tables[ReverseTable] = {{-180, -10}, {50, -10}, {-180, -10}};
    scene.Paint();

    // Six points give five lines, each from one point to the next. Hour angle 179.5 lands on
    // column 50 + 2 * 379.5 = 809, and the step to -180.5 is drawn straight across the plot to
    // column 89, without wrapping.
    ExpectLines(scene.LinesIn(clPurple), {{clPurple, {450, 202}, {809, 182}},
                                          {clPurple, {809, 182}, {89, 162}},
                                          {clPurple, {89, 162}, {650, 142}},
                                          {clPurple, {650, 142}, {807, 122}},
                                          {clPurple, {807, 122}, {810, 102}}});
    // The word "reverse" hangs on point 0 here: point 1 at hour angle 50 is no anchor and the last
    // point is not looked at.
    ExpectLines(scene.LinesIn(clTeal),
                {{clTeal, {90, 222}, {550, 222}}, {clTeal, {550, 222}, {90, 222}}});

    const std::vector<CanvasOp> texts = scene.canvas.Texts();
    ASSERT_GE(texts.size(), 2u);
    EXPECT_EQ(texts[texts.size() - 2].Text, "main");
    EXPECT_EQ(texts[texts.size() - 2].From, (PenPoint{75, 154}));  // 89 - 28 div 2, 162 - 6 - 2
    EXPECT_EQ(texts.back().Text, "reverse");
    EXPECT_EQ(texts.back().From, (PenPoint{66, 214}));  // 90 - 49 div 2, 222 - 6 - 2
}

TEST(PaintPlot, OutlinesFarOutsideTheAxesArePaintedOffTheCanvas)
{
    // Points of a billion degrees (a file's "3e9 0"): lines that leave the canvas, no overflow.
    Scene scene;
    // The offset from the plot's lower left corner is held at this size. At 2 pixels per degree
    // 3e9 would become 6e9, above the 32-bit limit of 2147483647. Rows grow downwards, so
    // declination -3e9 ends at 382 + Far.
    constexpr int Far = 1 << 24;
    scene.tables[MainTable] = {{3e9, 0}, {0, -3e9}, {3e9, 0}};
    scene.Paint();
    ExpectLines(scene.LinesIn(clPurple), {{clPurple, {50 + Far, 202}, {450, 382 + Far}},
                                          {clPurple, {450, 382 + Far}, {50 + Far, 202}}});
}

TEST(PaintPlot, OutlineWithoutAnAnchorGetsNoWord)
{
    Scene scene;
    // No hour angle here comes near 180 in size, so the search for an anchor finds nothing
    // although the outline itself is drawn.
    scene.tables[MainTable] = {{-50, -10}, {50, -10}, {0, -30}, {-50, -10}};
    scene.tables[ReverseTable] = {{180, 10}};  // one point: no line, and point 0 is not tested
    scene.Paint();

    EXPECT_EQ(scene.LinesIn(clPurple).size(), 3u);
    EXPECT_TRUE(scene.LinesIn(clTeal).empty());
    for (const CanvasOp& t : scene.canvas.Texts()) {
        EXPECT_NE(t.Text, "main");
        EXPECT_NE(t.Text, "reverse");
    }
}

// A target at declination 30 that stands at hour angle haAtStart when a
// 15-hour night begins.
TargetNight Night(double haAtStart)
{
    TargetNight night;
    night.SiteLongitudeWest = LaSillaLongitudeWest;
    night.NightStartJd = 2460310.55;
    night.NightEndJd = night.NightStartJd + 15.0 / 24;
    night.TargetDec = 30;
    // Has to come after the longitude and the start time, which TargetHourAngle reads from night.
    // A larger right ascension means a smaller hour angle, so taking haAtStart off the hour angle
    // found so far gives the right ascension wanted. Adding 720 keeps the dividend positive,
    // because fmod takes the dividend's sign.
    night.TargetRa = std::fmod(TargetHourAngle(night.NightStartJd, night) - haAtStart + 720, 360);
    return night;
}

TEST(PaintPlot, TrackBetweenCirclesAndOutlinesWithTheFourTimes)
{
    Scene scene;
    scene.circles = ComputeAltitudeCircles(LaSillaLatitude);
    // At declination 30 both regions are entered and left during the night.
    scene.tables[MainTable] = {{-100, -80}, {-120, 0}, {-60, 60},  {0, 80},
                               {60, 60},    {120, 0},  {100, -80}, {-100, -80}};
    // Halving the hour angles nests the reverse region in the main one. At declination 30 the main
    // outline is crossed at -90 and 90 and the reverse one at -45 and 45; a track from -120 to
    // 105.6 passes all four.
    for (const RestrictionPoint& p : scene.tables[MainTable])
        scene.tables[ReverseTable].push_back({p.Ha / 2, p.Dec});
    scene.picture.TargetPlotted = true;
    scene.picture.Target = Night(-120);
    const AccessibilityCaptions captions = scene.Paint();

    // Computed by the same functions on the same input, so the comparison shows that Paint hands
    // their captions through. The two EXPECT_NE checks below make sure that real times are in
    // them.
    const AccessibilityCaptions expected =
        CaptionsFor(ComputeAccessibility(scene.tables, scene.picture.Target));
    EXPECT_EQ(captions.ReverseIn, expected.ReverseIn);
    EXPECT_EQ(captions.ReverseOut, expected.ReverseOut);
    EXPECT_EQ(captions.MainIn, expected.MainIn);
    EXPECT_EQ(captions.MainOut, expected.MainOut);
    EXPECT_NE(captions.MainIn, "Main-In UT [h]:");
    EXPECT_NE(captions.ReverseOut, "Reverse-Out UT [h]:");

    // Step order: circles, their labels, the track, then main and reverse outlines.
    const std::vector<CanvasOp>& ops = scene.canvas.Ops;
    // Gives the index of the first match, or ops.size() when there is none.
    auto first = [&](auto pred) {
        return std::find_if(ops.begin(), ops.end(), pred) - ops.begin();
    };
    // Gives the index of the last match, or -1 when there is none: with 10 operations and the
    // match at 7, rend() minus the iterator is 8, less 1 is 7.
    auto last = [&](auto pred) {
        return ops.rend() - std::find_if(ops.rbegin(), ops.rend(), pred) - 1;
    };
    auto lineIn = [](Color c) {
        return [c](const CanvasOp& op) { return op.Kind == OpKind::Line && op.Rgb == c; };
    };
    auto text = [](const char* s) {
        return [s](const CanvasOp& op) { return op.Kind == OpKind::Text && op.Text == s; };
    };
    const auto lastGrid = std::max(last(lineIn(clMedGray)), last(lineIn(clBlack)));
    EXPECT_LT(lastGrid, first(lineIn(clMoneyGreen)));
    EXPECT_LT(last(lineIn(clMoneyGreen)), first(text("h = 0")));
    // "80" can only be a circle's label, as the axis labels are multiples of 15 and 30. "60" would
    // already match an axis label.
    EXPECT_LT(first(text("80")), first(lineIn(clBlue)));
    EXPECT_LT(last(lineIn(clBlue)), first(lineIn(clPurple)));
    EXPECT_LT(last(lineIn(clPurple)), first(lineIn(clTeal)));
    EXPECT_EQ(scene.LinesIn(clBlue).size(), 1u);  // -120 to 105.6: no wrap
}

// The track's hours and arrowhead add their operations after the design's last step and change
// none before; they need the target plotted.
TEST(PaintPlot, TrackTimesComeAfterTheDesignStepsAndLeaveThemAsTheyAre)
{
    auto same = [](const CanvasOp& a, const CanvasOp& b) {
        return a.Kind == b.Kind && a.Rgb == b.Rgb && a.FontRgb == b.FontRgb &&
               a.Opaque == b.Opaque && a.Width == b.Width && a.From == b.From && a.To == b.To &&
               a.Text == b.Text;
    };
    for (const bool plotted : {true, false}) {
        SCOPED_TRACE(plotted ? "plotted" : "not plotted");
        // The Scene is returned by value after painting, so the checks below use its own layout
        // and Target, not the addresses held in picture.
        auto scene = [&](bool times) {
            Scene s;
            s.circles = ComputeAltitudeCircles(LaSillaLatitude);
            s.tables[MainTable] = {{-100, -80}, {-120, 0},  {0, 80},
                                   {120, 0},    {100, -80}, {-100, -80}};
            s.tables[ReverseTable] = s.tables[MainTable];
            s.picture.TargetPlotted = plotted;
            s.picture.Target = Night(-120);
            s.picture.TrackTimes = times;
            s.Paint();
            return s;
        };
        const Scene design = scene(false), timed = scene(true);
        // Guards the indexing in the loop and the iterator range that starts at the shorter
        // recording's length.
        ASSERT_GE(timed.canvas.Ops.size(), design.canvas.Ops.size());
        for (std::size_t i = 0; i < design.canvas.Ops.size(); ++i)
            ASSERT_TRUE(same(design.canvas.Ops[i], timed.canvas.Ops[i])) << "operation " << i;

        RecordingCanvas marks{7, 13};
        // The reference is painted alone on a canvas with the same character size, since text
        // widths decide positions. Without a plotted target marks stays empty, so the timed scene
        // must have added nothing.
        if (plotted) DrawTrackTimes(marks, design.layout, design.picture.Target);
        const std::vector<CanvasOp> added(timed.canvas.Ops.begin() + design.canvas.Ops.size(),
                                          timed.canvas.Ops.end());
        ASSERT_EQ(added.size(), marks.Ops.size());
        for (std::size_t i = 0; i < added.size(); ++i)
            EXPECT_TRUE(same(added[i], marks.Ops[i])) << "added operation " << i;
        if (plotted) EXPECT_FALSE(marks.Texts().empty());
    }
}

TEST(PaintPlot, TargetNotPlottedDrawsNoTrackAndGivesBareCaptions)
{
    Scene scene;
    scene.tables[MainTable] = {{-100, -80}, {-120, 0}, {-60, 60},  {0, 80},
                               {60, 60},    {120, 0},  {100, -80}, {-100, -80}};
    scene.tables[ReverseTable] = scene.tables[MainTable];
    // The night and outlines would give a track and times, so this flag alone must suppress them.
    scene.picture.TargetPlotted = false;
    scene.picture.Target = Night(-120);
    const AccessibilityCaptions captions = scene.Paint();

    EXPECT_TRUE(scene.LinesIn(clBlue).empty());
    EXPECT_EQ(captions.ReverseIn, "Reverse-In UT [h]:");
    EXPECT_EQ(captions.ReverseOut, "Reverse-Out UT [h]:");
    EXPECT_EQ(captions.MainIn, "Main-In UT [h]:");
    EXPECT_EQ(captions.MainOut, "Main-Out UT [h]:");
    EXPECT_EQ(scene.LinesIn(clPurple).size(), 7u);  // the outlines are still drawn
}

}  // namespace
}  // namespace drawing
