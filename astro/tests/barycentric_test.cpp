// BJD_TDB and UT: against astropy's barycentric light-time (bjd_reference_table.cpp), the round
// trip, and the domain's ends.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <limits>
#include <array>
#include <string>
#include <vector>
#include <thread>

#include <erfa.h>

#include "astro/barycentric.h"
#include "bjd_reference_table.h"

namespace {

using astro::BjdTdbToUtJd;
using astro::UtJdToBjdTdb;

constexpr double SecondsPerDay = 86400.0;

// astropy counts the site's offset from the geocentre (up to 0.021 s), which the planner leaves
// out; anything else is a fault. A delay of the wrong sign is off by up to 16 minutes, a missing
// TT - UTC by over a minute, a missed leap second by one second exactly.
TEST(Barycentric, AgreesWithAstropy)
{
    double worst = 0;
    for (const auto& ref : astro_test::BjdReferences) {
        const double ut = BjdTdbToUtJd(ref.bjdTdb, ref.raJ2000, ref.decJ2000);
        const double error = std::fabs(ut - ref.jdUtc) * SecondsPerDay;
        worst = std::fmax(worst, error);
        EXPECT_LE(error, 0.05) << ref.name << " at BJD " << ref.bjdTdb << ": expected UT "
                               << ref.jdUtc << ", got " << ut;
    }
    RecordProperty("worst_seconds", std::to_string(worst));
    std::printf("worst difference against astropy: %.4f s\n", worst);
}

// The inverse lands back on the instant over the planner's years, before the leap-second table
// (through ΔT), on it and after its end, on and off the ecliptic: to 10 µs, below the 40 µs of
// one bit of a Julian date, so in effect to the same date.
TEST(Barycentric, RoundTripsToTheSameDate)
{
    const double directions[][2] = {{0, 0}, {90, 23.44}, {270, 66.56}, {329.8, -44.6}, {45, -89}};
    const double first = 2378861.5, last = 2488068.5;  // 1801-01-01 to 2099-12-31
    double worst = 0;
    for (int i = 0; i <= 997; ++i) {
        const double ut = first + (last - first) * i / 997.0 + 0.137;
        for (const auto& d : directions) {
            const double bjd = UtJdToBjdTdb(ut, d[0], d[1]);
            const double back = BjdTdbToUtJd(bjd, d[0], d[1]);
            worst = std::fmax(worst, std::fabs(back - ut) * SecondsPerDay);
            ASSERT_NEAR(back, ut, 1e-5 / SecondsPerDay) << "UT " << ut << " RA " << d[0];
        }
    }
    RecordProperty("worst_round_trip_seconds", std::to_string(worst));
}

// The Earth between the days' ends: within 100 m of ERFA's series at the instant (0.3 µs of
// light-time) over the planner's years, and the same to the bit whether the days' states were remembered or not
// (a fresh thread starts with nothing remembered).
TEST(Barycentric, InterpolatedEarthFollowsTheSeriesAndIgnoresTheMemo)
{
    constexpr double MetresPerAu = 149597870700.0;
    double worst = 0;
    std::vector<std::array<double, 3>> warm;
    for (int i = 0; i <= 1500; ++i) {
        const double jd = 2378861.5 + 109207.0 * i / 1500.0 + 0.3183;
        std::array<double, 3> p;
        astro::EarthBarycentricPosition(jd, p.data());
        warm.push_back(p);
        double pvh[2][3], pvb[2][3];
        eraEpv00(jd, 0.0, pvh, pvb);
        for (int k = 0; k < 3; ++k) worst = std::fmax(worst, std::fabs(p[k] - pvb[0][k]));
    }
    EXPECT_LT(worst * MetresPerAu, 100.0);
    RecordProperty("worst_metres", std::to_string(worst * MetresPerAu));
    std::thread([&] {
        for (int i = 1500; i >= 0; --i) {
            std::array<double, 3> p;
            astro::EarthBarycentricPosition(2378861.5 + 109207.0 * i / 1500.0 + 0.3183, p.data());
            EXPECT_EQ(p, warm[static_cast<std::size_t>(i)]);
        }
    }).join();
}

// The delay is bounded by the Earth's distance from the barycentre (at most 1.02 au, 508 s);
// near the ecliptic's pole it stays within the barycentre's own wobble off the ecliptic plane.
TEST(Barycentric, DelayIsBoundedByTheEarthsOrbit)
{
    double eclipticMax = 0, poleMax = 0;
    for (int day = 0; day < 365; day += 3) {
        const double tdb = 2461041.5 + day;
        eclipticMax = std::fmax(eclipticMax, std::fabs(astro::BarycentricDelaySeconds(tdb, 0, 0)));
        poleMax = std::fmax(poleMax,
                            std::fabs(astro::BarycentricDelaySeconds(tdb, 270, 66.5607)));
    }
    EXPECT_GT(eclipticMax, 490.0);
    EXPECT_LT(eclipticMax, 510.0);
    EXPECT_LT(poleMax, 1.0);
}

TEST(Barycentric, OutsideTheDomainIsNaN)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    EXPECT_TRUE(std::isnan(BjdTdbToUtJd(astro::BarycentricFirstJd - 1, 0, 0)));
    EXPECT_TRUE(std::isnan(BjdTdbToUtJd(astro::BarycentricLastJd + 1, 0, 0)));
    EXPECT_TRUE(std::isnan(UtJdToBjdTdb(astro::BarycentricLastJd + 1, 0, 0)));
    EXPECT_TRUE(std::isnan(BjdTdbToUtJd(nan, 0, 0)));
    EXPECT_TRUE(std::isnan(BjdTdbToUtJd(2461391.5, inf, 0)));
    EXPECT_TRUE(std::isnan(UtJdToBjdTdb(2461391.5, 0, nan)));
    // Either side of 1960, where UTC begins, the scales meet to within a second.
    const double before = UtJdToBjdTdb(2436934.5 - 1e-6, 0, 0);
    const double after = UtJdToBjdTdb(2436934.5, 0, 0);
    EXPECT_NEAR(after - before, 0, 1.0 / SecondsPerDay);
}

}  // namespace
