// A catalogue place (J2000) carried to the true equator and equinox of a date: the place of date
// that the sidereal time of that night turns into an hour angle.
//
// The rotation is ERFA's IAU 2000B bias-precession-nutation matrix (eraPnm00b, the same one the
// Moon uses): a few microseconds a date where the IAU 2006/2000A matrix (eraPnm06a) takes some
// tens, and within a few milliarcseconds of it over 1800 to 2100 (the tests hold it to 0.5"). Annual aberration (up to 20") and proper motion are left out: the planner takes the
// typed coordinates as a fixed direction on J2000 (GCRS) axes. A Julian date is used unchanged
// as TT, as everywhere in this library.
#pragma once

namespace astro {

// Right ascension [0, 360) and declination [-90, 90] in degrees.
struct PlaceOfDate {
    double ra = 0;
    double dec = 0;
};

// The rotation from J2000 (GCRS) axes to the true equator and equinox of a date.
struct FrameOfDate {
    double Rbpn[3][3];
};
FrameOfDate FrameOfDateAt(double jd);
// The IAU 2006/2000A matrix of the same rotation: the reference the frame above is checked
// against, not used by the planner.
FrameOfDate FrameOfDateIau2006At(double jd);

// The place of date of a J2000 place under a frame computed once, e.g. one per night shared by
// many targets: the same bits as J2000ToPlaceOfDate at the frame's date.
PlaceOfDate J2000ToPlaceOfDate(double raJ2000, double decJ2000, const FrameOfDate& frame);

// The place of date at Julian date jd of a J2000 right ascension and declination (degrees; the
// declination any value in [-90, 90], the right ascension any finite value). The matrix of the
// last date asked is kept on the calling thread, so that many targets of one night cost one
// matrix; the result depends on the arguments alone. Non-finite arguments give NaN.
PlaceOfDate J2000ToPlaceOfDate(double raJ2000, double decJ2000, double jd);

}  // namespace astro
