// Rotation from the mean ecliptic of date into the mean equator of date.
#include "astro/sphlib.h"

#include "astro/matlib.h"

namespace astro {

void EclipticToEquatorial(double T, double& x, double& y, double& z) {
    (void)x;  // the rotation is about the x axis (the equinox)
    // Mean obliquity of date in degrees (IAU 1976; the polynomial is in arcseconds).
    const double eps = 23.43929111 - (46.815 + (0.00059 - 0.001813 * T) * T) * T / 3600.0;
    const double c = CosDeg(eps);
    const double s = SinDeg(eps);
    const double y1 = c * y - s * z;
    const double z1 = s * y + c * z;
    y = y1;
    z = z1;
}

}  // namespace astro
