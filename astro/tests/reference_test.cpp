// The library against independent values from the ERFA library (reference_table.cpp): the
// Sun's apparent place of date and Greenwich mean sidereal time. Both sides use the Julian date
// unchanged as TT and UT1 (no time-scale correction).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "astro/caltime.h"
#include "astro/matlib.h"
#include "astro/sunlib.h"
#include "reference_table.h"

namespace {

// Worst differences measured over the table, 1801 to 2099: 2.52" in right ascension (on the sky,
// i.e. times the cosine of the declination) and 0.51" in declination, as expected of a theory
// with coefficients to 0.01" and a five-term nutation. The tolerances sit a little above; an
// error in any sizeable term or in the frames shows as several arcseconds or more.
constexpr double SunRaToleranceArcsec = 3.0;
constexpr double SunDecToleranceArcsec = 1.0;
// The sidereal-time polynomial is the IAU 1982 model itself: measured worst 1e-5 s, rounding.
constexpr double SiderealToleranceSeconds = 1e-4;

TEST(ReferenceValues, ApparentSunAgreesWithErfa) {
    double worstRa = 0.0, worstDec = 0.0;
    for (const auto& ref : astro_test::ReferenceInstants) {
        const double T = (ref.jd - 2451545.0) / 36525.0;
        double ra, dec, distance;
        astro::ApparentSun(T, ra, dec, distance);
        // Right ascension difference on the sky, arcseconds.
        const double dRa = std::remainder(ra - ref.ra, 360.0) * 3600.0 * astro::CosDeg(ref.dec);
        const double dDec = (dec - ref.dec) * 3600.0;
        worstRa = std::max(worstRa, std::fabs(dRa));
        worstDec = std::max(worstDec, std::fabs(dDec));
        SCOPED_TRACE(testing::Message() << ref.year << "-" << ref.month << "-" << ref.day << " "
                                        << ref.hour << "h (JD " << ref.jd << ")");
        EXPECT_LT(std::fabs(dRa), SunRaToleranceArcsec)
            << "RA expected " << ref.ra << ", got " << ra << " (" << dRa << "\")";
        EXPECT_LT(std::fabs(dDec), SunDecToleranceArcsec)
            << "Dec expected " << ref.dec << ", got " << dec << " (" << dDec << "\")";
        EXPECT_GT(distance, 0.98);
        EXPECT_LT(distance, 1.02);
    }
    RecordProperty("worst_ra_arcsec", std::to_string(worstRa));
    RecordProperty("worst_dec_arcsec", std::to_string(worstDec));
}

TEST(ReferenceValues, SiderealTimeAgreesWithErfa) {
    double worst = 0.0;
    for (const auto& ref : astro_test::ReferenceInstants) {
        const double got = astro::LocalSiderealTime(ref.jd - 2400000.5, 0.0);
        const double diffSeconds = std::remainder(got - ref.gmst, 24.0) * 3600.0;
        worst = std::max(worst, std::fabs(diffSeconds));
        EXPECT_LT(std::fabs(diffSeconds), SiderealToleranceSeconds)
            << ref.year << "-" << ref.month << "-" << ref.day << " " << ref.hour << "h: expected "
            << ref.gmst << " h, got " << got << " h";
    }
    RecordProperty("worst_gmst_seconds", std::to_string(worst));
}

}  // namespace
