// ΔT = TT - UT: how far Terrestrial Time, on which the Moon's series runs, is ahead of
// Universal Time, in which the planner counts its instants.
//
// The polynomials of Espenak & Meeus (2006, "Five Millennium Canon of Solar Eclipses", NASA
// TP-2006-214141), piece by piece for 1800-1860, 1860-1900, 1900-1920, 1920-1941, 1941-1961,
// 1961-1986, 1986-2005, 2005-2050 and 2050-2150, with the long-term parabola
// -20 + 32 ((y - 1820)/100)^2 outside them. Against the observed values the fit is within about
// 1 s from 1800 to 2005. Later it is an extrapolation: it runs ahead of the values observed
// since (about 75 s against 69 s in 2026), and its uncertainty grows to a minute or more by 2100.
// For the Moon, which moves about 0.5" a second, that is a few arcseconds.
#pragma once

namespace astro {

// ΔT in seconds at a Julian date of UT (the decimal year taken as 2000 + (jd - J2000) / 365.25).
double DeltaTSeconds(double jdUt);

// The Julian date of TT for a Julian date of UT.
double TerrestrialJd(double jdUt);

}  // namespace astro
