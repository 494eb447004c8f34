// Nutation: from the mean to the true equator and equinox of date.
#pragma once

namespace astro {

// x - trunc(x), with the sign of x: a result in (-1, 1).
double FracSigned(double x);

// Turns equatorial Cartesian coordinates of the mean equator and equinox of date into those of
// the true equator and equinox of date (first order in the nutation angles), T in Julian
// centuries since J2000.0.
void ApplyNutation(double T, double& x, double& y, double& z);

}  // namespace astro
