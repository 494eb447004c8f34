// Speed of the Moon's altitude: one call, and a night's curve of the Moon together with a
// target's, as the night chart draws them.
#include <benchmark/benchmark.h>

#include "astro/caltime.h"
#include "astro/horizon.h"
#include "astro/moon.h"

namespace {

// Local mean midnight of 2026-01-15 at the site: 0h UT plus the longitude west in days.
constexpr double TonightJd = 2461055.5 + astro::SiteLongitudeWest / 360.0;

// One altitude, stepping through the night so that the frame of date is reused as it is when
// a chart is drawn.
void BM_MoonAltitude(benchmark::State& state) {
    double jd = TonightJd - 0.5;
    for (auto _ : state) {
        benchmark::DoNotOptimize(astro::MoonAltitude(jd));
        jd += 1.0 / 300.0;
        if (jd > TonightJd + 0.5) jd = TonightJd - 0.5;
    }
}
BENCHMARK(BM_MoonAltitude);

// The chart's two curves over one day centred on local midnight, 300 samples each: the Moon's
// altitude and a J2000 target's (no precession, hour angle from the mean sidereal time).
// Budget: 2 ms for both.
void BM_NightCurveMoonAndTarget300(benchmark::State& state) {
    constexpr int samples = 300;
    constexpr double targetRa = 83.822, targetDec = -5.391;
    double moon[samples], target[samples];
    for (auto _ : state) {
        for (int i = 0; i < samples; ++i) {
            const double jd = TonightJd - 0.5 + i / static_cast<double>(samples - 1);
            moon[i] = astro::MoonAltitude(jd);
            const double lst = astro::LocalSiderealTime(jd - 2400000.5, astro::SiteLongitudeWest);
            double azimuth;
            astro::EquatorialToHorizontal(astro::SiteLatitude, 15.0 * lst - targetRa, targetDec,
                                          azimuth, target[i]);
        }
        benchmark::DoNotOptimize(moon);
        benchmark::DoNotOptimize(target);
    }
    state.SetItemsProcessed(state.iterations() * samples);
}
BENCHMARK(BM_NightCurveMoonAndTarget300)->Unit(benchmark::kMicrosecond);

}  // namespace
