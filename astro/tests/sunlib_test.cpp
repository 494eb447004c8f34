// The solar theory's term machinery, its values at J2000.0 and over the valid years, nutation
// and the apparent place.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <iterator>
#include <cmath>
#include <span>
#include <vector>

#include "astro/matlib.h"
#include "astro/pnulib.h"
#include "astro/sunlib.h"
#include "astro/sunlib_series.h"

namespace {

using namespace astro::sunseries;

struct Sums {
    double L, R, B;
};

// The rows summed term by term with a fresh sine and cosine per argument: what the recurrences
// and the reuse of a row's argument by the following p > 0 rows must reproduce.
Sums DirectSum(std::span<const SeriesTerm> rows, double sunAnomaly, double planetAnomaly,
               double T) {
    Sums s{0, 0, 0};
    for (const SeriesTerm& t : rows) {
        const double theta = t.k * sunAnomaly + t.j * planetAnomaly;
        const double f = std::pow(T, t.p);
        s.L += f * (t.Lc * std::cos(theta) + t.Ls * std::sin(theta));
        s.R += f * (t.Rc * std::cos(theta) + t.Rs * std::sin(theta));
        s.B += f * (t.Bc * std::cos(theta) + t.Bs * std::sin(theta));
    }
    return s;
}

TEST(SolarSeries, PlanetListsMatchTermByTermEvaluation) {
    struct Planet {
        const char* name;
        void (*terms)(SolarSeries&);
        double SolarSeries::*anomaly;
        std::span<const SeriesTerm> rows;
    };
    const Planet planets[] = {
        {"Venus", VenusTerms, &SolarSeries::VenusAnomaly, VenusRows},
        {"Mars", MarsTerms, &SolarSeries::MarsAnomaly, MarsRows},
        {"Jupiter", JupiterTerms, &SolarSeries::JupiterAnomaly, JupiterRows},
        {"Saturn", SaturnTerms, &SolarSeries::SaturnAnomaly, SaturnRows},
    };
    for (double T : {-1.99, -0.37, 0.0, 0.2455, 0.99}) {
        for (const Planet& p : planets) {
            SCOPED_TRACE(testing::Message() << p.name << " at T = " << T);
            SolarSeries s;
            BeginSeries(T, s);
            p.terms(s);
            const Sums want = DirectSum(p.rows, s.SunAnomaly, s.*p.anomaly, T);
            EXPECT_NEAR(s.DeltaL, want.L, 1e-8);
            EXPECT_NEAR(s.DeltaR, want.R, 1e-8);
            EXPECT_NEAR(s.DeltaB, want.B, 1e-8);
        }
    }
}

TEST(SolarSeries, VenusRowsDependOnTheirOrder) {
    // Row 5 (k = 2, p = 1) moved after row 6 (k = 3) takes T times the argument of row 6.
    std::vector<SeriesTerm> rows(VenusRows.begin(), VenusRows.end());
    std::swap(rows[4], rows[5]);
    const double T = -1.2545;  // 1875, where sin 3G and sin 2G differ by more than 1
    SolarSeries inOrder, reordered;
    BeginSeries(T, inOrder);
    BeginSeries(T, reordered);
    VenusTerms(inOrder);
    reordered.PlanetCos(0) = 1.0;
    reordered.PlanetSin(0) = 0.0;
    AddPlanetTerms(reordered, reordered.VenusAnomaly, VenusDepth, rows);

    const double G = inOrder.SunAnomaly;
    // Row 5 contributes T (-0.36 sin 2G) in longitude and T (0.70 cos 2G) in distance in order,
    // and the same of 3G out of order.
    const double shiftL = -0.36 * T * (std::sin(3 * G) - std::sin(2 * G));
    const double shiftR = 0.70 * T * (std::cos(3 * G) - std::cos(2 * G));
    EXPECT_GT(std::fabs(shiftL), 0.3);  // arcseconds: the fixture shows the fault clearly
    EXPECT_NEAR(reordered.DeltaL - inOrder.DeltaL, shiftL, 1e-9);
    EXPECT_NEAR(reordered.DeltaR - inOrder.DeltaR, shiftR, 1e-9);
}

TEST(SolarSeries, HigherPowerRowsVanishAtJ2000) {
    std::vector<SeriesTerm> constantRows;
    std::copy_if(VenusRows.begin(), VenusRows.end(), std::back_inserter(constantRows),
                 [](const SeriesTerm& t) { return t.p == 0; });
    SolarSeries all, constantOnly;
    BeginSeries(0.0, all);
    BeginSeries(0.0, constantOnly);
    VenusTerms(all);
    constantOnly.PlanetCos(0) = 1.0;
    constantOnly.PlanetSin(0) = 0.0;
    AddPlanetTerms(constantOnly, constantOnly.VenusAnomaly, VenusDepth, constantRows);
    EXPECT_EQ(all.DeltaL, constantOnly.DeltaL);
    EXPECT_EQ(all.DeltaR, constantOnly.DeltaR);
    EXPECT_EQ(all.DeltaB, constantOnly.DeltaB);
}

TEST(SunEcliptic, AtJ2000NearTheWinterSolsticeAndPerihelion) {
    double L, B, R;
    astro::SunEcliptic(0.0, L, B, R);
    EXPECT_GT(L, 280.0);
    EXPECT_LT(L, 280.5);
    EXPECT_LT(std::fabs(B), 2.0 / 3600.0);
    EXPECT_GT(R, 0.983);
    EXPECT_LT(R, 0.984);
}

TEST(SunEcliptic, StaysInRangeOverTheAcceptedYears) {
    // Every 3.3 days from 1801 to 2099: L in [0, 360), |B| < 2", 0.98 < R < 1.02.
    double maxB = 0.0, minR = 2.0, maxR = 0.0;
    for (double T = -1.99; T <= 0.9999; T += 3.3 / 36525.0) {
        double L, B, R;
        astro::SunEcliptic(T, L, B, R);
        ASSERT_GE(L, 0.0) << "T = " << T;
        ASSERT_LT(L, 360.0) << "T = " << T;
        maxB = std::max(maxB, std::fabs(B) * 3600.0);
        minR = std::min(minR, R);
        maxR = std::max(maxR, R);
    }
    EXPECT_LT(maxB, 2.0);
    EXPECT_GT(minR, 0.98);
    EXPECT_LT(maxR, 1.02);
}

TEST(FracSigned, KeepsTheSignOfItsArgument) {
    struct Row {
        double x, expected;
    };
    const Row rows[] = {{2.75, 0.75}, {-2.75, -0.75}, {-0.25, -0.25}, {3.0, 0.0}, {-3.0, 0.0},
                        {0.0, 0.0}};
    for (const Row& r : rows) {
        EXPECT_EQ(astro::FracSigned(r.x), r.expected) << "FracSigned(" << r.x << ")";
    }
}

TEST(ApplyNutation, TurnsByAtMostTheNutationAndKeepsTheLength) {
    // Around 2006.5 the node's argument turns negative; the rotation stays a small one.
    for (double T : {-1.5, 0.0, 0.065, 0.066, 0.0665, 0.5, 0.99}) {
        for (const auto& v : {std::array{1.0, 0.0, 0.0}, std::array{0.0, 0.6, 0.8},
                              std::array{-0.48, 0.6, -0.64}}) {
            double x = v[0], y = v[1], z = v[2];
            astro::ApplyNutation(T, x, y, z);
            SCOPED_TRACE(testing::Message() << "T = " << T);
            EXPECT_NEAR(x * x + y * y + z * z, 1.0, 1e-8);
            const double dot = x * v[0] + y * v[1] + z * v[2];
            const double angle = std::acos(std::min(1.0, dot / std::sqrt(x * x + y * y + z * z)));
            EXPECT_LT(angle * 206264.8, 20.0);  // arcseconds
        }
    }
}

TEST(ApparentSun, AtJ2000) {
    double ra, dec, distance;
    astro::ApparentSun(0.0, ra, dec, distance);
    EXPECT_GT(ra, 280.0);
    EXPECT_LT(ra, 282.0);
    EXPECT_GT(dec, -23.5);
    EXPECT_LT(dec, -22.9);
    // The length after nutation is the theory's R at the light-time-corrected instant.
    double L, B, R;
    astro::SunEcliptic(-astro::SunLightTime, L, B, R);
    EXPECT_LT(distance, 1.0);
    EXPECT_NEAR(distance, R, 1e-8 * R);
}

}  // namespace
