// Trigonometry in degrees and conversions between polar and Cartesian coordinates.
#include "astro/matlib.h"

#include <cmath>

namespace astro {

double CosDeg(double x) { return std::cos(x * DegreeFactor); }

double SinDeg(double x) { return std::sin(x * DegreeFactor); }

double Atan2Deg(double y, double x) {
    if (x == 0.0 && y == 0.0) return 0.0;
    const double ax = std::fabs(x);
    const double ay = std::fabs(y);
    // The one-argument arctangent always sees a ratio in [0, 1]; phi in [0, 90].
    double phi = ax > ay ? std::atan(ay / ax) / DegreeFactor
                         : 90.0 - std::atan(ax / ay) / DegreeFactor;
    // Strict tests: a zero or negative-zero leg counts as not negative.
    if (x < 0.0) phi = 180.0 - phi;
    // A leg far below the other rounds phi to 180; with a negative y that is -180, the same
    // direction as the +180 of the range.
    if (y < 0.0 && phi != 180.0) phi = -phi;
    return phi;
}

void PolarToCartesian(double r, double theta, double phi, double& x, double& y, double& z) {
    const double rho = r * CosDeg(theta);
    x = rho * CosDeg(phi);
    y = rho * SinDeg(phi);
    z = r * SinDeg(theta);
}

void CartesianToPolar(double x, double y, double z, double& r, double& theta, double& phi) {
    const double q = x * x + y * y;  // squared distance from the z axis
    r = std::sqrt(z * z + q);
    phi = Atan2Deg(y, x);
    if (phi < 0.0) phi = phi + 360.0;
    theta = Atan2Deg(z, std::sqrt(q));
}

}  // namespace astro
