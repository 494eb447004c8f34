// The Moon seen from the site: against independent values from astropy (moon_reference_table.cpp),
// and the library's own consistency: the cheap altitude, the frame cache, the separation's frame
// and the rise/set search's edges.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "astro/horizon.h"
#include "astro/matlib.h"
#include "astro/moon.h"
#include "moon_reference_table.h"

namespace {

using astro::MoonAltitude;
using astro::MoonTopocentric;

// The planner needs positions to 0.05 degree, the illuminated fraction to 0.01 and rise and set
// to 2 minutes. Measured worst over the table: 1.3" in position (altitude, azimuth on the sky,
// both right ascension/declination pairs, separation), 0.00005 in the fraction, 0.2 s in rise
// and set; the two sides differ in how light time and aberration enter. The tolerances sit well
// inside the planner's needs and a little above what is reached, so that a dropped nutation
// (up to 17"), a mean sidereal time taken for the apparent one (up to 16"), or a search
// that stops short of its last halvings shows.
constexpr double PositionToleranceDeg = 5.0 / 3600.0;
constexpr double IlluminatedTolerance = 0.001;
constexpr double RiseSetToleranceMinutes = 5.0 / 60.0;
// astropy's distance is the light-time one, from the Earth now to the Moon 1.3 s ago in the
// barycentric frame: it takes in the Earth's orbital motion over the light time (30 km/s, up to
// about 40 km), where the library gives the geometric distance of the same instant. A wrong
// parallax (the site is 6380 km from the geocentre) or unit would be far larger.
constexpr double DistanceToleranceKm = 50.0;

constexpr double MinutesPerDay = 1440.0;
constexpr double SecondsPerDay = 86400.0;

// Angle in degrees between two directions given by right ascension and declination in degrees.
double AngularDistance(double ra1, double dec1, double ra2, double dec2) {
    const double c = astro::SinDeg(dec1) * astro::SinDeg(dec2) +
                     astro::CosDeg(dec1) * astro::CosDeg(dec2) * astro::CosDeg(ra1 - ra2);
    return astro::ArcCosDeg(c);
}

std::string Label(const astro_test::MoonReferenceInstant& ref) {
    return std::to_string(ref.year) + "-" + std::to_string(ref.month) + "-" +
           std::to_string(ref.day) + " " + std::to_string(ref.hour) + "h";
}

TEST(MoonReference, TopocentricPlaceAgreesWithAstropy) {
    double worstAlt = 0.0, worstAzOnSky = 0.0, worstOfDate = 0.0, worstJ2000 = 0.0, worstKm = 0.0;
    for (const auto& ref : astro_test::MoonReferenceInstants) {
        SCOPED_TRACE(Label(ref));
        const astro::MoonPlace p = MoonTopocentric(ref.jd);
        const double dAlt = std::fabs(p.altitude - ref.altitude);
        // Azimuth error as an angle on the sky (it means nothing at the zenith).
        const double dAz = std::fabs(std::remainder(p.azimuth - ref.azimuth, 360.0)) *
                           astro::CosDeg(ref.altitude);
        const double dOfDate =
            AngularDistance(p.raOfDate, p.decOfDate, ref.raOfDate, ref.decOfDate);
        const double dJ2000 = AngularDistance(p.raJ2000, p.decJ2000, ref.raJ2000, ref.decJ2000);
        const double dKm = std::fabs(p.distanceKm - ref.distanceKm);
        EXPECT_LT(dAlt, PositionToleranceDeg)
            << "altitude " << p.altitude << " vs " << ref.altitude;
        EXPECT_LT(dAz, PositionToleranceDeg) << "azimuth " << p.azimuth << " vs " << ref.azimuth;
        EXPECT_LT(dOfDate, PositionToleranceDeg)
            << "of date " << p.raOfDate << " " << p.decOfDate << " vs " << ref.raOfDate << " "
            << ref.decOfDate;
        EXPECT_LT(dJ2000, PositionToleranceDeg)
            << "J2000 " << p.raJ2000 << " " << p.decJ2000 << " vs " << ref.raJ2000 << " "
            << ref.decJ2000;
        EXPECT_LT(dKm, DistanceToleranceKm)
            << "distance " << p.distanceKm << " vs " << ref.distanceKm;
        // The cheap altitude is the same computation.
        EXPECT_NEAR(MoonAltitude(ref.jd), p.altitude, 1e-12);
        worstAlt = std::max(worstAlt, dAlt);
        worstAzOnSky = std::max(worstAzOnSky, dAz);
        worstOfDate = std::max(worstOfDate, dOfDate);
        worstJ2000 = std::max(worstJ2000, dJ2000);
        worstKm = std::max(worstKm, dKm);
    }
    RecordProperty("worst_altitude_arcsec", std::to_string(worstAlt * 3600.0));
    RecordProperty("worst_azimuth_on_sky_arcsec", std::to_string(worstAzOnSky * 3600.0));
    RecordProperty("worst_radec_of_date_arcsec", std::to_string(worstOfDate * 3600.0));
    RecordProperty("worst_radec_j2000_arcsec", std::to_string(worstJ2000 * 3600.0));
    RecordProperty("worst_distance_km", std::to_string(worstKm));
}

TEST(MoonReference, IlluminatedFractionAndSeparationAgreeWithAstropy) {
    double worstK = 0.0, worstSep = 0.0;
    for (const auto& ref : astro_test::MoonReferenceInstants) {
        SCOPED_TRACE(Label(ref));
        const double k = astro::MoonIlluminatedFraction(ref.jd);
        const double sep = astro::MoonSeparation(ref.jd, ref.targetRa, ref.targetDec);
        EXPECT_NEAR(k, ref.illuminated, IlluminatedTolerance);
        EXPECT_NEAR(sep, ref.separation, PositionToleranceDeg);
        EXPECT_GE(k, 0.0);
        EXPECT_LE(k, 1.0);
        worstK = std::max(worstK, std::fabs(k - ref.illuminated));
        worstSep = std::max(worstSep, std::fabs(sep - ref.separation));
    }
    RecordProperty("worst_illuminated_fraction", std::to_string(worstK));
    RecordProperty("worst_separation_arcsec", std::to_string(worstSep * 3600.0));
}

// The illuminated fraction from the planner's Sun against its definition from ERFA's Earth,
// every 3.7 days over 1801 to 2099 (about 30,000 instants, every phase many times): within
// 0.0001 (goal 0.001). A Sun left on the axes of date (not turned back to J2000) or without its
// distance (parallel light) is further off than that near half Moon.
TEST(MoonIlluminated, FromThePlannersSunAgreesWithTheEarthEphemeris) {
    double worst = 0.0;
    for (double jd = 2378496.7; jd < 2488069.2; jd += 3.7)
        worst = std::max(worst, std::fabs(astro::MoonIlluminatedFraction(jd) -
                                          astro::MoonIlluminatedFractionFromEarth(jd)));
    EXPECT_LE(worst, 0.0001);
    RecordProperty("worst_illuminated_fraction", std::to_string(worst));
    std::printf("worst illuminated fraction difference: %.6f\n", worst);
}

TEST(MoonReference, RiseAndSetAgreeWithAstropy) {
    double worstMinutes = 0.0;
    auto check = [&](const char* what, const std::optional<double>& got, double expected) {
        if (expected == 0.0) {
            EXPECT_FALSE(got.has_value()) << what << " found at JD " << got.value_or(0.0);
            return;
        }
        ASSERT_TRUE(got.has_value()) << what << " expected at JD " << expected;
        const double minutes = std::fabs(*got - expected) * MinutesPerDay;
        EXPECT_LT(minutes, RiseSetToleranceMinutes) << what << " " << *got << " vs " << expected;
        worstMinutes = std::max(worstMinutes, minutes);
    };
    for (const auto& ref : astro_test::MoonReferenceRiseSets) {
        SCOPED_TRACE(testing::Message() << "span from JD " << ref.jd0);
        const astro::MoonRiseSet rs = astro::MoonRiseAndSet(ref.jd0, ref.jd1);
        check("rise", rs.rise, ref.rise);
        check("set", rs.set, ref.set);
    }
    RecordProperty("worst_rise_set_seconds", std::to_string(worstMinutes * 60.0));
}

// The hour angle, declination of date, azimuth and altitude describe one direction, in the
// library's hour-angle convention (positive west).
TEST(MoonTopocentric, HorizontalPlaceMatchesHourAngleAndDeclination) {
    for (double jd : {2451545.0, 2461041.5, 2461045.3, 2461050.9}) {
        const astro::MoonPlace p = MoonTopocentric(jd);
        double az, alt;
        astro::EquatorialToHorizontal(astro::SiteLatitude, p.hourAngle, p.decOfDate, az, alt);
        EXPECT_NEAR(alt, p.altitude, 1e-9) << "JD " << jd;
        EXPECT_NEAR(std::remainder(az - p.azimuth, 360.0), 0.0, 1e-9) << "JD " << jd;
        EXPECT_GT(p.hourAngle, -180.0);
        EXPECT_LE(p.hourAngle, 180.0);
    }
}

// The frame of date is kept per quarter day; a value must not depend on the calls before it,
// and crossing a quarter-day boundary must not make a visible step.
TEST(MoonAltitude, FrameCacheIsInvisible) {
    const double jd = 2461045.3;
    const double first = MoonAltitude(jd);
    MoonAltitude(2400000.5);  // another century fills the cache
    EXPECT_EQ(MoonAltitude(jd), first);

    const double boundary = 2461045.25;  // a multiple of a quarter day
    const double h = 1e-6;               // 0.09 s
    const double before = MoonAltitude(boundary - h);
    const double after = MoonAltitude(boundary + h);
    const double slope = (MoonAltitude(boundary + 1e-3) - MoonAltitude(boundary - 1e-3)) / 2e-3;
    EXPECT_NEAR(after - before, slope * 2 * h, 1e-5);  // a step under 0.04"
}

TEST(MoonSeparation, ZeroAtTheMoonAndHalfCircleOpposite) {
    const double jd = 2461050.9;
    const astro::MoonPlace p = MoonTopocentric(jd);
    EXPECT_NEAR(astro::MoonSeparation(jd, p.raJ2000, p.decJ2000), 0.0, 1e-8);
    EXPECT_NEAR(astro::MoonSeparation(jd, p.raJ2000 + 180.0, -p.decJ2000), 180.0, 1e-8);
    // The place of date is a different frame: by now it lies a third of a degree away.
    EXPECT_GT(astro::MoonSeparation(jd, p.raOfDate, p.decOfDate), 0.2);
}

TEST(MoonRiseAndSet, SpanEdges) {
    // An empty or reversed span finds nothing.
    const astro::MoonRiseSet reversed = astro::MoonRiseAndSet(2461042.0, 2461041.0);
    EXPECT_FALSE(reversed.rise || reversed.set);
    const astro::MoonRiseSet empty = astro::MoonRiseAndSet(2461042.0, 2461042.0);
    EXPECT_FALSE(empty.rise || empty.set);

    // Two hours with the Moon high (68 degrees at the middle): neither.
    const astro::MoonRiseSet high =
        astro::MoonRiseAndSet(2451545.0 - 1.0 / 24, 2451545.0 + 1.0 / 24);
    EXPECT_FALSE(high.rise || high.set);

    // A two-minute span shorter than one search step still finds a rise inside it, and the
    // altitude changes sign across it within a second or two.
    const auto& ref = astro_test::MoonReferenceRiseSets.front();
    ASSERT_NE(ref.rise, 0.0);
    const astro::MoonRiseSet narrow = astro::MoonRiseAndSet(ref.rise - 1.0 / MinutesPerDay,
                                                            ref.rise + 1.0 / MinutesPerDay);
    ASSERT_TRUE(narrow.rise.has_value());
    EXPECT_FALSE(narrow.set.has_value());
    EXPECT_LT(MoonAltitude(*narrow.rise - 2.0 / SecondsPerDay), 0.0);
    EXPECT_GT(MoonAltitude(*narrow.rise + 2.0 / SecondsPerDay), 0.0);
}

}  // namespace
