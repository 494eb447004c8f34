// The internals of the analytic solar theory behind SunEcliptic: the working record of one
// evaluation, the term routines and the four planetary term tables. Exposed for tests; the rest
// of the system calls only SunEcliptic and ApparentSun (sunlib.h).
#pragma once

#include <array>
#include <span>

namespace astro::sunseries {

// Radians in one revolution as used throughout the theory (2 pi to nine decimals), both ways.
inline constexpr double RadiansPerRevolution = 6.283185307;
// Arcseconds in one revolution.
inline constexpr double ArcsecondsPerRevolution = 1296000.0;

// State of one evaluation of SunEcliptic; lives on the caller's stack and dies with the call.
struct SolarSeries {
    double T = 0.0;  // Julian centuries since J2000.0

    // Mean arguments in radians, each in [0, 2 pi].
    double VenusAnomaly = 0.0;
    double SunAnomaly = 0.0;  // that of the Earth in its orbit
    double MarsAnomaly = 0.0;
    double JupiterAnomaly = 0.0;
    double SaturnAnomaly = 0.0;
    double MoonElongation = 0.0;  // D
    double MoonAnomaly = 0.0;
    double MoonLatitudeArgument = 0.0;  // F

    // cos and sin of k times SunAnomaly for k = -1..7, stored at k + 1.
    std::array<double, 9> sunCos{};
    std::array<double, 9> sunSin{};
    // cos and sin of j times the current planet's anomaly for j = -8..0, stored at j + 8.
    std::array<double, 9> planetCos{};
    std::array<double, 9> planetSin{};

    // cos and sin of the argument of the last term, times T to that term's power.
    double TermCos = 0.0;
    double TermSin = 0.0;

    double DeltaL = 0.0;  // arcseconds
    double DeltaR = 0.0;  // millionths of an AU
    double DeltaB = 0.0;  // arcseconds

    double& SunCos(int k) { return sunCos[k + 1]; }
    double& SunSin(int k) { return sunSin[k + 1]; }
    double& PlanetCos(int j) { return planetCos[j + 8]; }
    double& PlanetSin(int j) { return planetSin[j + 8]; }
    double SunCos(int k) const { return sunCos[k + 1]; }
    double SunSin(int k) const { return sunSin[k + 1]; }
    double PlanetCos(int j) const { return planetCos[j + 8]; }
    double PlanetSin(int j) const { return planetSin[j + 8]; }
};

// One row of a planet's list: multiples k (Sun, -1..7) and j (planet, 0..-8), power p of T
// (0, 1 or 2), coefficients of cos and sin in longitude (arcsec), distance (1e-6 AU) and
// latitude (arcsec).
struct SeriesTerm {
    int k;
    int j;
    int p;
    double Lc, Ls, Rc, Rs, Bc, Bs;
};

// A row with p > 0 reuses the argument of the row before it, so the order of each list matters.
// Rows 1 to 6 of the Venus list (j = 0) are the Sun's elliptic motion.
inline constexpr std::array<SeriesTerm, 23> VenusRows{{
    {1, 0, 0, -0.22, 6892.76, -16707.37, -0.54, 0.00, 0.00},
    {1, 0, 1, -0.06, -17.35, 42.04, -0.15, 0.00, 0.00},
    {1, 0, 2, -0.01, -0.05, 0.13, -0.02, 0.00, 0.00},
    {2, 0, 0, 0.00, 71.98, -139.57, 0.00, 0.00, 0.00},
    {2, 0, 1, 0.00, -0.36, 0.70, 0.00, 0.00, 0.00},
    {3, 0, 0, 0.00, 1.04, -1.75, 0.00, 0.00, 0.00},
    {0, -1, 0, 0.03, -0.07, -0.16, -0.07, 0.02, -0.02},
    {1, -1, 0, 2.35, -4.23, -4.75, -2.64, 0.00, 0.00},
    {1, -2, 0, -0.10, 0.06, 0.12, 0.20, 0.02, 0.00},
    {2, -1, 0, -0.06, -0.03, 0.20, -0.01, 0.01, -0.09},
    {2, -2, 0, -4.70, 2.90, 8.28, 13.42, 0.01, -0.01},
    {3, -2, 0, 1.80, -1.74, -1.44, -1.57, 0.04, -0.06},
    {3, -3, 0, -0.67, 0.03, 0.11, 2.43, 0.01, 0.00},
    {4, -2, 0, 0.03, -0.03, 0.10, 0.09, 0.01, -0.01},
    {4, -3, 0, 1.51, -0.40, -0.88, -3.36, 0.18, -0.10},
    {4, -4, 0, -0.19, -0.09, -0.38, 0.77, 0.00, 0.00},
    {5, -3, 0, 0.76, -0.68, 0.30, 0.37, 0.01, 0.00},
    {5, -4, 0, -0.14, -0.04, -0.11, 0.43, -0.03, 0.00},
    {5, -5, 0, -0.05, -0.07, -0.31, 0.21, 0.00, 0.00},
    {6, -4, 0, 0.15, -0.04, -0.06, -0.21, 0.01, 0.00},
    {6, -5, 0, -0.03, -0.03, -0.09, 0.09, -0.01, 0.00},
    {6, -6, 0, 0.00, -0.04, -0.18, 0.02, 0.00, 0.00},
    {7, -5, 0, -0.12, -0.03, -0.08, 0.31, -0.02, -0.01},
}};

inline constexpr std::array<SeriesTerm, 13> MarsRows{{
    {1, -1, 0, -0.22, 0.17, -0.21, -0.27, 0.00, 0.00},
    {1, -2, 0, -1.66, 0.62, 0.16, 0.28, 0.00, 0.00},
    {2, -2, 0, 1.96, 0.57, -1.32, 4.55, 0.00, 0.01},
    {2, -3, 0, 0.40, 0.15, -0.17, 0.46, 0.00, 0.00},
    {2, -4, 0, 0.53, 0.26, 0.09, -0.22, 0.00, 0.00},
    {3, -3, 0, 0.05, 0.12, -0.35, 0.15, 0.00, 0.00},
    {3, -4, 0, -0.13, -0.48, 1.06, -0.29, 0.01, 0.00},
    {3, -5, 0, -0.04, -0.20, 0.20, -0.04, 0.00, 0.00},
    {4, -4, 0, 0.00, -0.03, 0.10, 0.04, 0.00, 0.00},
    {4, -5, 0, 0.05, -0.07, 0.20, 0.14, 0.00, 0.00},
    {4, -6, 0, -0.10, 0.11, -0.23, -0.22, 0.00, 0.00},
    {5, -7, 0, -0.05, 0.00, 0.01, -0.14, 0.00, 0.00},
    {5, -8, 0, 0.05, 0.01, -0.02, 0.10, 0.00, 0.00},
}};

inline constexpr std::array<SeriesTerm, 12> JupiterRows{{
    {-1, -1, 0, 0.01, 0.07, 0.18, -0.02, 0.00, -0.02},
    {0, -1, 0, -0.31, 2.58, 0.52, 0.34, 0.02, 0.00},
    {1, -1, 0, -7.21, -0.06, 0.13, -16.27, 0.00, -0.02},
    {1, -2, 0, -0.54, -1.52, 3.09, -1.12, 0.01, -0.17},
    {1, -3, 0, -0.03, -0.21, 0.38, -0.06, 0.00, -0.02},
    {2, -1, 0, -0.16, 0.05, -0.18, -0.31, 0.01, 0.00},
    {2, -2, 0, 0.14, -2.73, 9.23, 0.48, 0.00, 0.00},
    {2, -3, 0, 0.07, -0.55, 1.83, 0.25, 0.01, 0.00},
    {2, -4, 0, 0.02, -0.08, 0.25, 0.06, 0.00, 0.00},
    {3, -2, 0, 0.01, -0.07, 0.16, 0.04, 0.00, 0.00},
    {3, -3, 0, -0.16, -0.03, 0.08, -0.64, 0.00, 0.00},
    {3, -4, 0, -0.04, -0.01, 0.03, -0.17, 0.00, 0.00},
}};

inline constexpr std::array<SeriesTerm, 4> SaturnRows{{
    {0, -1, 0, 0.00, 0.32, 0.01, 0.00, 0.00, 0.00},
    {1, -1, 0, -0.08, -0.41, 0.97, -0.18, 0.00, -0.01},
    {1, -2, 0, 0.04, 0.10, -0.23, 0.10, 0.00, 0.00},
    {2, -2, 0, 0.04, 0.10, -0.35, 0.13, 0.00, 0.00},
}};

// Deepest multiple of each planet's anomaly that its list needs.
inline constexpr int VenusDepth = 6;
inline constexpr int MarsDepth = 8;
inline constexpr int JupiterDepth = 4;
inline constexpr int SaturnDepth = 2;

// Cosine c and sine s of a + b from the cosines and sines of a and b.
void AngleSum(double c1, double s1, double c2, double s2, double& c, double& s);

// Adds one row to the sums. p = 0 forms the argument k*SunAnomaly + j*(planet's anomaly); p > 0
// multiplies the previous row's TermCos and TermSin by T and ignores k and j.
void AddTerm(SolarSeries& s, int k, int j, int p, double Lc, double Ls, double Rc, double Rs,
             double Bc, double Bs);

// Fills PlanetCos/PlanetSin for j = -1..-depth from the anomaly (radians) and adds the rows in
// their order. The Venus routine also sets the j = 0 entry first.
void AddPlanetTerms(SolarSeries& s, double anomaly, int depth, std::span<const SeriesTerm> rows);

void VenusTerms(SolarSeries& s);
void MarsTerms(SolarSeries& s);
void JupiterTerms(SolarSeries& s);
void SaturnTerms(SolarSeries& s);
// Lunar perturbations as closed formulas.
void MoonTerms(SolarSeries& s);

// Starts an evaluation for T (Julian centuries since J2000.0): zero sums, the eight mean
// arguments and the Sun's multiple-angle table.
void BeginSeries(double T, SolarSeries& s);

}  // namespace astro::sunseries
