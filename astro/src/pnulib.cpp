// Nutation: from the mean to the true equator and equinox of date, to first order.
#include "astro/pnulib.h"

#include <cmath>

namespace astro {

namespace {

constexpr double RadiansPerRevolution = 6.283185307;
constexpr double ArcsecondsPerRadian = 206264.8062;

}  // namespace

double FracSigned(double x) { return x - std::trunc(x); }  // exact, for every finite x

void ApplyNutation(double T, double& x, double& y, double& z) {
    // Fundamental arguments in radians, each in (-2 pi, 2 pi); only their sines and cosines are
    // used.
    const double ls = RadiansPerRevolution * FracSigned(0.993133 + 99.997306 * T);    // l'
    const double D = RadiansPerRevolution * FracSigned(0.827362 + 1236.853087 * T);
    const double F = RadiansPerRevolution * FracSigned(0.259089 + 1342.227826 * T);
    const double N = RadiansPerRevolution * FracSigned(0.347346 - 5.372447 * T);      // Omega
    const double eps = 0.4090928 - 0.00022696 * T;  // mean obliquity, radians

    // Largest terms of the IAU 1980 series, arcseconds turned to radians.
    const double dpsi = (-17.200 * std::sin(N) - 1.319 * std::sin(2.0 * (F - D + N)) -
                         0.227 * std::sin(2.0 * (F + N)) + 0.206 * std::sin(2.0 * N) +
                         0.143 * std::sin(ls)) /
                        ArcsecondsPerRadian;
    const double deps = (9.203 * std::cos(N) + 0.574 * std::cos(2.0 * (F - D + N)) +
                         0.098 * std::cos(2.0 * (F + N)) - 0.090 * std::cos(2.0 * N)) /
                        ArcsecondsPerRadian;

    const double c = dpsi * std::cos(eps);
    const double s = dpsi * std::sin(eps);
    const double dx = -(c * y + s * z);
    const double dy = c * x - deps * z;
    const double dz = s * x + deps * y;
    x = x + dx;
    y = y + dy;
    z = z + dz;
}

}  // namespace astro
