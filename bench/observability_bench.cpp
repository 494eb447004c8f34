// Speed of the observability: one target over one night, as the batch computes it for every
// target of every evening (goal: at most 5 microseconds). The targets are spread over the sky
// so that every kind of night (all night, never, one or two intervals) is in the mix.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <vector>

#include "bench_support.h"
#include "astro/horizon.h"
#include "evening/night.h"
#include "targets/night_target.h"
#include "mount/observability.h"

namespace {

void BM_ObservabilityOneTargetNight(benchmark::State& state)
{
    const planning::RestrictionTableSet tables = bench::ShippedTables();
    // Evening 2010-05-15, the batch's first evening in the other benchmarks.
    const double tonightJd = 2455332.5 + astro::SiteLongitudeWest / 360.0;
    const planning::NightInterval interval =
        planning::FindNauticalNight(tonightJd, astro::SiteLongitudeWest, astro::SiteLatitude);
    std::vector<planning::TargetNight> targets;
    for (double ra = 0; ra < 360; ra += 7.5)
        for (double dec = -88; dec <= 40; dec += 4)
            targets.push_back(planning::TargetNightFor(ra, dec, tonightJd, interval,
                                                       astro::SiteLongitudeWest));
    std::size_t i = 0;
    for (auto _ : state) {
        const planning::Observability o =
            planning::ComputeObservability(tables, targets[i], astro::SiteLatitude);
        benchmark::DoNotOptimize(o.EitherHours);
        if (++i == targets.size()) i = 0;
    }
}
BENCHMARK(BM_ObservabilityOneTargetNight)->Unit(benchmark::kMicrosecond);

}  // namespace
