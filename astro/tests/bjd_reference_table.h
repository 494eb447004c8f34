// Instants in BJD_TDB with their UTC Julian dates at La Silla (see tools/make_bjd_reference.py
// for how they were made).
#pragma once

#include <array>

namespace astro_test {

struct BjdReference {
    const char* name;
    double raJ2000, decJ2000;  // degrees
    double bjdTdb;
    double jdUtc;  // at the site
};

extern const std::array<BjdReference, 26> BjdReferences;

}  // namespace astro_test
