// Nutation: from the mean to the true equator and equinox of date.
#pragma once

namespace astro {

// x - trunc(x) for a finite x, with the sign of x: a result in (-1, 1), exact.
double FracSigned(double x);

// Turns equatorial Cartesian coordinates of the mean equator and equinox of date into those of
// the true equator and equinox of date (first order in the nutation angles), T in Julian
// centuries since J2000.0: any finite T (the series is meant for a few centuries around
// J2000); a vector of any finite length.
void ApplyNutation(double T, double& x, double& y, double& z);

}  // namespace astro
