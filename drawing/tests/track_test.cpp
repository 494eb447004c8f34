#include "drawing/track.h"

#include <gtest/gtest.h>

#include <cmath>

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
        SCOPED_TRACE(testing::Message() << c.name << ": start " << c.rawHaAtStart << ", " << c.hours << " h");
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

}  // namespace
}  // namespace drawing
