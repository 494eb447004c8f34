/*
 * Checks the plot geometry: a window width becomes a paint box and plot rectangle, degrees are
 * mapped to pixels and back, and a cursor position becomes readout texts. Most tests take a
 * finished layout from LayoutFor; those on rounding and axis scales set up a PlotLayout by hand to
 * reach chosen numbers. Expected values are literal pixels and strings, so a changed margin,
 * aspect or rounding rule shows up here. The altitude circles are checked by converting their
 * points back to horizontal coordinates.
 */
#include "drawing/layout.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "astro/horizon.h"

namespace drawing {
namespace {

// Sets the margins before computing the sizes, and returns the layout by value, so a test may
// alter its copy without touching another's.
PlotLayout LayoutFor(int outerWidth) {
    PlotLayout layout;
    layout.SetMargins();
    ComputeLayout(layout, outerWidth);
    return layout;
}

// Halves go to the even integer on both sides of zero: 2.5 gives 2, where rounding away from zero
// would give 3. The values just beside 2.5 show that only exact ties are treated this way.
TEST(Nearest, SendsHalvesToTheEvenNeighbour) {
    const std::vector<std::pair<double, int>> cases = {
        {0.5, 0}, {1.5, 2}, {2.5, 2}, {-0.5, 0}, {-1.5, -2}, {2.4999, 2}, {2.5001, 3}, {-7.6, -8}};
    for (const auto& [x, expected] : cases)
        EXPECT_EQ(Nearest(x), expected) << "Nearest(" << x << ")";
}

// At outer width 912 the paint box is 900 wide and the plot 800, leaving 50 columns on either
// side. The height follows from the axis spans: 800 * 180 / 400 = 360, plus 22 rows above and 50
// below gives 432.
TEST(ComputeLayout, PlacesBoxesAndScalesForAWindowWidth) {
    const PlotLayout layout = LayoutFor(912);
    EXPECT_EQ(layout.PaintBoxLeft, 2);
    EXPECT_EQ(layout.PaintBoxTop, 3);
    EXPECT_EQ(layout.PaintBoxWidth, 900);
    EXPECT_EQ(layout.PaintBoxHeight, 432);
    EXPECT_EQ(layout.PlotWidth, 800);
    EXPECT_EQ(layout.PlotHeight, 360);
    EXPECT_EQ(layout.BevelLeft, 1);
    EXPECT_EQ(layout.BevelTop, 2);
    EXPECT_EQ(layout.BevelWidth, 902);
    EXPECT_EQ(layout.BevelHeight, 434);
    EXPECT_EQ(layout.HaAxisLow, -200);
    EXPECT_EQ(layout.HaAxisSpan, 400);
    EXPECT_EQ(layout.DecAxisLow, -90);
    EXPECT_EQ(layout.DecAxisSpan, 180);

    EXPECT_EQ(layout.HaLabelLeft, 4);
    EXPECT_EQ(layout.HaLabelTop, 439);
    EXPECT_EQ(layout.DecLabelLeft, 4);
    EXPECT_EQ(layout.DecLabelTop, 454);
    EXPECT_EQ(layout.AzLabelLeft, 104);
    EXPECT_EQ(layout.AzLabelTop, 439);
    EXPECT_EQ(layout.AltLabelLeft, 104);
    EXPECT_EQ(layout.AltLabelTop, 454);

    // One degree is 2 pixels on both axes here. Rows grow downwards, so declination is taken off
    // the bottom edge: 90 degrees lies (90 + 90) * 2 = 360 rows above 382, at row 22.
    EXPECT_EQ(layout.HaToX(-200), 50);
    EXPECT_EQ(layout.HaToX(0), 450);
    EXPECT_EQ(layout.HaToX(200), 850);
    EXPECT_EQ(layout.DecToY(-90), 382);
    EXPECT_EQ(layout.DecToY(0), 202);
    EXPECT_EQ(layout.DecToY(90), 22);
    // The inverse mappings keep fractions and do not stop at the plot's edge: column 850.5 gives
    // (850.5 - 50) / 2 - 200 = 200.25 degrees, and row 383, one below the plot, gives -90.5.
    EXPECT_DOUBLE_EQ(layout.XToHa(450), 0);
    EXPECT_DOUBLE_EQ(layout.XToHa(50), -200);
    EXPECT_DOUBLE_EQ(layout.XToHa(850.5), 200.25);
    EXPECT_DOUBLE_EQ(layout.YToDec(202), 0);
    EXPECT_DOUBLE_EQ(layout.YToDec(22), 90);
    EXPECT_DOUBLE_EQ(layout.YToDec(383), -90.5);
}

TEST(ComputeLayout, KeepsTheAxisAspectWithHalvesToEven) {
    struct Case {
        int outerWidth;
        int plotWidth, plotHeight, paintBoxHeight;
    };
    // Plot width is the outer width less 112, and height is 0.45 of that. Widths 222 and 242 are
    // chosen to land on halves, one whose even neighbour is above and one whose even neighbour is
    // below.
    const std::vector<Case> cases = {
        {912, 800, 360, 432},
        {222, 110, 50, 122},  // 49.5 -> 50
        {242, 130, 58, 130},  // 58.5 -> 58
        {152, 40, 18, 90},  // narrower than the window allows: the layout works all the same
    };
    for (const Case& c : cases) {
        const PlotLayout layout = LayoutFor(c.outerWidth);
        SCOPED_TRACE("outer width " + std::to_string(c.outerWidth));
        EXPECT_EQ(layout.PlotWidth, c.plotWidth);
        EXPECT_EQ(layout.PlotHeight, c.plotHeight);
        EXPECT_EQ(layout.PaintBoxHeight, c.paintBoxHeight);
    }
}

TEST(PlotLayout, MappingTiesGoToTheEvenPixel) {
    PlotLayout layout;
    layout.SetMargins();
    // The box is sized by hand because ComputeLayout keeps the axis aspect and would not give a
    // plot 4 by 4. With so few pixels, round angles fall exactly halfway between two of them.
    layout.PaintBoxWidth = 104;   // plot width 4: 100 degrees of hour angle per pixel
    layout.PaintBoxHeight = 76;   // plot height 4: 45 degrees of declination per pixel
    layout.SetHaScale(-200, 200, 0);
    layout.SetDecScale(-90, 90, 0);
    const std::vector<std::pair<double, int>> columns = {
        {-150, 50}, {-50, 52}, {50, 52}, {150, 54}};  // products 0.5, 1.5, 2.5, 3.5
    for (const auto& [ha, x] : columns) EXPECT_EQ(layout.HaToX(ha), x) << "HaToX(" << ha << ")";
    // The same products counted up from the bottom row, 76 - 50 = 26: declination -22.5 gives 67.5
    // * 4 / 180 = 1.5, rounded to 2, hence row 24.
    const std::vector<std::pair<double, int>> rows = {
        {-67.5, 26}, {-22.5, 24}, {22.5, 24}, {67.5, 22}};
    for (const auto& [dec, y] : rows) EXPECT_EQ(layout.DecToY(dec), y) << "DecToY(" << dec << ")";
}

// The third argument is a fraction of the span added at each end: 1 turns 400 degrees into 400 + 2
// * 400 = 1200 starting at -200 - 400 = -600, and 0.5 adds 90 degrees at either end of the
// declination axis.
TEST(PlotLayout, ScaleMarginWidensBothEnds) {
    PlotLayout layout;
    layout.SetHaScale(-200, 200, 1);
    EXPECT_EQ(layout.HaAxisSpan, 1200);
    EXPECT_EQ(layout.HaAxisLow, -600);
    layout.SetDecScale(-90, 90, 0.5);
    EXPECT_EQ(layout.DecAxisSpan, 360);
    EXPECT_EQ(layout.DecAxisLow, -180);
}

TEST(ReadCursor, ReadsDegreesInsideThePlotRectangleOnly) {
    // Outer width 612: paint box 600 x 297, plot rectangle columns 50..550, rows 22..247.
    const PlotLayout layout = LayoutFor(612);
    // The cases below use literal pixels that are meaningful for this rectangle alone, so another
    // height ends the test at once.
    ASSERT_EQ(layout.PaintBoxHeight, 297);
    struct Case {
        const char* name;
        int x, y;
        bool inside;
        const char *ha, *dec, *azimuth, *altitude;
    };
    // Expected azimuth and altitude from sin h = sin(lat) sin(dec) + cos(lat) cos(dec) cos(ha)
    // and the north-based arctangent, evaluated independently.
    const std::vector<Case> cases = {
        {"west of the meridian", 375, 135, true, "HA [deg] =    59.6", "Dec [deg] =   -0.4",
         "A [deg] =  -74.4", "h [deg] =   26.4"},
        {"east, high north", 150, 60, true, "HA [deg] =  -120.4", "Dec [deg] =   59.6",
         "A [deg] =   34.8", "h [deg] =  -40.2"},
        {"left and bottom edges inside", 50, 247, true, "HA [deg] =  -200.4",
         "Dec [deg] =  -90.0", "A [deg] =  180.0", "h [deg] =   29.3"},
        {"last column, first row", 549, 23, true, "HA [deg] =   198.8", "Dec [deg] =   89.2",
         "A [deg] =    0.3", "h [deg] =  -30.0"},
        {"right edge outside", 550, 135, false, "HA [deg] =", "Dec [deg] =", "A [deg] = ",
         "h [deg] = "},
        {"top edge outside", 375, 22, false, "HA [deg] =", "Dec [deg] =", "A [deg] = ",
         "h [deg] = "},
        {"left of the plot", 49, 135, false, "HA [deg] =", "Dec [deg] =", "A [deg] = ",
         "h [deg] = "},
        {"below the plot", 375, 248, false, "HA [deg] =", "Dec [deg] =", "A [deg] = ",
         "h [deg] = "},
    };
    // A pixel is 0.8 degrees here. The expected hour angles lie half a pixel below the column's
    // own value: column 375 maps to 60.0 and reads 59.6, and the left edge reads -200.4.
    // Declination has no such shift: row 135 gives (247 - 135) * 0.8 - 90 = -0.4.
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " at (" + std::to_string(c.x) + ", " +
                     std::to_string(c.y) + ")");
        const CursorReadout r = ReadCursor(layout, c.x, c.y, astro::SiteLatitude);
        EXPECT_EQ(r.Inside, c.inside);
        // Outside the plot both coordinates become -999 and the texts keep their captions without
        // a number.
        EXPECT_EQ(r.CursorX, c.inside ? c.x : -999);
        EXPECT_EQ(r.CursorY, c.inside ? c.y : -999);
        EXPECT_EQ(r.HaText, c.ha);
        EXPECT_EQ(r.DecText, c.dec);
        EXPECT_EQ(r.AzimuthText, c.azimuth);
        EXPECT_EQ(r.AltitudeText, c.altitude);
    }
}

// The point (450, 202) is the centre of the intact plot at width 912, so setting one dimension to
// zero is what makes it count as outside.
TEST(ReadCursor, NeverInsideAnEmptyOrWrappedPlot) {
    PlotLayout zeroWidth = LayoutFor(912);
    zeroWidth.PlotWidth = 0;
    PlotLayout zeroHeight = LayoutFor(912);
    zeroHeight.PlotHeight = 0;
    EXPECT_FALSE(ReadCursor(zeroWidth, 450, 202, astro::SiteLatitude).Inside);
    EXPECT_FALSE(ReadCursor(zeroHeight, 450, 202, astro::SiteLatitude).Inside);

    // Windows narrower than the minimum: a zero or wrapped 16-bit plot size.
    for (int outerWidth : {0, 60, 100, 112}) {
        const PlotLayout layout = LayoutFor(outerWidth);
        for (int x = -20; x < 200; ++x)
            for (int y = -20; y < 200; ++y)
                ASSERT_FALSE(ReadCursor(layout, x, y, astro::SiteLatitude).Inside)
                    << "outer width " << outerWidth << " at (" << x << ", " << y << ")";
    }
}

// Nine is a minimum width: 70.73755 gets one blank in front, while -170.50000 has ten characters
// and is written in full. The W stays for a negative longitude.
TEST(SiteCaptions, RightAlignTheNumberInNineCharacters) {
    EXPECT_EQ(SiteLongitudeCaption(astro::SiteLongitudeWest), "Longitude [deg] = W  70.73755");
    EXPECT_EQ(SiteLatitudeCaption(astro::SiteLatitude), "Latitude [deg] =         -29.25768");
    EXPECT_EQ(SiteLongitudeCaption(-170.5), "Longitude [deg] = W -170.50000");
}

TEST(AltitudeCircles, FiveClosedCirclesStartingDueSouth) {
    struct Case {
        double latitude;
        RestrictionPoint southOnHorizon;
    };
    // The south point of the horizon: below the pole in the south, on the meridian in the north.
    const std::vector<Case> cases = {
        {astro::SiteLatitude, {180, -90 - astro::SiteLatitude}},
        {10, {0, -80}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("latitude " + std::to_string(c.latitude));
        const std::vector<AltitudeCircle> circles = ComputeAltitudeCircles(c.latitude);
        // Stops here on a wrong count, before circles[0] is read.
        ASSERT_EQ(circles.size(), 5u);
        EXPECT_NEAR(circles[0][0].Ha, c.southOnHorizon.Ha, 1e-9);
        EXPECT_NEAR(circles[0][0].Dec, c.southOnHorizon.Dec, 1e-9);
        for (std::size_t k = 0; k < circles.size(); ++k) {
            const AltitudeCircle& circle = circles[k];
            // Point 360 must repeat point 0 in the same numbers: ending at hour angle -180 after
            // starting at 180 would fail, though both name the same direction.
            EXPECT_NEAR(circle[360].Ha, circle[0].Ha, 1e-9) << "circle " << k;
            EXPECT_NEAR(circle[360].Dec, circle[0].Dec, 1e-9) << "circle " << k;
            // Back to the horizon: altitude 20 k, azimuth i from the south = i + 180 from north.
            for (std::size_t i = 0; i < circle.size(); i += 15) {
                double azimuth = 0, altitude = 0;
                astro::EquatorialToHorizontal(c.latitude, circle[i].Ha, circle[i].Dec, azimuth,
                                              altitude);
                EXPECT_NEAR(altitude, 20.0 * k, 1e-7) << "circle " << k << " point " << i;
                // The remainder brings the difference into -180 to 180, so an azimuth of 0 matches
                // an expected 360.
                EXPECT_NEAR(std::remainder(azimuth - (i + 180.0), 360), 0, 1e-7)
                    << "circle " << k << " point " << i << " azimuth " << azimuth;
            }
        }
    }
}

// The limit applies to the offset from the plot's edge, before the edge is added: 3e9 degrees
// would be about 6e9 pixels, more than a 32-bit int holds, and becomes 50 + 2^24. Not-a-number
// gives offset 0, the left edge.
TEST(PlotLayout, FarPointsClampToASafePixelRange) {
    // Restriction files may hold any finite number; the pixel is then merely off the canvas.
    const PlotLayout layout = LayoutFor(912);
    constexpr int Far = 1 << 24;
    const double inf = std::numeric_limits<double>::infinity();
    const std::vector<std::pair<double, int>> columns = {
        {3e9, 50 + Far}, {-3e9, 50 - Far}, {1e308, 50 + Far}, {-inf, 50 - Far},
        {std::nan(""), 50}};
    for (const auto& [ha, x] : columns) EXPECT_EQ(layout.HaToX(ha), x) << "HaToX(" << ha << ")";
    // The signs are reversed against the columns, because the clamped offset is subtracted from
    // the bottom row, 382.
    const std::vector<std::pair<double, int>> rows = {
        {-3e9, 382 + Far}, {3e9, 382 - Far}, {-1e308, 382 + Far}, {inf, 382 - Far}};
    for (const auto& [dec, y] : rows) EXPECT_EQ(layout.DecToY(dec), y) << "DecToY(" << dec << ")";
}

}  // namespace
}  // namespace drawing
