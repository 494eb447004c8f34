// Degree trigonometry, polar/Cartesian conversions and the ecliptic-to-equator rotation.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "astro/matlib.h"
#include "astro/sphlib.h"

namespace {

using astro::Atan2Deg;
using astro::CartesianToPolar;
using astro::PolarToCartesian;

// The result lies in (-180, 180], and the sign of a zero does not matter. This differs from
// std::atan2, which gives -pi for y = -0 and negative x, so the two cannot be swapped freely.
TEST(Atan2Deg, QuadrantsAxesAndSignedZeros) {
    struct Row {
        const char* name;
        double y, x, expected;
    };
    // In the last row the true angle exceeds -180 by about 6e-299 degree, which a double cannot
    // hold. It rounds to -180, outside the range, and has to come out as +180.
    const Row rows[] = {
        {"origin", 0.0, 0.0, 0.0},
        {"origin, negative zeros", -0.0, -0.0, 0.0},
        {"negative x axis", 0.0, -1.0, 180.0},
        {"negative x axis, y = -0", -0.0, -1.0, 180.0},
        {"positive x axis, y = -0", -0.0, 1.0, 0.0},
        {"positive y axis", 1.0, 0.0, 90.0},
        {"positive y axis, x = -0", 1.0, -0.0, 90.0},
        {"negative y axis", -1.0, 0.0, -90.0},
        {"diagonal, equal legs (second branch)", 1.0, 1.0, 45.0},
        {"third quadrant", -1.0, -1.0, -135.0},
        {"second quadrant", 1.0, -1.0, 135.0},
        {"fourth quadrant", -1.0, 1.0, -45.0},
        {"30 degrees (first branch)", 1.0, std::sqrt(3.0), 30.0},
        {"60 degrees (second branch)", std::sqrt(3.0), 1.0, 60.0},
        {"-150 degrees", -1.0, -std::sqrt(3.0), -150.0},
        {"just below the negative x axis rounds to +180", -1e-300, -1.0, 180.0},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        const double got = Atan2Deg(r.y, r.x);
        EXPECT_NEAR(got, r.expected, 1e-12) << "Atan2Deg(" << r.y << ", " << r.x << ")";
        EXPECT_GT(got, -180.0);
        EXPECT_LE(got, 180.0);
    }
}

// The angles are theta, the elevation from the xy plane, and phi, counted from the x axis in [0,
// 360] with 360 itself possible. For y = -1e-20 the angle is about -5.7e-19 degree, and adding 360
// rounds to 360 because doubles there are some 5.7e-14 apart. Callers must not rely on phi < 360.
// On the poles and at the origin, where phi is undefined, it is 0.
TEST(CartesianToPolar, NamedPoints) {
    struct Row {
        const char* name;
        double x, y, z, r, theta, phi;
    };
    const Row rows[] = {
        {"origin", 0, 0, 0, 0, 0, 0},
        {"south pole", 0, 0, -2, 2, -90, 0},
        {"north pole", 0, 0, 3, 3, 90, 0},
        {"negative x axis", -1, 0, 0, 1, 0, 180},
        {"negative y axis gives 270", 0, -1, 0, 1, 0, 270},
        {"tiny negative y rounds up to 360", 1, -1e-20, 0, 1, 0, 360},
        {"octant point", 1, 1, std::sqrt(2.0), 2, 45, 45},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        double rr, theta, phi;
        CartesianToPolar(r.x, r.y, r.z, rr, theta, phi);
        EXPECT_NEAR(rr, r.r, 1e-14);
        EXPECT_NEAR(theta, r.theta, 1e-12);
        EXPECT_NEAR(phi, r.phi, 1e-12);
    }
}

TEST(PolarToCartesian, PoleIsNotExactBecauseOfTheDegreeFactor) {
    double x, y, z;
    PolarToCartesian(1.0, 90.0, 30.0, x, y, z);
    // Exact equality holds for z because the sine is flat at 90 degrees: an angle error near 1e-16
    // changes it by its square, which vanishes in rounding. The cosine passes the same error on
    // linearly, so x and y keep a tiny residue.
    EXPECT_EQ(z, 1.0);
    EXPECT_NE(x, 0.0);  // 90 * DegreeFactor is not exactly pi/2
    EXPECT_LT(std::fabs(x), 1e-15);
    EXPECT_LT(std::fabs(y), 1e-15);
}

TEST(PolarToCartesian, RoundTripThroughCartesianToPolar) {
    for (double r : {0.5, 1.0, 2.7}) {
        // The steps run from -89.5 to 79.25 and so miss both poles, where phi could not be
        // recovered.
        for (double theta = -89.5; theta < 90.0; theta += 11.25) {
            for (double phi = 0.0; phi < 360.0; phi += 17.5) {
                double x, y, z, r2, theta2, phi2;
                PolarToCartesian(r, theta, phi, x, y, z);
                CartesianToPolar(x, y, z, r2, theta2, phi2);
                SCOPED_TRACE(testing::Message()
                             << "r=" << r << " theta=" << theta << " phi=" << phi);
                EXPECT_NEAR(r2, r, 1e-14);
                EXPECT_NEAR(theta2, theta, 1e-11);
                // No wrapping is needed even at phi = 0: sin(0) makes y exactly zero, so phi2 is 0
                // and does not round up to 360.
                EXPECT_NEAR(phi2, phi, 1e-11);
            }
        }
    }
}

TEST(EclipticToEquatorial, RotatesAboutTheEquinoxByTheObliquityOfDate) {
    // At T = 0 the obliquity is 23.43929111 degrees exactly: ecliptic longitude 90 goes north.
    double x = 0.0, y = 1.0, z = 0.0;
    // The vector is rotated in place about the x axis, so x, y and z are both input and output.
    // The unit y vector becomes (0, cos eps, sin eps).
    astro::EclipticToEquatorial(0.0, x, y, z);
    EXPECT_EQ(x, 0.0);
    EXPECT_NEAR(y, std::cos(23.43929111 * astro::DegreeFactor), 1e-15);
    EXPECT_NEAR(z, std::sin(23.43929111 * astro::DegreeFactor), 1e-15);

    // The ecliptic pole goes to declination 90 - eps at right ascension 270; at T = -1 the
    // obliquity is larger by (46.815 - 0.00059 - 0.001813) arcseconds.
    x = 0.0, y = 0.0, z = 1.0;
    astro::EclipticToEquatorial(-1.0, x, y, z);
    double r, dec, ra;
    CartesianToPolar(x, y, z, r, dec, ra);
    // The obliquity falls by the polynomial 46.815 T + 0.00059 T^2 - 0.001813 T^3 arcseconds. At T
    // = -1 the odd terms change sign and the square does not, giving 46.812597 arcseconds more, or
    // eps of about 23.4522946 degrees.
    const double eps = 23.43929111 + (46.815 - 0.00059 - 0.001813) / 3600.0;
    EXPECT_NEAR(dec, 90.0 - eps, 1e-10);
    EXPECT_NEAR(ra, 270.0, 1e-10);

    // x is untouched and the length is kept.
    x = 0.3, y = -0.4, z = 0.5;
    astro::EclipticToEquatorial(1.7, x, y, z);
    EXPECT_EQ(x, 0.3);
    // The squares 0.09 + 0.16 + 0.25 add up to 0.5. Computing z from an already overwritten y
    // would change this length.
    EXPECT_NEAR(x * x + y * y + z * z, 0.5, 1e-15);
}

}  // namespace
