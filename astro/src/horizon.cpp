// The site's transforms between equatorial (hour angle, declination) and horizontal
// (azimuth, altitude) coordinates, all in degrees.
#include "astro/horizon.h"

#include <cmath>

#include "astro/matlib.h"

namespace astro {

double ArcCosDeg(double x) {
    // Rounding can carry a cosine a few units of the last place beyond +-1 at the zenith or the
    // nadir; such an argument is taken as +-1 rather than giving a NaN.
    if (std::fabs(x) > 1.0) x = std::copysign(1.0, x);
    if (std::fabs(x) == 1.0) return 90.0 - 90.0 * x;
    if (std::fabs(x) <= 1e-7) return 90.0 - x / DegreeFactor;  // arc sine taken as its argument
    return 90.0 - std::atan(x / std::sqrt((1.0 - x) * (1.0 + x))) / DegreeFactor;
}

double ArcTanDeg(double y) { return std::atan(y) / DegreeFactor; }

void EquatorialToHorizontal(double latitude, double ha, double dec, double& azimuth,
                            double& altitude) {
    const double c = 90.0 - latitude;  // colatitude
    const double p = CosDeg(ha) * CosDeg(dec);
    const double q = SinDeg(ha) * CosDeg(dec);
    const double r = SinDeg(dec);
    const double X = CosDeg(c) * p - SinDeg(c) * r;
    const double Y = q;
    const double Z = SinDeg(c) * p + CosDeg(c) * r;
    altitude = 90.0 - ArcCosDeg(Z);
    azimuth = X != 0.0 ? ArcTanDeg(Y / X) : 90.0;
    if (X > 0.0) azimuth = azimuth + 180.0;  // south-based count turned to north-based
}

void HorizontalToEquatorial(double latitude, double azimuth, double altitude, double& ha,
                            double& dec) {
    const double c = 90.0 - latitude;  // colatitude
    const double p = CosDeg(azimuth) * CosDeg(altitude);
    const double q = SinDeg(azimuth) * CosDeg(altitude);
    const double r = SinDeg(altitude);
    const double X = CosDeg(c) * p + SinDeg(c) * r;
    const double Y = q;
    const double Z = CosDeg(c) * r - SinDeg(c) * p;
    dec = 90.0 - ArcCosDeg(Z);
    ha = X != 0.0 ? ArcTanDeg(Y / X) : 90.0;
    if (X < 0.0) ha = ha + 180.0;
}

}  // namespace astro
