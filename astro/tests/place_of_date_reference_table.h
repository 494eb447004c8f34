// Reference places of date of J2000 targets (see tools/make_place_of_date_reference.py for how
// they were made).
#pragma once

#include <array>

namespace astro_test {

struct PlaceOfDateReference {
    const char* name;
    double raJ2000, decJ2000;  // degrees
    double jd;                 // the date, used as TT
    double ra, dec;            // true equator and equinox of date, degrees
};

extern const std::array<PlaceOfDateReference, 54> PlaceOfDateReferences;

}  // namespace astro_test
