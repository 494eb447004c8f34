// Speed of the solar place, the unit of every night search.
#include <benchmark/benchmark.h>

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

}  // namespace
