// Trigonometry in degrees and conversions between polar and Cartesian coordinates.
#pragma once

namespace astro {

// Radians in one degree, to 16 significant digits. Every degree-based routine converts with
// this one value (it differs from pi/180 in the 17th digit).
inline constexpr double DegreeFactor = 0.0174532925199433;

// Every function takes finite arguments of any size; results are in the ranges stated.

// Cosine and sine of an angle in degrees, in [-1, 1].
double CosDeg(double x);
double SinDeg(double x);

// Angle of the point (x, y) in degrees, in (-180, +180]; 0 for the origin. A zero or negative
// zero leg counts as not negative, so the negative x axis gives +180.
double Atan2Deg(double y, double x);

// Spherical (r; theta elevation in degrees; phi azimuthal angle in degrees) to Cartesian.
void PolarToCartesian(double r, double theta, double phi, double& x, double& y, double& z);

// Cartesian to spherical: r >= 0; theta in [-90, +90]; phi in [0, 360] (360 only by rounding).
void CartesianToPolar(double x, double y, double z, double& r, double& theta, double& phi);

}  // namespace astro
