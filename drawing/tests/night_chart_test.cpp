// The night chart on the recording canvas for a hand-made night: the sky's bands, the curves and
// their colours, the legend, the time rows, the line of now, the readout, and labels that keep
// apart at any size.
#include "drawing/night_chart.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "drawing/recording_canvas.h"
#include "text/format.h"

namespace drawing {
namespace {

using planning::AltitudePoint;
using planning::Reach;
using planning::Sky;

// The fraction .6965 counts from noon, so this is 0.1965 days after 0h UT: 4.716 h, or 4.72h UT on
// the 16th. The clock times expected further down are derived from it.
constexpr double Midnight = 2455332.6965;  // local midnight after the evening of 2010-05-15
// The span is 0.6 days long, 14.4 hours, from about 21.52h UT to 11.92h UT. The bands, the Moon's
// path and the reach intervals are all placed relative to these ends, so moving them changes pixel
// positions and expected texts together.
constexpr double SpanStart = Midnight - 0.3, SpanEnd = Midnight + 0.3;
// Julian dates count days, so an hour is a fraction of one; the 24.0 keeps the division in
// floating point.
constexpr double Hour = 1 / 24.0;

// The reach intervals: main from a to b, reverse from c (inside main) to d.
constexpr double A = Midnight - 0.2, B = Midnight - 0.05, C = Midnight - 0.1, D = Midnight + 0.15;

// Altitudes along a straight line from `from` to `to` degrees over [start, end], every 3 minutes.
std::vector<AltitudePoint> Line(double start, double end, double from, double to)
{
    // Each altitude is interpolated from the share of the interval that has passed, so `start` and
    // `end` must differ. For example Line(A, B, 30, 60) is at 45 degrees halfway, which is where
    // the test of limits splits the main stretch.
    std::vector<AltitudePoint> points;
    for (double jd : planning::ChartSampleTimes(start, end))
        points.push_back({jd, from + (to - from) * (jd - start) / (end - start)});
    return points;
}

// Builds a night whose parts agree with each other by arithmetic rather than by astronomy, so a
// test can compute where something must appear. Without a target it returns early and
// `data.Target` keeps its default, the case where just the Moon has a curve.
planning::NightChartData Fixture(bool withTarget = true)
{
    planning::NightChartData data;
    planning::NightSky& sky = data.Sky;
    sky.TonightJd = Midnight;
    sky.LongitudeWest = 70.73755;
    sky.Latitude = -29.25768;
    // The night's ends coincide with cuts[2] and cuts[5] below, where the nautical shade gives way
    // to the astronomical one and comes back.
    sky.Night = {SpanStart + 0.04, SpanEnd - 0.04};
    sky.Sun.SpanStartJd = SpanStart;
    sky.Sun.SpanEndJd = SpanEnd;
    const Sky shades[] = {Sky::Civil, Sky::Nautical, Sky::Astronomical, Sky::Night,
                          Sky::Astronomical, Sky::Nautical, Sky::Civil};
    // There must be one more cut than there are shades: band i runs from cuts[i] to cuts[i + 1],
    // so seven shades need eight cuts. Neighbouring bands share a cut and leave no gap in time.
    const double cuts[] = {SpanStart,      SpanStart + 0.02, SpanStart + 0.04, SpanStart + 0.06,
                           SpanEnd - 0.06, SpanEnd - 0.04,   SpanEnd - 0.02,   SpanEnd};
    for (std::size_t i = 0; i < std::size(shades); ++i)
        sky.Sun.Bands.push_back({cuts[i], cuts[i + 1], shades[i]});
    // The Moon falls 40 degrees in 0.6 days, so it loses its first 30 in 30 / 40 x 0.6 = 0.45 days
    // and crosses the horizon 0.15 days before the end. The samples go on below zero to -10, which
    // leaves the painter something to cut off.
    sky.Moon = Line(SpanStart, SpanEnd, 30, -10);  // sets 0.15 days before sunrise
    sky.MoonIlluminated = 0.43;
    // This has to match the zero crossing of the line above. It falls at 0.3465 days after 0h UT,
    // 8.316 hours, which the caption shows as 08:19.
    sky.MoonSetJd = SpanEnd - 0.15;
    sky.AirmassAltitudes = {{1.0, 90}, {1.2, 56.4}, {1.5, 41.8}, {2, 30}, {3, 19.3}};
    data.MoonSeparationAtMidnight = 62;
    if (!withTarget) return data;

    planning::ChartTarget target;
    target.Night = {270, -29, sky.Night.NightStartJd, sky.Night.NightEndJd, sky.LongitudeWest};
    target.Main = {{A, B}};
    target.Reverse = {{C, D}};
    // The pieces meet at A, B and D with equal altitudes (30, 60 and 40), so the painted curves
    // can be checked for joining end to end. The main piece also covers C to B, where both
    // positions reach the target; the reverse piece begins only at B.
    target.Pieces = {{Reach::Neither, Line(SpanStart, A, 20, 30)},
                     {Reach::Main, Line(A, B, 30, 60)},
                     {Reach::ReverseOnly, Line(B, D, 60, 40)},
                     {Reach::Neither, Line(D, SpanEnd, 40, 25)}};
    data.Target = target;
    return data;
}

// A DST change at local midnight: four hours behind UT before, three after.
int SantiagoLike(double jd) { return jd < Midnight ? -4 * 3600 : -3 * 3600; }

// One chart with its input, canvas and resulting layout. A test changes `data` or `picture` first,
// calls Paint() once, and then reads `layout` and the recorded operations; before that call the
// layout holds nothing useful.
struct Chart {
    planning::NightChartData data = Fixture();
    NightChartPicture picture;
    RecordingCanvas canvas;
    NightChartLayout layout;

    explicit Chart(int width = 900, int height = 432)
    {
        picture.Width = width;
        picture.Height = height;
        // The offset is -14400 s before Midnight and -10800 s from it on, so one chart shows local
        // times on both sides of a clock change. Setting the member to nullptr takes the zone
        // away.
        picture.UtcOffsetSeconds = SantiagoLike;
    }
    void Paint()
    {
        // The picture only points at the data, so the pointer is set here, at the last moment, to
        // this object's own member. A test may therefore replace `data` as a whole before
        // painting, but a copy of a painted Chart would still point into the one it was copied
        // from.
        picture.Data = &data;
        layout = PaintNightChart(canvas, picture);
    }
    // Picks out a row by the exact top coordinate of its texts and returns them in the order they
    // were drawn. Tests that look at front() therefore also expect a row's heading to be drawn
    // before its labels.
    std::vector<std::string> TextsIn(int top) const
    {
        std::vector<std::string> texts;
        for (const CanvasOp& op : canvas.Texts())
            if (op.From.Y == top) texts.push_back(op.Text);
        return texts;
    }
    // Finds the first recorded text in a row that covers column x, taking 6 pixels per byte and
    // leaving out the right edge: a five-character label starting at 100 covers 100 to 129. It
    // suits ASCII labels only. The pointer leads into `canvas.Ops`, so it is good only while the
    // chart lives and its canvas is unchanged; it is null when nothing covers x.
    const CanvasOp* TextAt(int x, int top) const
    {
        for (const CanvasOp& op : canvas.Ops)
            if (op.Kind == OpKind::Text && op.From.Y == top && op.From.X <= x &&
                x < op.From.X + 6 * static_cast<int>(op.Text.size()))
                return &op;
        return nullptr;
    }
};

TEST(NightChartPaint, BandsInOrderAndCurvesColouredByReach)
{
    Chart chart;
    chart.Paint();
    const NightChartLayout& layout = chart.layout;

    // The sky's shades fill the plot's height from sunset to sunrise, edge to edge.
    std::vector<CanvasOp> bands;
    // Other filled rectangles may be recorded too, so the bands are told apart by starting exactly
    // at the plot's top.
    for (const CanvasOp& op : chart.canvas.FilledRects())
        if (op.From.Y == layout.Plot.Top) bands.push_back(op);
    const Color shades[] = {CivilShade, NauticalShade, AstronomicalShade, NightShade,
                            AstronomicalShade, NauticalShade, CivilShade};
    ASSERT_EQ(bands.size(), std::size(shades));
    EXPECT_EQ(bands.front().From.X, layout.Plot.Left);
    EXPECT_EQ(bands.back().To.X, layout.Plot.Right);
    for (std::size_t i = 0; i < bands.size(); ++i) {
        EXPECT_EQ(bands[i].Rgb, shades[i]) << "band " << i;
        EXPECT_EQ(bands[i].To.Y, layout.Plot.Bottom);
        EXPECT_EQ(bands[i].From.X, layout.JdToX(chart.data.Sky.Sun.Bands[i].StartJd));
        // Each band reaches one pixel beyond the start of the next, so rounding to pixels cannot
        // leave a strip of background between two shades. The first band has no neighbour to
        // compare with.
        if (i > 0) {
            EXPECT_EQ(bands[i].From.X, bands[i - 1].To.X - 1) << "band " << i;
        }
    }

    // The Moon first, thin and light, ending on the horizon where it sets; then the target, its
    // colour switching exactly at the intervals' ends.
    const std::vector<CanvasOp> curves = chart.canvas.Polylines();
    // One curve for the Moon and one for each of the four pieces. The ASSERT stops the test here,
    // because the lines below index into the list.
    ASSERT_EQ(curves.size(), 5u);
    EXPECT_EQ(curves[0].Rgb, MoonCurveColor);
    EXPECT_EQ(curves[0].Width, 1);
    EXPECT_EQ(curves[0].From, (PenPoint{layout.Plot.Left, layout.AltitudeToY(30)}));
    // The Moon's samples run on to -10 degrees at sunrise, so the curve has to be cut at altitude
    // 0 and at the moment of setting, not at the last sample.
    EXPECT_EQ(curves[0].To.Y, layout.AltitudeToY(0));
    EXPECT_EQ(curves[0].To.X, layout.JdToX(SpanEnd - 0.15));
    struct Expected {
        Color rgb;
        PenStyle style;
        double endJd;
    };
    const Expected target[] = {{NeitherReachColor, PenStyle::Dashed, A},
                               {MainReachColor, PenStyle::Solid, B},
                               {ReverseReachColor, PenStyle::Solid, D},
                               {NeitherReachColor, PenStyle::Dashed, SpanEnd}};
    for (std::size_t i = 0; i < std::size(target); ++i) {
        SCOPED_TRACE(i);
        // Index 0 is the Moon, so target piece i is curve i + 1.
        const CanvasOp& piece = curves[i + 1];
        EXPECT_EQ(piece.Rgb, target[i].rgb);
        EXPECT_EQ(piece.Style, target[i].style);
        EXPECT_EQ(piece.Width, 2);
        EXPECT_EQ(piece.To.X, layout.JdToX(target[i].endJd));
        // curves[i] is the piece before this one, and the two must share a pixel or the line would
        // break where the colour changes. For i = 0 it would be the Moon's curve, which has no
        // reason to join the target's.
        if (i > 0) {
            EXPECT_EQ(piece.From, curves[i].To);
        }
    }
}

TEST(NightChartPaint, LimitsDashTheUnusableStretchAndDrawTheirAltitudes)
{
    // The main stretch usable only from its middle on; limits at 30 and 41.8 degrees.
    Chart chart;
    // Midnight - 0.125, a little before the reverse interval opens at Midnight - 0.1. The
    // main-only time is thus partly unusable and partly usable.
    const double middle = (A + B) / 2;
    chart.data.Target->Usable = std::vector<planning::JdSpan>{{middle, D}};
    // The main line from 30 to 60 degrees is split at its halfway altitude, 45, so its shape stays
    // the same. The trailing `false` marks the first half as not usable; the other pieces leave
    // that member at its default.
    chart.data.Target->Pieces = {{Reach::Neither, Line(SpanStart, A, 20, 30)},
                                 {Reach::Main, Line(A, middle, 30, 45), false},
                                 {Reach::Main, Line(middle, B, 45, 60)},
                                 {Reach::ReverseOnly, Line(B, D, 60, 40)},
                                 {Reach::Neither, Line(D, SpanEnd, 40, 25)}};
    chart.data.LimitAltitudes = {30, 41.8};
    chart.Paint();
    const NightChartLayout& layout = chart.layout;

    const std::vector<CanvasOp> curves = chart.canvas.Polylines();
    ASSERT_EQ(curves.size(), 6u);
    // Counting the Moon and the first piece outside reach, curves 2 and 3 are the two main halves.
    // They keep the main colour, and only the pen style tells usable from not usable.
    EXPECT_EQ(curves[2].Rgb, MainReachColor);
    EXPECT_EQ(curves[2].Style, PenStyle::Dashed);
    EXPECT_EQ(curves[2].To.X, layout.JdToX(middle));
    EXPECT_EQ(curves[3].Rgb, MainReachColor);
    EXPECT_EQ(curves[3].Style, PenStyle::Solid);

    // One thin line across the plot at each limit's altitude, under the curves.
    std::vector<int> limitRows;
    for (const CanvasOp& line : chart.canvas.Lines()) {
        // The legend has a sample in the same colour, but it lies above the plot, so the vertical
        // position separates it from the limits themselves.
        if (line.Rgb != LimitLineColor || line.From.Y < layout.Plot.Top) continue;  // not legend
        EXPECT_EQ(line.Width, 1);
        EXPECT_EQ(line.Style, PenStyle::Solid);
        EXPECT_EQ(line.From.Y, line.To.Y);
        EXPECT_EQ(line.From.X, layout.Plot.Left + 1);
        EXPECT_EQ(line.To.X, layout.Plot.Right - 1);
        limitRows.push_back(line.From.Y);
    }
    // Comparing the whole list checks the number of lines and their order as well as their
    // heights: exactly one for each limit, in the order given.
    EXPECT_EQ(limitRows, (std::vector<int>{layout.AltitudeToY(30), layout.AltitudeToY(41.8)}));
    // The longer legend takes its own row under the caption.
    EXPECT_EQ(chart.TextsIn(layout.LegendTop),
              (std::vector<std::string>{"main", "reverse only", "neither", "not usable", "limit",
                                        "Moon"}));
    // The first readout is taken at Midnight - 0.1625, before the usable span begins at Midnight -
    // 0.125; the second, at Midnight - 0.075, is inside it and must not carry the remark.
    EXPECT_NE(ChartReadout(layout, chart.picture, layout.JdToX((A + middle) / 2))
                  .find(", main, not usable  "),
              std::string::npos);
    EXPECT_EQ(ChartReadout(layout, chart.picture, layout.JdToX((C + B) / 2)).find("not usable"),
              std::string::npos);
}

TEST(NightChartPaint, LegendCaptionAndNightMark)
{
    for (const bool withTarget : {true, false}) {
        SCOPED_TRACE(withTarget ? "with target" : "without target");
        Chart chart;
        chart.data = Fixture(withTarget);
        chart.Paint();
        const std::vector<std::string> legend = chart.TextsIn(chart.layout.LegendTop);
        const std::vector<std::string> expected =
            withTarget ? std::vector<std::string>{MoonCaption(chart.data), "main", "reverse only",
                                                  "neither", "Moon"}
                       : std::vector<std::string>{MoonCaption(chart.data), "Moon"};
        EXPECT_EQ(legend, expected);
        // The legend's line samples must not be recorded as polylines, or these counts would rise:
        // with a target there are the Moon and four pieces, without one just the Moon.
        EXPECT_EQ(chart.canvas.Polylines().size(), withTarget ? 5u : 1u);
    }
    Chart chart;
    chart.Paint();
    EXPECT_EQ(MoonCaption(chart.data),
              "Moon: 43% illuminated, sets 08:19 UT, 62 deg from the target at midnight");
    // The main window's nautical night, in its own numbers, over the plot.
    const std::vector<std::string> marks = chart.TextsIn(chart.layout.NightMarkTop);
    // By the fixture's numbers the marks read 22.48 and 10.96: Midnight - 0.26 is 0.9365 days
    // after 0h UT, and Midnight + 0.26 is 0.4565 days after the next 0h.
    for (double jd : {SpanStart + 0.04, SpanEnd - 0.04}) {
        const std::string hours = planning::Format("%.2f", planning::UtHoursOfJd(jd));
        EXPECT_NE(std::find(marks.begin(), marks.end(), hours), marks.end()) << hours;
    }
    EXPECT_NE(std::find(marks.begin(), marks.end(), "nautical night [UT h]"), marks.end());
}

TEST(NightChartPaint, TimeRowsInUtLocalAndSiderealTime)
{
    Chart chart;
    chart.Paint();
    const NightChartLayout& layout = chart.layout;
    EXPECT_EQ(chart.TextsIn(layout.UtRowTop).front(), "UT");
    EXPECT_EQ(chart.TextsIn(layout.LocalRowTop).front(), "local");
    EXPECT_EQ(chart.TextsIn(layout.LstRowTop).front(), "LST");

    // At 23h and 5h UT the local time is 19:00 (UT - 4) and 02:00 (UT - 3, after the change at
    // midnight, 4.72h UT); the sidereal time at 23h UT is 15.59 h - 1.0027 x 5.72 h, 09:51.
    const double at23 = std::floor(Midnight - 0.5) + 0.5 + 23 * Hour - 1;
    for (const auto& [jd, ut, local] :
         {std::tuple{at23, "23", "19:00"}, std::tuple{at23 + 6 * Hour, "5", "02:00"}}) {
        const int x = chart.layout.JdToX(jd);
        const CanvasOp* utLabel = chart.TextAt(x, layout.UtRowTop);
        const CanvasOp* localLabel = chart.TextAt(x, layout.LocalRowTop);
        // TextAt gives null when no label covers the column, so this must stop the test before the
        // pointers are followed.
        ASSERT_TRUE(utLabel && localLabel) << ut;
        EXPECT_EQ(utLabel->Text, ut);
        EXPECT_EQ(localLabel->Text, local);
    }
    const CanvasOp* lst = chart.TextAt(chart.layout.JdToX(at23), layout.LstRowTop);
    ASSERT_TRUE(lst);
    EXPECT_EQ(lst->Text, "09:51");

    // Without a zone there is no local row.
    Chart noZone;
    noZone.picture.UtcOffsetSeconds = nullptr;
    noZone.Paint();
    // A negative top stands for a row that is not there.
    EXPECT_LT(noZone.layout.LocalRowTop, 0);
    for (const CanvasOp& op : noZone.canvas.Texts()) EXPECT_NE(op.Text, "local");
}

TEST(NightChartPaint, NowLineOnlyWhenTheEveningContainsNow)
{
    struct Row {
        const char* name;
        std::optional<double> now;
        bool drawn;
    };
    // The third row sits exactly on the span's first moment, which counts as part of the evening.
    // The two rows an hour outside the span, and the one without a clock, must draw no line at
    // all.
    const Row rows[] = {{"no clock", std::nullopt, false},
                        {"the afternoon before", SpanStart - Hour, false},
                        {"at sunset", SpanStart, true},
                        {"in the night", Midnight + 0.1, true},
                        {"the next morning", SpanEnd + Hour, false}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Chart chart;
        chart.picture.NowJd = row.now;
        chart.Paint();
        std::vector<CanvasOp> lines;
        for (const CanvasOp& op : chart.canvas.Lines())
            if (op.Rgb == NowLineColor) lines.push_back(op);
        // The count is asserted before lines[0] is read, and an expected zero then skips the
        // position checks.
        ASSERT_EQ(lines.size(), row.drawn ? 1u : 0u);
        if (!row.drawn) continue;
        const int x = chart.layout.JdToX(*row.now);
        EXPECT_EQ(lines[0].From, (PenPoint{x, chart.layout.Plot.Top}));
        EXPECT_EQ(lines[0].To, (PenPoint{x, chart.layout.Plot.Bottom}));
    }
}

TEST(NightChartPaint, LabelsStayApartAndInsideAtAnySize)
{
    const std::pair<int, int> sizes[] = {{900, 432}, {1200, 520}, {600, 300}, {360, 220}};
    for (const auto& [width, height] : sizes) {
        SCOPED_TRACE(testing::Message() << width << "x" << height);
        Chart chart(width, height);
        // A title and the line of now are set so that the texts they bring take part in the
        // crowding.
        chart.picture.Title = "La Silla, ORVEL - evening 2010-05-15 - target 17 45 0, -29 0 0";
        chart.picture.NowJd = Midnight;
        chart.Paint();
        const std::vector<CanvasOp> texts = chart.canvas.Texts();
        // Widths are reckoned at 6 pixels a character and heights, below, at 13, matching plain
        // ASCII labels.
        auto right = [](const CanvasOp& t) { return t.From.X + 6 * int(t.Text.size()); };
        for (std::size_t i = 0; i < texts.size(); ++i) {
            const CanvasOp& t = texts[i];
            // These two may be wider than the chart: at 360 pixels the title's 62 characters need
            // 372 and the caption's 72 need 432. They are passed over only as `t`; a label drawn
            // after them is still compared with them as `u`.
            if (t.Text == chart.picture.Title || t.Text == MoonCaption(chart.data)) continue;
            EXPECT_GE(t.From.X, 0) << t.Text;
            EXPECT_LE(right(t), width) << t.Text;
            EXPECT_GE(t.From.Y, 0) << t.Text;
            EXPECT_LE(t.From.Y + 13, height) << t.Text;
            // Looking only at earlier texts compares each pair once and keeps a text from being
            // compared with itself.
            for (std::size_t k = 0; k < i; ++k) {
                const CanvasOp& u = texts[k];
                // Two boxes are apart when one lies wholly to the left of, right of, above or
                // below the other. Edges that just touch count as apart.
                const bool apart = right(t) <= u.From.X || right(u) <= t.From.X ||
                                   t.From.Y + 13 <= u.From.Y || u.From.Y + 13 <= t.From.Y;
                EXPECT_TRUE(apart) << "\"" << t.Text << "\" over \"" << u.Text << "\"";
            }
        }
        // The plot keeps clear of the rows above and below it.
        EXPECT_GT(chart.layout.Plot.Bottom - chart.layout.Plot.Top, 60);
    }
}

TEST(NightChartPaint, ReadoutNamesTheRegionsAtTheMouse)
{
    Chart chart;
    chart.Paint();
    const NightChartLayout& layout = chart.layout;
    struct Row {
        double jd;
        const char* regions;
    };
    // The times fall at Midnight - 0.15, - 0.075 and + 0.05, and shortly after sunset, one for
    // each combination of reach. The two spaces that close each text matter: without them ", main"
    // would also be found in ", main and reverse".
    const Row rows[] = {{(A + C) / 2, ", main  "},
                        {(C + B) / 2, ", main and reverse  "},
                        {(B + D) / 2, ", reverse  "},
                        {SpanStart + 0.01, ", neither region  "}};
    for (const Row& row : rows) {
        const int x = layout.JdToX(row.jd);
        const std::string text = ChartReadout(layout, chart.picture, x);
        SCOPED_TRACE(text);
        // The expected time comes from the pixel, not from row.jd. With 864 minutes on a plot less
        // than 900 pixels wide, a column stands for about a minute or more, so going through JdToX
        // and back can alter the time shown. rfind with position 0 tests that the text starts this
        // way.
        EXPECT_EQ(text.rfind("UT " + ClockText(planning::UtHoursOfJd(layout.XToJd(x))), 0), 0u);
        EXPECT_NE(text.find(row.regions), std::string::npos);
        EXPECT_NE(text.find("  local "), std::string::npos);
        EXPECT_NE(text.find("  Moon "), std::string::npos);
    }
    // The plot's columns run from Left up to but not including Right; outside them the readout is
    // empty.
    EXPECT_EQ(ChartReadout(layout, chart.picture, layout.Plot.Left - 1), "");
    EXPECT_EQ(ChartReadout(layout, chart.picture, layout.Plot.Right), "");
}

// A pinned block is outlined, and a flip inside it splits its bar: the part after the flip in
// the second position's colour, with a flip mark at the flip; a free block has neither.
TEST(NightChartPaint, PlanLaneMarksPinnedBlocks)
{
    using planning::MountPosition;
    const double Minute = Hour / 60;
    Chart chart;
    LaneBlock pinned{A, A + 60 * Minute, MountPosition::Main, "transit", false};
    pinned.Pinned = true;
    // The flip comes 40 minutes into a 60-minute block, so the bar must be drawn as two parts,
    // main for the first 40 minutes and reverse for the last 20.
    pinned.FlipJd = A + 40 * Minute;
    pinned.EndPosition = MountPosition::Reverse;
    // The free block starts in the position the pinned one ends in, so the gap between them needs
    // no flip mark and the only mark expected is the one inside the pinned bar.
    chart.picture.Lane = {pinned, {A + 70 * Minute, A + 100 * Minute, MountPosition::Reverse,
                                   "free", false}};
    chart.Paint();
    const NightChartLayout& layout = chart.layout;
    const PixelRect bar = LaneBar(layout, chart.picture.Lane[0]);
    const int flipX = layout.JdToX(*pinned.FlipJd);

    // Bars are recognised by their top, one pixel below the lane's. Their left edges and colours
    // together show where the pinned bar is split.
    std::vector<std::pair<int, Color>> fills;  // left edge and colour of the lane's bars
    for (const CanvasOp& op : chart.canvas.FilledRects())
        if (op.From.Y == layout.Lane.Top + 1) fills.push_back({op.From.X, op.Rgb});
    EXPECT_EQ(fills, (std::vector<std::pair<int, Color>>{{bar.Left, MainReachColor},
                                                         {flipX, ReverseReachColor},
                                                         {layout.JdToX(A + 70 * Minute),
                                                          ReverseReachColor}}));
    // The extremes start at the opposite ends of the lane, so the first outline found replaces
    // them and the result is the box around all outline strokes.
    int left = layout.Lane.Right, right = layout.Lane.Left, outlines = 0;
    std::vector<int> flipMarks;
    for (const CanvasOp& op : chart.canvas.Lines()) {
        if (op.Rgb == PinnedOutlineColor) {
            ++outlines;
            left = std::min({left, op.From.X, op.To.X});
            right = std::max({right, op.From.X, op.To.X});
        }
        if (op.Rgb == FlipMarkColor) flipMarks.push_back(op.From.X);
    }
    EXPECT_EQ(outlines, 4);
    EXPECT_EQ(left, bar.Left);
    // The bar's Right is one past its last column, so the outline's right side is drawn one pixel
    // before it.
    EXPECT_EQ(right, bar.Right - 1);
    EXPECT_EQ(flipMarks, std::vector<int>{flipX});
    EXPECT_NE(LaneBlockText(chart.picture.Lane[0]).find(", pinned, flip inside at "),
              std::string::npos);
    EXPECT_EQ(LaneBlockText(chart.picture.Lane[1]).find("pinned"), std::string::npos);
}

TEST(NightChartPaint, PlanLaneBarsNamesAndFlipMark)
{
    using planning::MountPosition;
    const double Minute = Hour / 60;
    Chart without;
    without.Paint();

    Chart chart;
    // A long main block, a short reverse one after a flip (its name does not fit), a main one
    // after another flip, and a block before the chart's start that is left out.
    chart.picture.Lane = {{SpanStart - 0.1, SpanStart - 0.09, MountPosition::Main, "gone", false},
                          {A, A + 60 * Minute, MountPosition::Main, "Canopus", false},
                          {A + 70 * Minute, A + 75 * Minute, MountPosition::Reverse,
                           "Eta Carinae", true},
                          {A + 90 * Minute, A + 150 * Minute, MountPosition::Main, "Acrux", true}};
    chart.Paint();
    const NightChartLayout& layout = chart.layout;

    // The lane lies above the night's bracket, across the plot's columns; the plot gives way.
    EXPECT_EQ(without.layout.Lane.Right, 0);
    EXPECT_EQ(layout.Lane.Left, layout.Plot.Left);
    EXPECT_EQ(layout.Lane.Right, layout.Plot.Right);
    EXPECT_LT(layout.Lane.Bottom, layout.NightMarkTop);
    EXPECT_GT(layout.Lane.Top, layout.LegendTop);
    // The bracket and the plot must move down by the same amount, so the distance between them
    // stays as it was.
    EXPECT_EQ(layout.Plot.Top - without.layout.Plot.Top, layout.NightMarkTop - without.layout.NightMarkTop);

    std::vector<CanvasOp> bars;
    for (const CanvasOp& op : chart.canvas.FilledRects())
        if (op.From.Y == layout.Lane.Top + 1) bars.push_back(op);
    ASSERT_EQ(bars.size(), 3u);
    const Color colours[] = {MainReachColor, ReverseReachColor, MainReachColor};
    for (std::size_t i = 0; i < bars.size(); ++i) {
        // The block before the chart's start gets no bar but keeps its place in the list, so bar i
        // belongs to block i + 1.
        const LaneBlock& block = chart.picture.Lane[i + 1];
        EXPECT_EQ(bars[i].Rgb, colours[i]) << i;
        EXPECT_EQ(bars[i].From.X, layout.JdToX(block.StartJd)) << i;
        EXPECT_EQ(bars[i].To.X, layout.JdToX(block.EndJd)) << i;
        EXPECT_EQ(bars[i].To.Y, layout.Lane.Bottom - 1) << i;
    }

    // Names inside their bars where they fit, never over the next bar.
    std::vector<std::string> names;
    for (const CanvasOp& op : chart.canvas.Texts())
        if (op.From.Y > layout.Lane.Top && op.From.Y < layout.Lane.Bottom) {
            names.push_back(op.Text);
            EXPECT_FALSE(op.Opaque);
        }
    // The five-minute bar is only about 5 pixels wide, and a flip mark halves the gap after it, so
    // it carries neither its name nor its number.
    EXPECT_EQ(names, (std::vector<std::string>{"Canopus", "Acrux"}));

    // A flip mark midway in each gap where the position changes, taller than the bars.
    std::vector<int> marks;
    for (const CanvasOp& op : chart.canvas.Lines())
        if (op.Rgb == FlipMarkColor) {
            marks.push_back(op.From.X);
            EXPECT_LT(op.From.Y, layout.Lane.Top);
            EXPECT_GT(op.To.Y, layout.Lane.Bottom);
        }
    // Each mark is at the middle of its gap: between 60 and 70 minutes at 65, and between 75 and
    // 90 minutes at 82.5.
    EXPECT_EQ(marks, (std::vector<int>{layout.JdToX(A + 65 * Minute),
                                       layout.JdToX(A + 82.5 * Minute)}));

    // Hit test: a bar's pixels give its block; the lane's gaps, and the plot, give none.
    const int y = (layout.Lane.Top + layout.Lane.Bottom) / 2;
    // The result is an index into the whole lane, including the block that was left out, so
    // Canopus is 1 and not 0.
    EXPECT_EQ(LaneBlockAt(layout, chart.picture, layout.JdToX(A + 30 * Minute), y), 1u);
    EXPECT_EQ(LaneBlockAt(layout, chart.picture, layout.JdToX(A + 72 * Minute), y), 2u);
    EXPECT_EQ(LaneBlockAt(layout, chart.picture, layout.JdToX(A + 65 * Minute), y), std::nullopt);
    EXPECT_EQ(LaneBlockAt(layout, chart.picture, layout.JdToX(A + 30 * Minute), layout.Plot.Top + 5),
              std::nullopt);
    // Out of date: every bar grey.
    // A bar too short for its name shows as much of it as fits, cut at a character with an
    // ellipsis (at least two characters of it), else its number.
    const double perPixel = Hour / (layout.JdToX(A + Hour) - layout.JdToX(A));
    const struct {
        const char* name;
        // The 4 added to a text's width is the room a bar keeps around its label; the last number
        // puts the bar just above or just below that need. Three pixels too few for "Eta C" brings
        // the next shorter cut, which drops the space after "Eta" as well. The accented name shows
        // that letters are counted, not bytes, since each accented letter takes two bytes in
        // UTF-8.
        int pixels;  // the bar's width
        std::string label;
    } cuts[] = {
        {"Eta Carinae", chart.canvas.TextWidth("2") + 8, "2"},
        {"Eta Carinae", chart.canvas.TextWidth("Eta C\u2026") + 4 + 3, "Eta C\u2026"},
        {"Eta Carinae", chart.canvas.TextWidth("Eta C\u2026") + 4 - 3, "Eta\u2026"},
        {"\u00e9t\u00e9 field", chart.canvas.TextWidth("\u00e9t\u2026") + 4 + 2,
         "\u00e9t\u2026"},
    };
    for (const auto& cut : cuts) {
        SCOPED_TRACE(cut.label);
        Chart numbered;
        const double end = A + 70 * Minute + cut.pixels * perPixel;
        // Acrux follows at once: the lane has no idle room beside the short bar.
        numbered.picture.Lane = {{A, A + 60 * Minute, MountPosition::Main, "Canopus", false},
                                 {A + 70 * Minute, end, MountPosition::Main, cut.name, false},
                                 {end, end + Hour, MountPosition::Main, "Acrux", false}};
        numbered.Paint();
        std::vector<std::string> labels;
        for (const CanvasOp& op : numbered.canvas.Texts())
            if (op.From.Y > numbered.layout.Lane.Top && op.From.Y < numbered.layout.Lane.Bottom)
                labels.push_back(op.Text);
        // The number shown counts from one, so the second block reads "2", whereas LaneBlockAt
        // gives its index as 1.
        EXPECT_EQ(labels, (std::vector<std::string>{"Canopus", cut.label, "Acrux"}));
    }
    // With idle lane after it, a short bar's name stands beside it in light text, also up to
    // a flip mark; where the idle lane is too short, the bar shows what fits.
    {
        // A bar of about 20 pixels is too short for the full name but has room for the number.
        const double shortEnd = A + 70 * Minute + 20 * perPixel;
        // The name's width with 3 pixels on either side and 4 to spare, turned into days so that
        // it can be added to a time.
        const double room = (chart.canvas.TextWidth("Eta Carinae") + 2 * 3 + 4) * perPixel;
        const struct {
            const char* name;
            // Start of the following block, or 0 when none follows. In the flip row it is two
            // rooms away, which puts the mark one room from the bar: just enough for the name. A
            // third of a room is too little, and the number is shown inside the bar.
            double nextStart;
            bool flip;
            std::string label;
            bool beside;
        } rows[] = {
            {"idle to the lane's end", 0, false, "Eta Carinae", true},
            {"idle to a flip", shortEnd + 2 * room, true, "Eta Carinae", true},
            {"idle too short", shortEnd + room / 3, false, "2", false},
        };
        for (const auto& row : rows) {
            SCOPED_TRACE(row.name);
            Chart beside;
            beside.picture.Lane = {{A, A + 60 * Minute, MountPosition::Main, "Canopus", false},
                                   {A + 70 * Minute, shortEnd, MountPosition::Main,
                                    "Eta Carinae", false}};
            if (row.nextStart > 0)
                beside.picture.Lane.push_back({row.nextStart, row.nextStart + Hour,
                                               MountPosition::Reverse, "Acrux", row.flip});
            beside.Paint();
            const PixelRect bar = LaneBar(beside.layout, beside.picture.Lane[1]);
            // The position checks run only for a matching text, so without this flag a missing
            // label would pass unnoticed.
            bool found = false;
            for (const CanvasOp& op : beside.canvas.Texts())
                if (op.Text == row.label && op.From.Y > beside.layout.Lane.Top &&
                    op.From.Y < beside.layout.Lane.Bottom) {
                    found = true;
                    // Beside the bar the name starts 3 pixels after its right edge, in the chart's
                    // background colour; inside, the label starts 2 pixels from the left edge, in
                    // black.
                    EXPECT_EQ(op.From.X, row.beside ? bar.Right + 3 : bar.Left + 2);
                    EXPECT_EQ(op.FontRgb, row.beside ? ChartBackground : clBlack);
                }
            EXPECT_TRUE(found);
        }
    }

    Chart stale;
    stale.picture.Lane = chart.picture.Lane;
    stale.picture.LaneStale = true;
    stale.Paint();
    // Counting the bars proves that the colour check ran. Three are expected from four blocks,
    // because the one before the chart's start is left out here too.
    std::size_t grey = 0;
    for (const CanvasOp& op : stale.canvas.FilledRects())
        if (op.From.Y == stale.layout.Lane.Top + 1) {
            EXPECT_EQ(op.Rgb, StaleLaneColor);
            ++grey;
        }
    EXPECT_EQ(grey, 3u);
    // The block runs from about 01:05 to 01:10 UT: A is 23:55 UT, and 70 minutes later the clock
    // has passed 0h. The ending about the flip comes from the block's last member, which is true.
    EXPECT_EQ(LaneBlockText(chart.picture.Lane[2]),
              "Eta Carinae: reverse, " + ClockText(planning::UtHoursOfJd(A + 70 * Minute)) +
                  " to " + ClockText(planning::UtHoursOfJd(A + 75 * Minute)) +
                  " UT, after a flip");
}

TEST(NightChartPaint, ReadoutWritesTheTimeInTheFormatChosen)
{
    Chart chart;
    chart.Paint();
    const NightChartLayout& layout = chart.layout;
    const int x = layout.JdToX((A + C) / 2);
    // The time is read back from the pixel, so the expected texts are built from the same moment
    // that the readout sees.
    const double jd = layout.XToJd(x);
    // The offset function is called directly below, so it must be set.
    ASSERT_TRUE(chart.picture.UtcOffsetSeconds);
    const std::string ut = ClockText(planning::UtHoursOfJd(jd));
    const std::string local =
        ClockText(planning::UtHoursOfJd(jd) + chart.picture.UtcOffsetSeconds(jd) / 3600.0);
    // The chosen format decides which clock comes first and whether UT is written in decimal
    // hours; both times are present in each of the three. Only the beginning is compared, since
    // the regions and altitudes follow.
    const struct {
        planning::TimeFormat format;
        std::string start;
    } rows[] = {
        {planning::TimeFormat::UtHours,
         "UT " + planning::Format("%.2f", planning::UtHoursOfJd(jd)) + " h  local " + local +
             "  "},
        {planning::TimeFormat::UtClock, "UT " + ut + "  local " + local + "  "},
        {planning::TimeFormat::LocalClock, "local " + local + "  UT " + ut + "  "},
    };
    for (const auto& row : rows) {
        const std::string text = ChartReadout(layout, chart.picture, x, row.format);
        EXPECT_EQ(text.rfind(row.start, 0), 0u) << text;
    }
}

}  // namespace
}  // namespace drawing
