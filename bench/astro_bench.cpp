// Speed of the solar place, the unit of every night search, and of a target's place of date.
#include <benchmark/benchmark.h>

#include "astro/place_of_date.h"
#include "astro/sunlib.h"

namespace {

// One apparent place of the Sun, at a time in the 2020s.
void BM_ApparentSun(benchmark::State& state) {
    double T = 0.2345;
    for (auto _ : state) {
        double ra, dec, distance;
        benchmark::DoNotOptimize(T);
        astro::ApparentSun(T, ra, dec, distance);
        benchmark::DoNotOptimize(ra);
        benchmark::DoNotOptimize(dec);
        benchmark::DoNotOptimize(distance);
    }
}
BENCHMARK(BM_ApparentSun);

// The place of date of one target on a new night (Arg 0: the night's precession-nutation matrix
// is computed) and of a further target on the same night (Arg 1: the matrix is kept).
void BM_PlaceOfDate(benchmark::State& state) {
    const bool sameNight = state.range(0) == 1;
    double jd = 2461391.1966;
    for (auto _ : state) {
        if (!sameNight) jd += 1.0;
        benchmark::DoNotOptimize(astro::J2000ToPlaceOfDate(83.82, -5.39, jd));
    }
}
BENCHMARK(BM_PlaceOfDate)->Arg(0)->Arg(1);

}  // namespace
