// Speed of the solar place and of one night search built from it.
#include <benchmark/benchmark.h>

#include "astro/caltime.h"
#include "astro/horizon.h"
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

// The nautical-night search over a whole day centred on local mean midnight, in ten thousand
// steps of 0.0001 day: Sun's place, sidereal time, hour angle, altitude, crossing test of -12
// degrees. It runs all ten thousand steps (the planner stops at the morning crossing, after
// about two thirds of them), so this is the worst case of one date change.
void BM_NightSearchTenThousandSteps(benchmark::State& state) {
    // Local mean midnight of 2024-06-15 at the site: 0h UT plus the longitude west in days.
    const double tonightJd = 2460476.5 + astro::SiteLongitudeWest / 360.0;
    constexpr double limit = -12.0;
    for (auto _ : state) {
        double searchJd = tonightJd - 0.5;
        double prevAltitude = -999.0;
        double startJd = -999.0;
        double endJd = -999.0;
        for (int step = 0; step < 10000; ++step) {
            searchJd = searchJd + 0.0001;
            double ra, dec, distance;
            astro::ApparentSun((searchJd - 2451545.0) / 36525.0, ra, dec, distance);
            const double lst =
                astro::LocalSiderealTime(searchJd - 2400000.5, astro::SiteLongitudeWest);
            double azimuth, altitude;
            astro::EquatorialToHorizontal(astro::SiteLatitude, lst * 15.0 - ra, dec, azimuth,
                                          altitude);
            if (prevAltitude > -900.0 && (prevAltitude - limit) * (altitude - limit) <= 0.0) {
                (startJd < -900.0 ? startJd : endJd) = searchJd - 0.00005;
            }
            prevAltitude = altitude;
        }
        benchmark::DoNotOptimize(startJd);
        benchmark::DoNotOptimize(endJd);
    }
    state.SetItemsProcessed(state.iterations() * 10000);
}
BENCHMARK(BM_NightSearchTenThousandSteps)->Unit(benchmark::kMillisecond);

}  // namespace
