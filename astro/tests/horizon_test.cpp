// The site's inverse trigonometry and its equatorial/horizontal transforms.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "astro/horizon.h"
#include "astro/matlib.h"

namespace {

using astro::ArcCosDeg;
using astro::EquatorialToHorizontal;
using astro::HorizontalToEquatorial;
using astro::SiteLatitude;

// Inputs a rounding step outside [-1, 1] must clamp to 0 or 180. std::acos returns NaN there, and
// EXPECT_NEAR fails on NaN, so losing the clamp shows up here.
TEST(ArcCosDeg, Branches) {
    const double eps = std::numeric_limits<double>::epsilon();
    struct Row {
        const char* name;
        double x, expected, tolerance;
    };
    // A tolerance of 0.0 demands the exact double. The small-argument rows can ask for that
    // because acos(x) is pi/2 - x to within x^3/6, far below rounding at 1e-7. For the largest
    // double under 1, 1 - eps/2, acos is about sqrt(eps), 1.49e-8 radian or 8.5e-7 degree, so that
    // row would catch a clamp that starts too early.
    const Row rows[] = {
        {"+1 exactly", 1.0, 0.0, 0.0},
        {"-1 exactly", -1.0, 180.0, 0.0},
        {"zero", 0.0, 90.0, 0.0},
        {"one half", 0.5, 60.0, 1e-12},
        {"minus one half", -0.5, 120.0, 1e-12},
        {"small-argument branch", 5e-8, 90.0 - 5e-8 / 0.0174532925199433, 0.0},
        {"small-argument branch, negative", -1e-7, 90.0 + 1e-7 / 0.0174532925199433, 0.0},
        {"just below 1", 1.0 - eps / 2, std::sqrt(eps) / astro::DegreeFactor, 1e-9},
        {"rounded beyond +1", 1.0 + 2 * eps, 0.0, 0.0},
        {"rounded beyond -1", -1.0 - 2 * eps, 180.0, 0.0},
    };
    for (const Row& r : rows) {
        const double got = ArcCosDeg(r.x);
        EXPECT_NEAR(got, r.expected, r.tolerance)
            << r.name << ": ArcCosDeg(" << r.x << ") expected " << r.expected << ", got " << got;
    }
}

TEST(ArcTanDeg, InDegreesWithinPlusMinus90) {
    EXPECT_NEAR(astro::ArcTanDeg(1.0), 45.0, 1e-12);
    EXPECT_NEAR(astro::ArcTanDeg(-std::sqrt(3.0)), -60.0, 1e-12);
    EXPECT_EQ(astro::ArcTanDeg(0.0), 0.0);
}

// Azimuth here counts from north through east, so a meridian transit gives 0 on the north side and
// 180 on the south side. On the upper meridian the altitude is 90 - |latitude - dec|. With the
// latitude near -29.26, dec -60 culminates at about 59.26 and dec 45 at about 15.74. Below the
// pole, dec -80 stands 10 degrees under the pole's altitude, at about 19.26.
TEST(EquatorialToHorizontal, NamedPositions) {
    struct Row {
        const char* name;
        double ha, dec, azimuth, altitude;
    };
    const Row rows[] = {
        {"meridian, south of the zenith", 0.0, -60.0, 180.0, 90.0 - std::fabs(SiteLatitude + 60.0)},
        {"meridian, north of the zenith", 0.0, 0.0, 0.0, 90.0 + SiteLatitude},
        {"meridian, north, far", 0.0, 45.0, 0.0, 90.0 - std::fabs(SiteLatitude - 45.0)},
        {"south celestial pole", 0.0, -90.0, 180.0, -SiteLatitude},
        {"south celestial pole, any hour angle", 123.0, -90.0, 180.0, -SiteLatitude},
        {"lower culmination below the pole", 180.0, -80.0, 180.0, -SiteLatitude - 10.0},
        // A denominator of exactly zero east of the meridian: 90 (east), not -90.
        {"denominator exactly zero", -60.0, -15.647639109445564, 90.0, 33.495483983188088},
    };
    for (const Row& r : rows) {
        double az, alt;
        EquatorialToHorizontal(SiteLatitude, r.ha, r.dec, az, alt);
        SCOPED_TRACE(testing::Message() << r.name << ": ha " << r.ha << " dec " << r.dec);
        // The difference is not wrapped by 360, so the rows also fix which equivalent value is
        // returned: -180 in place of 180 would fail.
        EXPECT_NEAR(az, r.azimuth, 1e-9);
        EXPECT_NEAR(alt, r.altitude, 1e-9);
    }
}

TEST(EquatorialToHorizontal, ZenithAndSymmetryAboutTheMeridian) {
    double az, alt;
    EquatorialToHorizontal(SiteLatitude, 0.0, SiteLatitude, az, alt);
    // The tolerance is wider than elsewhere because an altitude recovered from its sine is
    // ill-conditioned at the zenith: one rounding step below 1 already moves it by about 8.5e-7
    // degree. Azimuth has no meaning there, so it must merely not be NaN.
    EXPECT_NEAR(alt, 90.0, 1e-6);
    EXPECT_FALSE(std::isnan(az));

    // Equator at hour angles +-60: same altitude, mirrored azimuths; the western point lies north
    // of west at this southern site and so comes out negative.
    double azWest, altWest, azEast, altEast;
    EquatorialToHorizontal(SiteLatitude, 60.0, 0.0, azWest, altWest);
    EquatorialToHorizontal(SiteLatitude, -60.0, 0.0, azEast, altEast);
    EXPECT_NEAR(altWest, altEast, 1e-12);
    EXPECT_NEAR(azWest, -azEast, 1e-12);
    // West is -90 in this count. At latitude -29.26 the north component is 0.5 * 0.489 = 0.244 and
    // the west component 0.866, which puts the azimuth near -74.2, between west and north.
    EXPECT_LT(azWest, 0.0);
    EXPECT_GT(azWest, -90.0);
}

// The input azimuth counts from south through west here, half a turn away from what
// EquatorialToHorizontal returns. The south horizon point lies below the celestial pole, hence
// hour angle 180. At altitude 80 the point is above the pole and 10 degrees south of the zenith,
// hence hour angle 0.
TEST(HorizontalToEquatorial, HorizonAndMeridian) {
    struct Row {
        const char* name;
        double azimuth, altitude, ha, dec;
    };
    const Row rows[] = {
        {"south on the horizon", 0.0, 0.0, 180.0, -90.0 - SiteLatitude},
        {"north on the horizon", 180.0, 0.0, 0.0, 90.0 + SiteLatitude},
        {"west on the horizon", 90.0, 0.0, 90.0, 0.0},
        {"east on the horizon", 270.0, 0.0, 270.0, 0.0},
        {"south at altitude 80", 0.0, 80.0, 0.0, SiteLatitude - 10.0},
        // The south celestial pole approached from the east, where the denominator is exactly
        // zero: 90, not -90.
        {"denominator exactly zero", -1e-9, 29.257680000000011, 90.0, -90.0},
    };
    for (const Row& r : rows) {
        double ha, dec;
        HorizontalToEquatorial(SiteLatitude, r.azimuth, r.altitude, ha, dec);
        SCOPED_TRACE(testing::Message() << r.name << ": azimuth " << r.azimuth << " altitude "
                                        << r.altitude);
        EXPECT_NEAR(ha, r.ha, 1e-9);
        EXPECT_NEAR(dec, r.dec, 1e-9);
        // The hour angle lies in (-90, 270], so east comes back as 270 and not as -90. Code that
        // expects a range symmetric about the meridian has to wrap it first.
        EXPECT_GT(ha, -90.0);
        EXPECT_LE(ha, 270.0);
    }
}

TEST(HorizontalTransforms, RoundTrips) {
    // Horizontal (south-based) -> equatorial -> horizontal gives the altitude back and the
    // azimuth turned by 180 degrees into the north-based count; and the other way round.
    for (double A = 0.0; A < 360.0; A += 13.0) {
        // Stopping at 85 degrees keeps clear of the zenith and nadir, where the azimuth is
        // undefined and could not be recovered.
        for (double h = -85.0; h <= 85.0; h += 8.5) {
            double ha, dec, az, alt;
            HorizontalToEquatorial(SiteLatitude, A, h, ha, dec);
            EquatorialToHorizontal(SiteLatitude, ha, dec, az, alt);
            SCOPED_TRACE(testing::Message() << "azimuth " << A << " altitude " << h);
            EXPECT_NEAR(alt, h, 1e-9);
            // std::remainder brings the difference into [-180, 180], so values a whole turn apart
            // agree. For A = 351 the target is 531 while the azimuth may come back as 171; the
            // difference of -360 reduces to 0.
            EXPECT_NEAR(std::remainder(az - (A + 180.0), 360.0), 0.0, 1e-9);
        }
    }
    // Hour angles run over one and a half turns, so inputs outside the returned range are covered
    // too: 347 may come back as -13.
    for (double ha = -180.0; ha < 360.0; ha += 17.0) {
        for (double dec = -85.0; dec <= 85.0; dec += 8.5) {
            double az, alt, ha2, dec2;
            EquatorialToHorizontal(SiteLatitude, ha, dec, az, alt);
            // Adding 180 turns the north-based azimuth into the south-based one this function
            // takes. Without it the direction would be mirrored to the opposite side of the sky.
            HorizontalToEquatorial(SiteLatitude, az + 180.0, alt, ha2, dec2);
            SCOPED_TRACE(testing::Message() << "ha " << ha << " dec " << dec);
            EXPECT_NEAR(dec2, dec, 1e-9);
            EXPECT_NEAR(std::remainder(ha2 - ha, 360.0), 0.0, 1e-9);
        }
    }
}

}  // namespace
