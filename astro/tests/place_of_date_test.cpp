// The place of date of a J2000 target: against independent values from astropy
// (place_of_date_reference_table.cpp), and what must hold for any input.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <limits>
#include <string>
#include <tuple>

#include "astro/matlib.h"
#include "astro/horizon.h"
#include "astro/place_of_date.h"
#include "place_of_date_reference_table.h"

namespace {

using astro::J2000ToPlaceOfDate;
using astro::PlaceOfDate;

// Angle in arcseconds between two directions given in degrees (haversine: exact near 0).
double ArcsecondsBetween(double ra1, double dec1, double ra2, double dec2)
{
    const double d2r = 3.14159265358979323846 / 180.0;
    const double sd = std::sin((dec2 - dec1) * d2r / 2), sr = std::sin((ra2 - ra1) * d2r / 2);
    const double h = sd * sd + std::cos(dec1 * d2r) * std::cos(dec2 * d2r) * sr * sr;
    return 2 * std::asin(std::sqrt(h)) / d2r * 3600.0;
}

// astropy uses the IAU 2006/2000A model, the planner IAU 2000B (a few milliarcseconds apart);
// what is left is rounding of the printed table. A
// transposed matrix (the rotation backwards) is off by the whole precession, minutes of arc
// already near 2000; a dropped nutation by up to 17"; a date in centuries or years instead of
// days by far more.
constexpr double ToleranceArcsec = 0.5;

TEST(PlaceOfDate, AgreesWithAstropy)
{
    double worst = 0;
    for (const auto& ref : astro_test::PlaceOfDateReferences) {
        const PlaceOfDate p = J2000ToPlaceOfDate(ref.raJ2000, ref.decJ2000, ref.jd);
        const double error = ArcsecondsBetween(p.ra, p.dec, ref.ra, ref.dec);
        worst = std::fmax(worst, error);
        EXPECT_LE(error, ToleranceArcsec)
            << ref.name << " at JD " << ref.jd << ": expected " << ref.ra << ", " << ref.dec
            << ", got " << p.ra << ", " << p.dec;
        EXPECT_GE(p.ra, 0.0) << ref.name;
        EXPECT_LT(p.ra, 360.0) << ref.name;
    }
    RecordProperty("worst_arcsec", std::to_string(worst));
}

// The planner's frame (IAU 2000B) against the IAU 2006/2000A one it stands in for, over the
// calendar's years and the whole sky: the places within 0.5" (found: a few milliarcseconds).
// Nutation left out altogether would be 17" off, a precession of the wrong date far more.
TEST(PlaceOfDate, Iau2000bFrameAgreesWithIau2006)
{
    const double first = 2378496.6966, last = 2488069.1966;  // 1801-01-01 to 2099-12-31
    constexpr int Dates = 400;
    double worst = 0;
    for (int i = 0; i <= Dates; ++i) {
        const double jd = first + (last - first) * i / Dates;
        const astro::FrameOfDate fast = astro::FrameOfDateAt(jd);
        const astro::FrameOfDate reference = astro::FrameOfDateIau2006At(jd);
        for (int k = 0; k < 12; ++k) {
            const double ra = std::fmod(37.0 * k + 11.3 * i, 360.0);
            const double dec = -88.0 + 176.0 * k / 11;
            const PlaceOfDate p = J2000ToPlaceOfDate(ra, dec, fast);
            const PlaceOfDate q = J2000ToPlaceOfDate(ra, dec, reference);
            worst = std::fmax(worst, ArcsecondsBetween(p.ra, p.dec, q.ra, q.dec));
        }
    }
    EXPECT_LE(worst, ToleranceArcsec);
    EXPECT_GT(worst, 0.0);  // two models, not one matrix twice
    RecordProperty("worst_arcsec", std::to_string(worst));
    std::printf("worst IAU 2000B against 2006/2000A: %.4f\"\n", worst);
}

// The results stay in range for the edges of the sky, the cached matrix gives the same result
// as a fresh one, and a non-finite input gives NaN rather than a place.
TEST(PlaceOfDate, RangesCacheAndBadInput)
{
    const double jd2026 = 2461391.1966, jd1801 = 2378496.6966;
    struct Case {
        const char* name;
        double ra, dec;
    } cases[] = {
        {"south pole", 0, -90},      {"north pole", 123, 90},   {"ra just below 360", 359.9999999999, 10},
        {"ra negative", -10, 0},     {"ra beyond a turn", 725, 5}, {"pole-near", 0, -88.9833333},
    };
    for (const Case& c : cases) {
        for (double jd : {jd1801, jd2026}) {
            const PlaceOfDate p = J2000ToPlaceOfDate(c.ra, c.dec, jd);
            EXPECT_TRUE(p.ra >= 0 && p.ra < 360) << c.name << " ra " << p.ra;
            EXPECT_TRUE(p.dec >= -90 && p.dec <= 90) << c.name << " dec " << p.dec;
        }
    }
    // The same direction whatever the turn the right ascension is given in.
    const PlaceOfDate a = J2000ToPlaceOfDate(5, 5, jd2026), b = J2000ToPlaceOfDate(725, 5, jd2026);
    EXPECT_LT(ArcsecondsBetween(a.ra, a.dec, b.ra, b.dec), 1e-6);

    // A date asked again after another gives the same bits as the first time.
    const PlaceOfDate first = J2000ToPlaceOfDate(83.8, -5.4, jd2026);
    J2000ToPlaceOfDate(83.8, -5.4, jd1801);
    const PlaceOfDate again = J2000ToPlaceOfDate(83.8, -5.4, jd2026);
    EXPECT_EQ(first.ra, again.ra);
    EXPECT_EQ(first.dec, again.dec);
    // A frame computed once for the night gives the same bits too.
    const PlaceOfDate shared =
        J2000ToPlaceOfDate(83.8, -5.4, astro::FrameOfDateAt(jd2026));
    EXPECT_EQ(first.ra, shared.ra);
    EXPECT_EQ(first.dec, shared.dec);

    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    for (const auto& [ra, dec, jd] : {std::tuple{nan, 0.0, jd2026}, std::tuple{0.0, inf, jd2026},
                                      std::tuple{0.0, 0.0, nan}}) {
        const PlaceOfDate p = J2000ToPlaceOfDate(ra, dec, jd);
        EXPECT_TRUE(std::isnan(p.ra) && std::isnan(p.dec));
    }
}

}  // namespace
