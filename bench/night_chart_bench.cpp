// Speed of the night chart's computations on a date click: the target's and the Moon's curves
// (budget: 2 ms together), and the whole night's part (twilight, Moon curve, rise and set).
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>

#include "bench_support.h"
#include "astro/horizon.h"
#include "evening/night.h"
#include "mount/night_chart.h"
#include "targets/night_target.h"
#include "mount/restrictions.h"

namespace {

// Local mean midnight after the evening of 2010-05-15 at the site.
constexpr double TonightJd = 2455332.5 + astro::SiteLongitudeWest / 360.0;

struct Fixture {
    planning::NightSky Sky;
    planning::TargetNight Target;
    planning::Observability Reach;

    Fixture()
    {
        const planning::NightInterval night =
            planning::FindNauticalNight(TonightJd, astro::SiteLongitudeWest, astro::SiteLatitude);
        Sky = planning::ComputeNightSky(TonightJd, night, astro::SiteLongitudeWest,
                                        astro::SiteLatitude);
        Target = planning::TargetNightFor(15 * (17 + 45 / 60.0 + 40 / 3600.0), -29.0078,
                                          TonightJd, night, astro::SiteLongitudeWest);
        Reach = planning::ComputeObservability(bench::ShippedTables(), Target, astro::SiteLatitude);
    }
};

const Fixture& Night()
{
    static const Fixture fixture;
    return fixture;
}

void BM_NightChartTargetAndMoonCurves(benchmark::State& state)
{
    const Fixture& f = Night();
    for (auto _ : state) {
        benchmark::DoNotOptimize(planning::MoonCurve(f.Sky.Sun.SpanStartJd, f.Sky.Sun.SpanEndJd,
                                                     astro::SiteLongitudeWest,
                                                     astro::SiteLatitude));
        benchmark::DoNotOptimize(planning::MakeChartTarget(f.Sky, f.Target, f.Reach));
    }
}
BENCHMARK(BM_NightChartTargetAndMoonCurves)->Unit(benchmark::kMicrosecond);

void BM_NightChartSky(benchmark::State& state)
{
    const Fixture& f = Night();
    for (auto _ : state) {
        benchmark::DoNotOptimize(planning::ComputeNightSky(
            TonightJd, f.Sky.Night, astro::SiteLongitudeWest, astro::SiteLatitude));
    }
}
BENCHMARK(BM_NightChartSky)->Unit(benchmark::kMicrosecond);

}  // namespace
