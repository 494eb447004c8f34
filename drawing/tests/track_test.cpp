#include "drawing/track.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "drawing/layout.h"
#include "drawing/recording_canvas.h"

namespace drawing {
namespace {

using planning::TargetHourAngle;
using planning::TargetNight;

constexpr double LaSillaLongitudeWest = 70.73755;
constexpr double NightStart = 2460310.55; // JD, 1 Jan 2024 about 01:12 UT

// A night of the given length at declination dec, its target's right ascension set by the case.
TargetNight NightFrom(double hours, double dec)
{
    TargetNight night;
    night.SiteLongitudeWest = LaSillaLongitudeWest;
    night.NightStartJd = NightStart;
    night.NightEndJd = NightStart + hours / 24;
    night.TargetDec = dec;
    return night;
}

struct TrackCase {
    const char* name;
    double rawHaAtStart, hours;              // hour angle as computed, before any wrapping
    std::vector<std::pair<int, int>> lines;  // columns from, to
};

TEST(DrawTrack, RunsAtTheTargetsDeclinationAndWrapsAtTheRightEdge)
{
    PlotLayout layout;
    layout.SetMargins();
    ComputeLayout(layout, 912);  // hour angle ha at column 50 + 2 (ha + 200); dec 30 at row 142

    // The hour angle moves on by 15.04 degrees an hour.
    const TrackCase cases[] = {
        {"one line", -30, 6, {{390, 570}}},                    // -30 to 60.25
        {"same, a turn higher", 330, 6, {{390, 570}}},
        {"wrap past +200", 150, 4, {{750, 850}, {50, 150}}},   // 150 to 210.16 = -149.84
        {"start carried below -160", 170, 2, {{70, 130}}},     // -190 to 200.08 = -159.92
        {"start and end carried up", -250, 2, {{670, 730}}},   // 110 to -219.92 = 140.08
        {"equal bounds at +180", 180, 0, {{90, 810}}},         // -180 to 180
        {"equal bounds at -180", -180, 0, {{90, 810}}},
        {"equal bounds at 0", 0, 0, {{450, 450}}},
    };
    for (const TrackCase& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << c.name << ": start " << c.rawHaAtStart << ", " << c.hours << " h");
        TargetNight night = NightFrom(c.hours, 30);
        // Here the right ascension is only an offset and may leave [0, 360).
        night.TargetRa = 0;
        night.TargetRa = TargetHourAngle(NightStart, night) - c.rawHaAtStart;
        RecordingCanvas canvas;
        DrawTrack(canvas, layout, night);
        const std::vector<CanvasOp> lines = canvas.Lines();
        ASSERT_EQ(lines.size(), c.lines.size());
        for (std::size_t i = 0; i < lines.size(); ++i) {
            EXPECT_EQ(lines[i].Rgb, clBlue);
            EXPECT_EQ(lines[i].From, (PenPoint{c.lines[i].first, 142})) << "line " << i;
            EXPECT_EQ(lines[i].To, (PenPoint{c.lines[i].second, 142})) << "line " << i;
        }
    }
}

// A target whose hour angle is rawHaAtStart at NightStart (01:12 UT); the hour angle grows by
// 15.041 degrees an hour, so the first whole hour, 02:00, lies 0.8 h and 12.03 degrees on.
TargetNight NightWithStartHa(double rawHaAtStart, double hours, double dec)
{
    TargetNight night = NightFrom(hours, dec);
    night.TargetRa = 0;
    night.TargetRa = TargetHourAngle(NightStart, night) - rawHaAtStart;
    return night;
}

struct HourTick {
    int x;
    std::string label;
};

struct TimesCase {
    const char* name;
    double rawHaAtStart, hours, dec;
    std::vector<HourTick> ticks;  // in drawing order
    int arrowTip;                 // column of the arrowhead's tip
};

// The ticks stand at the target's hour angle at each whole UT hour, on every piece of the drawn
// track (twice in the strip the axis shows at both ends), and the arrowhead sits at the track's
// end at the night's end, pointing west.
TEST(DrawTrackTimes, TicksAtWholeUtHoursAndAnArrowheadAtTheWesternEnd)
{
    PlotLayout layout;
    layout.SetMargins();
    ComputeLayout(layout, 912);  // hour angle ha at column 50 + 2 (ha + 200); dec 30 at row 142

    const TimesCase cases[] = {
        // 02:00 at -17.97, then every 15.04 degrees; the end, 60.25, at column 570.
        {"one line", -30, 6, 30,
         {{414, "2"}, {444, "3"}, {474, "4"}, {504, "5"}, {534, "6"}, {564, "7"}}, 570},
        // 150 to 210.16 = -149.84: 162.03, 177.07 and 192.12 lie in the strip shown twice, and
        // show again at -197.97, -182.93 and -167.88; 05:00 at 207.16 = -152.84 only once.
        {"wrap past +200", 150, 4, 30,
         {{774, "2"}, {54, "2"}, {804, "3"}, {84, "3"}, {834, "4"}, {114, "4"}, {144, "5"}},
         150},
        // -190 to -159.92: the track's end lies right of its start, the arrow at -159.92.
        {"start carried below -160", 170, 2, 30, {{94, "2"}, {124, "3"}}, 130},
    };
    for (const TimesCase& c : cases) {
        SCOPED_TRACE(c.name);
        const TargetNight night = NightWithStartHa(c.rawHaAtStart, c.hours, c.dec);
        RecordingCanvas canvas;
        DrawTrackTimes(canvas, layout, night);

        std::vector<CanvasOp> ticks, arrow;
        for (const CanvasOp& line : canvas.Lines()) {
            EXPECT_EQ(line.Rgb, clBlue);
            ASSERT_EQ(line.From.X, line.To.X) << "upright lines only";
            (line.To.Y - line.From.Y == 7 && ticks.size() < c.ticks.size() ? ticks : arrow)
                .push_back(line);
        }
        const std::vector<CanvasOp> texts = canvas.Texts();
        ASSERT_EQ(ticks.size(), c.ticks.size());
        ASSERT_EQ(texts.size(), c.ticks.size());
        for (std::size_t i = 0; i < ticks.size(); ++i) {
            SCOPED_TRACE(testing::Message() << "tick " << i);
            EXPECT_EQ(ticks[i].From, (PenPoint{c.ticks[i].x, 139}));
            EXPECT_EQ(ticks[i].To, (PenPoint{c.ticks[i].x, 146}));
            EXPECT_EQ(texts[i].Text, c.ticks[i].label);
            EXPECT_EQ(texts[i].FontRgb, clBlue);
            EXPECT_FALSE(texts[i].Opaque);  // hides nothing under it
            // Centred over the tick, its box ending a pixel above the tick's top.
            EXPECT_EQ(texts[i].From, (PenPoint{c.ticks[i].x - 3 * int(c.ticks[i].label.size()),
                                               139 - 1 - 13}));
        }

        // A filled head: columns from the tip back east, each a little taller.
        ASSERT_EQ(arrow.size(), static_cast<std::size_t>(ArrowheadLength));
        for (int d = 0; d < ArrowheadLength; ++d) {
            SCOPED_TRACE(testing::Message() << "arrow column " << d);
            const int half = (d + 1) / 2;
            EXPECT_EQ(arrow[d].From, (PenPoint{c.arrowTip - d, 142 - half}));
            EXPECT_EQ(arrow[d].To, (PenPoint{c.arrowTip - d, 142 + half + 1}));
        }
        // Texts written afterwards are black on their box again.
        canvas.TextOut(0, 0, "x");
        EXPECT_EQ(canvas.Texts().back().FontRgb, clBlack);
        EXPECT_TRUE(canvas.Texts().back().Opaque);
    }
}

TEST(DrawTrackTimes, EdgesOfTheNightAndOfThePlot)
{
    PlotLayout layout;
    layout.SetMargins();
    ComputeLayout(layout, 912);

    // A night from 22:30 to 02:30 UT counts its hours across midnight.
    TargetNight night = NightWithStartHa(-30, 4, 30);
    night.NightStartJd = 2460310.4375;  // 22:30 UT
    night.NightEndJd = night.NightStartJd + 4.0 / 24;
    std::vector<int> hours;
    for (const TrackHour& h : TrackHours(night)) hours.push_back(h.Hour);
    EXPECT_EQ(hours, (std::vector<int>{23, 0, 1, 2}));

    // A night that starts and ends on the hour keeps both hours.
    night.NightStartJd = 2460310.5 + 1.0 / 24;   // 01:00 UT
    night.NightEndJd = 2460310.5 + 3.0 / 24;     // 03:00 UT
    hours.clear();
    for (const TrackHour& h : TrackHours(night)) hours.push_back(h.Hour);
    EXPECT_EQ(hours, (std::vector<int>{1, 2, 3}));

    // Near the top edge the hours go below the track (dec 85 at row 32, the tick to row 35).
    RecordingCanvas top;
    DrawTrackTimes(top, layout, NightWithStartHa(-30, 2, 85));
    ASSERT_FALSE(top.Texts().empty());
    for (const CanvasOp& text : top.Texts()) EXPECT_EQ(text.From.Y, 32 + 3 + 1 + 1);

    // Labels at the plot's edges stay inside the plot rectangle (50 to 850): 02:00 at -199.0
    // (column 52) and 04:00 at 199.5 (column 849) would stick out by 1 and 2 pixels.
    for (const double rawHaAtStart : {148.97, 157.39}) {
        RecordingCanvas edge;
        DrawTrackTimes(edge, layout, NightWithStartHa(rawHaAtStart, 4, 30));
        std::vector<int> lefts;
        for (const CanvasOp& text : edge.Texts()) lefts.push_back(text.From.X);
        EXPECT_EQ(*std::min_element(lefts.begin(), lefts.end()), rawHaAtStart < 150 ? 51 : 66);
        EXPECT_EQ(*std::max_element(lefts.begin(), lefts.end()), rawHaAtStart < 150 ? 829 : 844);
    }

    // A night of no length (as when none was found), or of more than a day: no times at all.
    for (const double hoursLong : {0.0, -2.0, 25.0}) {
        SCOPED_TRACE(hoursLong);
        RecordingCanvas canvas;
        DrawTrackTimes(canvas, layout, NightWithStartHa(-30, hoursLong, 30));
        EXPECT_TRUE(canvas.Lines().empty());
        EXPECT_TRUE(canvas.Texts().empty());
    }
}

}  // namespace
}  // namespace drawing
