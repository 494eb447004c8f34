/*
 * Checks the data behind a chart of one night: the Sun and Moon over the span from sunset to
 * sunrise, the altitudes that go with the airmass marks, and a target's altitude curve split by
 * which position reaches it. Dates go through TonightJd and SkyOf to give a NightSky;
 * MakeChartTarget then combines that sky with a TargetNight and hand-made reach intervals. Span
 * and piece ends are compared exactly, since a cut must fall on the very Jd it was given and not
 * on a nearby sample.
 */
#include "mount/night_chart.h"

#include <gtest/gtest.h>

#include "astro/caltime.h"
#include "astro/horizon.h"
#include "astro/moon.h"
#include "text/messages.h"

namespace planning {
namespace {

constexpr double Longitude = astro::SiteLongitudeWest;
constexpr double Latitude = astro::SiteLatitude;

double TonightJd(int year, int month, int day)
{
    // The result is local mean midnight at the end of the given evening: 0h UT of the next day,
    // moved later by the west longitude as a fraction of a turn. A site 90 degrees west would add
    // 0.25 day, giving 6h UT.
    RecordingMessageBoxes messages;
    return astro::JulianDate(year, month, day + 1 + Longitude / 360, messages);
}

NightSky SkyOf(int year, int month, int day)
{
    const double tonightJd = TonightJd(year, month, day);
    return ComputeNightSky(tonightJd, FindNauticalNight(tonightJd, Longitude, Latitude),
                           Longitude, Latitude);
}

TEST(NightChart, SkySpansSunsetToSunriseWithTheMoon)
{
    // 2010-05-15: the Moon (a young crescent) sets in the evening; 2010-05-27: nearly full, it
    // rises at dusk and is up until dawn.
    const NightSky crescent = SkyOf(2010, 5, 15);
    EXPECT_EQ(crescent.Sun.SpanStartJd, *crescent.Sun.Crossings[0].Evening);
    EXPECT_EQ(crescent.Sun.SpanEndJd, *crescent.Sun.Crossings[0].Morning);
    // Stops the test before front() and back() could be called on an empty list, and asks for
    // separate samples at the two ends of the span.
    ASSERT_GE(crescent.Moon.size(), 2u);
    EXPECT_EQ(crescent.Moon.front().Jd, crescent.Sun.SpanStartJd);
    EXPECT_EQ(crescent.Moon.back().Jd, crescent.Sun.SpanEndJd);
    for (std::size_t i = 1; i < crescent.Moon.size(); ++i)
        EXPECT_LE(crescent.Moon[i].Jd - crescent.Moon[i - 1].Jd, ChartSampleStep * (1 + 1e-9));
    EXPECT_LT(crescent.MoonIlluminated, 0.2);
    // The Moon is already up at sunset, so its setting is the one event inside the span and the
    // rise stays empty. The set time must exist before it is dereferenced below.
    ASSERT_TRUE(crescent.MoonSetJd.has_value());
    EXPECT_FALSE(crescent.MoonRiseJd.has_value());
    EXPECT_GT(*crescent.MoonSetJd, crescent.Sun.SpanStartJd);
    EXPECT_LT(*crescent.MoonSetJd, crescent.TonightJd);
    EXPECT_LT(crescent.MoonAltitudeAtMidnight, 0);

    const NightSky full = SkyOf(2010, 5, 27);
    EXPECT_GT(full.MoonIlluminated, 0.95);
    EXPECT_GT(full.MoonAltitudeAtMidnight, 0);
}

TEST(NightChart, AirmassMarksInvertTheAirmass)
{
    // The zenith's airmass is 0.9997, so 1.0 is reached at 88.6 degrees; anything below the
    // zenith's is marked at the zenith.
    EXPECT_EQ(AltitudeOfAirmass(0.99), 90);
    EXPECT_NEAR(AltitudeOfAirmass(1.0), 88.6, 0.05);
    for (double airmass : ChartAirmassMarks) {
        SCOPED_TRACE(airmass);
        const double altitude = AltitudeOfAirmass(airmass);
        // A round trip through Airmass, which has no value at or below the horizon, so each mark
        // must map to an altitude above 0.
        EXPECT_NEAR(*Airmass(altitude), airmass, 1e-9);
    }
    EXPECT_NEAR(AltitudeOfAirmass(2.0), 30.0, 0.1);  // sec z: 30 degrees, the curve adds little
}

TEST(NightChart, TargetCurveIsCutAtTheReachIntervalsEnds)
{
    const NightSky sky = SkyOf(2010, 5, 15);
    TargetNight night;
    // Right ascension in degrees: 17h 45m is 17.75 hours, times 15 gives 266.25.
    night.TargetRa = 15 * (17 + 45 / 60.0);
    night.TargetDec = -29;
    night.NightStartJd = sky.Night.NightStartJd;
    night.NightEndJd = sky.Night.NightEndJd;
    night.SiteLongitudeWest = Longitude;

    // Main from an hour into the night for three hours; reverse from two hours in to the
    // night's end, overlapping main.
    const double a = night.NightStartJd + 1 / 24.0, b = a + 3 / 24.0;
    // In hours from the night's start, a is 1, c is 2 and b is 4, so both positions reach the
    // target from 2 to 4.
    const double c = night.NightStartJd + 2 / 24.0, d = night.NightEndJd;
    Observability reach;
    // Just the times of these ends matter: the altitudes on the curve are checked against
    // TargetAltitude below, not against the zeros given here.
    reach.Main.Intervals = {{{a, 0, {}}, {b, 0, {}}}};
    reach.Reverse.Intervals = {{{c, 0, {}}, {d, 0, {}}}};
    const ChartTarget target = MakeChartTarget(sky, night, reach);

    struct Piece {
        Reach region;
        double start, end;
    };
    // Main wins the overlap, so the reverse-only piece starts at b and not at c. Neighbouring
    // pieces share their boundary Jd, which leaves no gap in the curve. The list relies on a night
    // longer than four hours, so that b comes before d.
    const Piece expected[] = {{Reach::Neither, sky.Sun.SpanStartJd, a},
                              {Reach::Main, a, b},
                              {Reach::ReverseOnly, b, d},
                              {Reach::Neither, d, sky.Sun.SpanEndJd}};
    ASSERT_EQ(target.Pieces.size(), std::size(expected));
    for (std::size_t i = 0; i < std::size(expected); ++i) {
        SCOPED_TRACE(i);
        const CurvePiece& piece = target.Pieces[i];
        EXPECT_EQ(piece.Region, expected[i].region);
        EXPECT_EQ(piece.Points.front().Jd, expected[i].start);
        EXPECT_EQ(piece.Points.back().Jd, expected[i].end);
        for (std::size_t k = 1; k < piece.Points.size(); ++k) {
            EXPECT_GT(piece.Points[k].Jd, piece.Points[k - 1].Jd);
            // Doubles near a Julian date of 2.4 million are about 5e-10 day apart, so a difference
            // of two can exceed the step by rounding; the factor leaves room for that.
            EXPECT_LE(piece.Points[k].Jd - piece.Points[k - 1].Jd, ChartSampleStep * 1.000001);
        }
        for (const AltitudePoint& p : piece.Points)
            EXPECT_EQ(p.Altitude, TargetAltitude(night, p.Jd, Latitude));
    }
    EXPECT_EQ(ReachAt(target.Main, target.Reverse, (a + c) / 2), Reach::Main);
    EXPECT_EQ(ReachAt(target.Main, target.Reverse, (b + d) / 2), Reach::ReverseOnly);
    EXPECT_EQ(ReachAt(target.Main, target.Reverse, sky.Sun.SpanStartJd), Reach::Neither);

    // With observing limits, a reached stretch is cut again where it turns usable or not; an
    // unreached stretch stays one piece whatever the limits say of it.
    const double u0 = (a + c) / 2, u1 = (b + d) / 2;
    // The first span lies wholly inside the unreached stretch before a, so it would add cuts there
    // if limits applied to it. The second starts within main and ends within reverse-only, one cut
    // in each.
    const std::vector<JdSpan> usable = {{sky.Sun.SpanStartJd + 0.01, a - 0.01}, {u0, u1}};
    const ChartTarget limited = MakeChartTarget(sky, night, reach, usable);
    struct LimitedPiece {
        Reach region;
        bool usable;
        double start, end;
    };
    // The two cuts at u0 and u1 turn four pieces into six. The cut at b stays although both sides
    // are usable, because the region changes there. Unreached pieces report usable as true, even
    // the last, which no usable span touches.
    const LimitedPiece cut[] = {{Reach::Neither, true, sky.Sun.SpanStartJd, a},
                                {Reach::Main, false, a, u0},
                                {Reach::Main, true, u0, b},
                                {Reach::ReverseOnly, true, b, u1},
                                {Reach::ReverseOnly, false, u1, d},
                                {Reach::Neither, true, d, sky.Sun.SpanEndJd}};
    ASSERT_EQ(limited.Pieces.size(), std::size(cut));
    for (std::size_t i = 0; i < std::size(cut); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(limited.Pieces[i].Region, cut[i].region);
        EXPECT_EQ(limited.Pieces[i].Usable, cut[i].usable);
        EXPECT_EQ(limited.Pieces[i].Points.front().Jd, cut[i].start);
        EXPECT_EQ(limited.Pieces[i].Points.back().Jd, cut[i].end);
    }
}

}  // namespace
}  // namespace planning
