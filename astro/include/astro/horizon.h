// The observing site and its transforms between equatorial (hour angle, declination) and
// horizontal (azimuth, altitude) coordinates.
#pragma once

namespace astro {

// The observatory at La Silla: longitude in degrees counted positive to the west, latitude in
// degrees (negative: southern hemisphere).
inline constexpr double SiteLongitudeWest = 70.73755;
inline constexpr double SiteLatitude = -29.25768;
// Height of the site above the WGS84 ellipsoid in metres; only the Moon's parallax uses it.
inline constexpr double SiteHeight = 2400.0;

// Arc cosine in degrees [0, 180]. An argument carried by rounding a few units beyond +-1 is
// taken as +-1, as is any argument beyond them.
double ArcCosDeg(double x);

// Arc tangent in degrees (-90, 90) of any y (+-90 up to rounding for the largest).
double ArcTanDeg(double y);

// Azimuth (from north through east, in [-90, 270]: the ends only where the arc tangent rounds to
// +-90) and altitude in degrees for an hour angle
// (degrees, positive west) and declination at a site of the given latitude; any finite
// degrees (a declination beyond +-90 stands for the point it reaches over the pole).
void EquatorialToHorizontal(double latitude, double ha, double dec, double& azimuth,
                            double& altitude);

// Hour angle (in [-90, 270], -90 only where the arc tangent rounds to it) and declination in degrees for an azimuth counted from south
// through west and an altitude, at a site of the given latitude; any finite degrees.
void HorizontalToEquatorial(double latitude, double azimuth, double altitude, double& ha,
                            double& dec);

}  // namespace astro
