// The list's curves over the night chart and the night sheet, on the recording canvas: one thin
// curve per target, its blocks bold in their position's colour, its number at its highest
// point; the sheet's header, table rows and notes, and its pages.
#include "drawing/night_sheet.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "drawing/recording_canvas.h"
#include "mount/night_chart.h"

namespace drawing {
namespace {

using planning::MountPosition;

constexpr double Midnight = 2455332.6965;  // local midnight after the evening of 2010-05-15
constexpr double SpanStart = Midnight - 0.3, SpanEnd = Midnight + 0.3;
constexpr double Latitude = -29.25768, LongitudeWest = 70.73755;

planning::NightChartData Night()
{
    planning::NightChartData data;
    data.Sky.TonightJd = Midnight;
    data.Sky.LongitudeWest = LongitudeWest;
    data.Sky.Latitude = Latitude;
    data.Sky.Night = {SpanStart + 0.04, SpanEnd - 0.04};
    data.Sky.Sun.SpanStartJd = SpanStart;
    data.Sky.Sun.SpanEndJd = SpanEnd;
    data.Sky.Sun.Bands = {{SpanStart, SpanEnd, planning::Sky::Night}};
    data.Sky.Sun.Crossings[0] = {SpanStart, SpanEnd};
    data.Sky.Moon = {{SpanStart, -10}, {SpanEnd, -20}};
    return data;
}

// `count` targets along the equator an hour of RA apart, the first `planned` of them observed
// for half an hour each, alternating main and reverse, the third after a flip.
struct PlanFixture {
    scheduling::PlanInput input;
    scheduling::Plan plan;

    PlanFixture(int count, int planned)
    {
        input.NightStartJd = SpanStart + 0.04;
        input.NightEndJd = SpanEnd - 0.04;
        input.PlanStartJd = input.NightStartJd;
        input.Latitude = Latitude;
        for (int i = 0; i < count; ++i) {
            scheduling::PlanTarget t;
            t.Name = "Target " + std::to_string(i + 1);
            t.Line = static_cast<std::size_t>(i + 2);
            t.RaJ2000 = 200 + 15 * i;
            t.DecJ2000 = -30;
            t.Night = {t.RaJ2000, t.DecJ2000, input.NightStartJd, input.NightEndJd,
                       LongitudeWest};
            input.Targets.push_back(t);
        }
        for (int i = 0; i < planned; ++i) {
            scheduling::PlanBlock b;
            b.Target = static_cast<std::size_t>(i);
            b.Position = i % 2 == 0 ? MountPosition::Main : MountPosition::Reverse;
            b.StartJd = input.NightStartJd + i * 0.0005;
            b.EndJd = b.StartJd + 0.0004;
            b.Flip = i == 2;
            b.StartAirmass = 1.5;
            plan.Blocks.push_back(b);
        }
        for (int i = planned; i < count; ++i)
            plan.Unscheduled.push_back(
                {static_cast<std::size_t>(i), scheduling::UnscheduledReason::CrowdedOut});
        plan.Flips = 1;
    }
};

std::vector<std::string> TextsOf(const RecordingCanvas& canvas)
{
    std::vector<std::string> texts;
    for (const CanvasOp& op : canvas.Texts()) texts.push_back(op.Text);
    return texts;
}

bool Has(const std::vector<std::string>& texts, const std::string& text)
{
    return std::find(texts.begin(), texts.end(), text) != texts.end();
}

TEST(ChartOverlay, ThinCurvesBoldBlocksAndNumbersAtTheTop)
{
    const planning::NightChartData data = Night();
    PlanFixture fixture(3, 2);
    // Blocks long enough to show: an hour each.
    fixture.plan.Blocks[0].EndJd = fixture.plan.Blocks[0].StartJd + 1 / 24.0;
    fixture.plan.Blocks[1].StartJd = fixture.plan.Blocks[0].EndJd;
    fixture.plan.Blocks[1].EndJd = fixture.plan.Blocks[1].StartJd + 1 / 24.0;

    NightChartPicture picture;
    picture.Width = 900;
    picture.Height = 430;
    picture.Data = &data;
    picture.Overlay = PlanOverlay(fixture.input, fixture.plan, SpanStart, SpanEnd);
    ASSERT_EQ(picture.Overlay.size(), 2u);  // planned targets only
    RecordingCanvas canvas;
    const NightChartLayout layout = PaintNightChart(canvas, picture);

    std::vector<CanvasOp> thin, mainBlocks, reverseBlocks;
    for (const CanvasOp& op : canvas.Polylines()) {
        if (op.Rgb == OverlayCurveColor && op.Width == 1) thin.push_back(op);
        if (op.Rgb == MainReachColor && op.Width == 3) mainBlocks.push_back(op);
        if (op.Rgb == ReverseReachColor && op.Width == 3) reverseBlocks.push_back(op);
    }
    EXPECT_GE(thin.size(), 2u);
    ASSERT_EQ(mainBlocks.size(), 1u);
    ASSERT_EQ(reverseBlocks.size(), 1u);
    // The bold stretch spans the block's own columns, not the curve's.
    const scheduling::PlanBlock& first = fixture.plan.Blocks[0];
    EXPECT_EQ(mainBlocks[0].From.X, layout.JdToX(first.StartJd));
    EXPECT_EQ(mainBlocks[0].To.X, layout.JdToX(first.EndJd));

    // Each number stands just above its curve's highest point.
    for (std::size_t i = 0; i < picture.Overlay.size(); ++i) {
        const OverlayCurve& curve = picture.Overlay[i];
        const auto top = std::max_element(
            curve.Points.begin(), curve.Points.end(),
            [](const auto& a, const auto& b) { return a.Altitude < b.Altitude; });
        const std::vector<CanvasOp> texts = canvas.Texts();
        const auto label = std::find_if(texts.begin(), texts.end(), [&](const CanvasOp& op) {
            return op.Text == curve.Label && layout.Plot.Contains(op.From.X, op.From.Y);
        });
        ASSERT_NE(label, texts.end()) << curve.Label;
        EXPECT_NEAR(label->From.X, layout.JdToX(top->Jd), 10);
        EXPECT_LT(label->From.Y, layout.AltitudeToY(top->Altitude));
    }
    EXPECT_EQ(LegendEntries(data, picture.Overlay),
              (std::vector<std::string>{"Moon", "targets", "main block", "reverse block"}));
}

TEST(NightSheet, HeaderTableAndNotesOnOnePage)
{
    const planning::NightChartData data = Night();
    PlanFixture fixture(4, 3);
    const NightSheet sheet =
        MakeNightSheet("La Silla, ORVEL", "2010-05-15", fixture.input, fixture.plan, data,
                       [](double) { return -4 * 3600; }, {"Nowhere: unknown name"});
    RecordingCanvas canvas;
    const SheetPage page;
    ASSERT_EQ(SheetPageCount(canvas, sheet, page), 1);
    PaintSheetPage(canvas, sheet, page, 0);
    const std::vector<std::string> texts = TextsOf(canvas);

    EXPECT_TRUE(Has(texts, "La Silla, ORVEL \u2014 night sheet, evening 2010-05-15"));
    for (const std::string& column : sheet.Columns)
        if (!column.empty()) EXPECT_TRUE(Has(texts, column)) << column;
    for (const char* cell : {"Target 1", "Target 2", "Target 3", "main", "reverse", "flip"})
        EXPECT_TRUE(Has(texts, cell)) << cell;
    EXPECT_FALSE(Has(texts, "Target 4"));  // not planned: a note, not a row
    EXPECT_TRUE(Has(texts, "Unscheduled: Target 4: crowded out"));
    EXPECT_TRUE(Has(texts, "Refused: Nowhere: unknown name"));
    EXPECT_EQ(std::count_if(texts.begin(), texts.end(),
                            [](const std::string& t) { return t.rfind("J2000 ", 0) == 0; }),
              3);
    EXPECT_EQ(sheet.Times.size(), 4u);  // heading, UT, local, LST
    EXPECT_EQ(sheet.Times[2][0], "local");

    // The chart holds one thin curve per planned target (each above the horizon in one run).
    int thin = 0;
    for (const CanvasOp& op : canvas.Polylines())
        thin += op.Rgb == OverlayCurveColor && op.Width == 1;
    EXPECT_EQ(thin, 3);
    // Texts are black on the page and the table never runs into the margin.
    for (const CanvasOp& op : canvas.Texts()) {
        EXPECT_GE(op.From.Y, page.Margin);
        EXPECT_LE(op.From.Y + 13, page.Height - page.Margin);
    }
}

TEST(NightSheet, LongPlansContinueOnNewPagesEachRowOnce)
{
    const planning::NightChartData data = Night();
    PlanFixture fixture(80, 80);
    const NightSheet sheet =
        MakeNightSheet("La Silla, ORVEL", "2010-05-15", fixture.input, fixture.plan, data, {}, {});
    RecordingCanvas counter;
    const SheetPage page;
    const int pages = SheetPageCount(counter, sheet, page);
    ASSERT_GT(pages, 1);
    std::vector<std::string> all;
    for (int i = 0; i < pages; ++i) {
        RecordingCanvas canvas;
        PaintSheetPage(canvas, sheet, page, i);
        const std::vector<std::string> texts = TextsOf(canvas);
        EXPECT_TRUE(Has(texts, "page " + std::to_string(i + 1) + " of " + std::to_string(pages)));
        EXPECT_TRUE(Has(texts, "Target")) << "the headings on page " << i + 1;
        all.insert(all.end(), texts.begin(), texts.end());
    }
    // Each block's detail line (its targets-file line, 2 to 81) once; its name may also stand
    // on the chart's lane.
    for (int line = 2; line <= 81; ++line) {
        const std::string end = ", line " + std::to_string(line);
        EXPECT_EQ(std::count_if(all.begin(), all.end(),
                                [&](const std::string& t) {
                                    return t.size() > end.size() &&
                                           t.compare(t.size() - end.size(), end.size(), end) == 0;
                                }),
                  1)
            << line;
    }
    // Without the zone, local times are a dash and the header says so.
    EXPECT_NE(sheet.Header[0].find("zone not known"), std::string::npos);
}

}  // namespace
}  // namespace drawing
