// The Sun: geometric ecliptic place from an analytic theory, and its apparent place of date.
#pragma once

namespace astro {

// Light time from the Sun, 8.32 minutes, in Julian centuries.
inline constexpr double SunLightTime = 1.581869343676325E-7;

// Geometric ecliptic longitude L in degrees [0, 360), latitude B in degrees and distance R in
// AU, referred to the mean ecliptic and equinox of date, for T in Julian centuries since J2000.0.
// Any finite T; the theory is accurate for a few centuries around J2000.
void SunEcliptic(double T, double& L, double& B, double& R);

// Apparent right ascension in degrees [0, 360], declination in degrees and distance in AU,
// referred to the true equator and equinox of date, for T in Julian centuries since J2000.0
// (any finite T, as SunEcliptic).
void ApparentSun(double T, double& ra, double& dec, double& distance);

}  // namespace astro
