// The Sun: an analytic theory of its geometric ecliptic place (elliptic motion, perturbations by
// Venus, Mars, Jupiter, Saturn and the Moon, long-period terms) and its apparent place of date.
#include "astro/sunlib.h"

#include <cmath>

#include "astro/caltime.h"
#include "astro/matlib.h"
#include "astro/pnulib.h"
#include "astro/sphlib.h"
#include "astro/sunlib_series.h"

namespace astro {

namespace sunseries {

// The angle addition formulas: the cosine and sine of a sum come from those of its parts, with no
// further trigonometric call. The inputs are copies, so an output may share storage with one of
// them.
void AngleSum(double c1, double s1, double c2, double s2, double& c, double& s) {
    c = c1 * c2 - s1 * s2;
    s = s1 * c2 + c1 * s2;
}

// A row with p = 0 forms the cosine and sine of a new argument; any other p multiplies the pair
// left by the row before by T once more and ignores k and j. A row with p = 1 must therefore
// directly follow its p = 0 row, and p = 2 its p = 1 row: reordering the rows changes the sums.
void AddTerm(SolarSeries& s, int k, int j, int p, double Lc, double Ls, double Rc, double Rs,
             double Bc, double Bs) {
    if (p == 0) {
        AngleSum(s.SunCos(k), s.SunSin(k), s.PlanetCos(j), s.PlanetSin(j), s.TermCos, s.TermSin);
    } else {
        s.TermCos = s.TermCos * s.T;
        s.TermSin = s.TermSin * s.T;
    }
    s.DeltaL = s.DeltaL + (Lc * s.TermCos + Ls * s.TermSin);
    s.DeltaR = s.DeltaR + (Rc * s.TermCos + Rs * s.TermSin);
    s.DeltaB = s.DeltaB + (Bc * s.TermCos + Bs * s.TermSin);
}

// Fills the planet's table for j = -1 down to -depth, overwriting the planet before, so the rows
// must be summed before the next planet starts. Entry -1 holds the negated anomaly, and each
// further entry adds it once more: depth 3 runs the loop for j = -1 and -2, filling -2 and -3.
void AddPlanetTerms(SolarSeries& s, double anomaly, int depth, std::span<const SeriesTerm> rows) {
    s.PlanetCos(-1) = std::cos(anomaly);
    s.PlanetSin(-1) = -std::sin(anomaly);
    for (int j = -1; j >= -(depth - 1); --j) {
        AngleSum(s.PlanetCos(j), s.PlanetSin(j), s.PlanetCos(-1), s.PlanetSin(-1),
                 s.PlanetCos(j - 1), s.PlanetSin(j - 1));
    }
    for (const SeriesTerm& t : rows) AddTerm(s, t.k, t.j, t.p, t.Lc, t.Ls, t.Rc, t.Rs, t.Bc, t.Bs);
}

void VenusTerms(SolarSeries& s) {
    s.PlanetCos(0) = 1.0;  // only the Venus list has rows with j = 0
    s.PlanetSin(0) = 0.0;
    AddPlanetTerms(s, s.VenusAnomaly, VenusDepth, VenusRows);
}

void MarsTerms(SolarSeries& s) { AddPlanetTerms(s, s.MarsAnomaly, MarsDepth, MarsRows); }

void JupiterTerms(SolarSeries& s) {
    AddPlanetTerms(s, s.JupiterAnomaly, JupiterDepth, JupiterRows);
}

void SaturnTerms(SolarSeries& s) { AddPlanetTerms(s, s.SaturnAnomaly, SaturnDepth, SaturnRows); }

// Uses the mean arguments directly, not the sine and cosine tables, so it needs BeginSeries but
// none of the planet calls.
void MoonTerms(SolarSeries& s) {
    const double D = s.MoonElongation;
    const double A = s.MoonAnomaly;
    const double F = s.MoonLatitudeArgument;
    const double G = s.SunAnomaly;
    s.DeltaL = s.DeltaL + 6.45 * std::sin(D) - 0.42 * std::sin(D - A) + 0.18 * std::sin(D + A) +
               0.17 * std::sin(D - G) - 0.06 * std::sin(D + G);
    s.DeltaR = s.DeltaR + 30.76 * std::cos(D) - 3.06 * std::cos(D - A) + 0.85 * std::cos(D + A) -
               0.58 * std::cos(D + G) + 0.57 * std::cos(D - G);
    s.DeltaB = s.DeltaB + 0.576 * std::sin(F);
}

void BeginSeries(double T, SolarSeries& s) {
    s.DeltaL = 0.0;
    s.DeltaR = 0.0;
    s.DeltaB = 0.0;
    s.T = T;

    // Mean arguments: revolutions per Julian century a, revolutions at J2000.0 b.
    auto meanArgument = [T](double a, double b) {
        // Dropping whole revolutions before scaling keeps the angle within one turn. For the Sun
        // at T = 0 this is 0.9931266 revolutions, about 357.53 degrees.
        return RadiansPerRevolution * FracPositive(a * T + b);
    };
    s.VenusAnomaly = meanArgument(162.5485917, 0.1387306);
    s.SunAnomaly = meanArgument(99.9973604, 0.9931266);
    s.MarsAnomaly = meanArgument(53.1666028, 0.054325);
    s.JupiterAnomaly = meanArgument(8.4293972, 0.055175);
    s.SaturnAnomaly = meanArgument(3.3938722, 0.88165);
    s.MoonElongation = meanArgument(1236.8531, 0.8274);
    s.MoonAnomaly = meanArgument(1325.5524, 0.3749);
    s.MoonLatitudeArgument = meanArgument(1342.2278, 0.2591);

    s.SunCos(0) = 1.0;
    s.SunSin(0) = 0.0;
    s.SunCos(1) = std::cos(s.SunAnomaly);
    s.SunSin(1) = std::sin(s.SunAnomaly);
    s.SunCos(-1) = s.SunCos(1);
    s.SunSin(-1) = -s.SunSin(1);
    // Each step adds the anomaly once more, so k = 1 to 6 fills entries 2 to 7. Entry 1 must be
    // set first.
    for (int k = 1; k <= 6; ++k) {
        AngleSum(s.SunCos(k), s.SunSin(k), s.SunCos(1), s.SunSin(1), s.SunCos(k + 1),
                 s.SunSin(k + 1));
    }
}

}  // namespace sunseries

// L and B come out in degrees and R in au. BeginSeries has to come first, as it clears the sums
// and sets the arguments the other calls read.
void SunEcliptic(double T, double& L, double& B, double& R) {
    using namespace sunseries;
    SolarSeries s;
    BeginSeries(T, s);
    VenusTerms(s);
    MarsTerms(s);
    JupiterTerms(s);
    SaturnTerms(s);
    MoonTerms(s);

    // Long-period terms in longitude (arguments not reduced).
    constexpr double P = RadiansPerRevolution;
    s.DeltaL = s.DeltaL + 6.40 * std::sin(P * (0.6983 + 0.0561 * T)) +
               1.87 * std::sin(P * (0.5764 + 0.4174 * T)) +
               0.27 * std::sin(P * (0.4189 + 0.3306 * T)) +
               0.20 * std::sin(P * (0.3581 + 2.4814 * T));

    // Summed in revolutions, so the anomaly is divided back by P and the arcseconds by those in a
    // turn. At T = 0, before DeltaL, 0.7859453 + 0.9931266 leaves 0.7790719 of a turn, about
    // 280.466 degrees.
    L = 360.0 * FracPositive(0.7859453 + s.SunAnomaly / P +
                             ((6191.2 + 1.1 * T) * T + s.DeltaL) / ArcsecondsPerRevolution);
    R = 1.0001398 - 0.0000007 * T + 0.000001 * s.DeltaR;
    B = s.DeltaB / 3600.0;
}

// Only the series is evaluated at the earlier instant; obliquity and nutation are those of T
// itself. The vector is changed in place, so the order matters: ecliptic to mean equator, then
// mean to true equator.
void ApparentSun(double T, double& ra, double& dec, double& distance) {
    double L, B, R;
    SunEcliptic(T - SunLightTime, L, B, R);  // the Sun as it was when its light left it
    double x, y, z;
    PolarToCartesian(R, B, L, x, y, z);
    EclipticToEquatorial(T, x, y, z);
    ApplyNutation(T, x, y, z);
    CartesianToPolar(x, y, z, distance, dec, ra);
}

}  // namespace astro
