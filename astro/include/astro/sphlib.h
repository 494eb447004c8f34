// Rotation between the ecliptic and the equator of date.
#pragma once

namespace astro {

// Rotates (x, y, z) from the mean ecliptic of date into the mean equator of date, for T in
// Julian centuries since J2000.0 (any finite T; the obliquity's polynomial is meant for a few
// centuries around J2000). x is passed with the vector but stays unchanged.
void EclipticToEquatorial(double T, double& x, double& y, double& z);

}  // namespace astro
