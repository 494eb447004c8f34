// Speed of the observing limits: the usable intervals of one target over one night with all
// three limits set, the Moon sampled once for the night and shared (goal: at most 10
// microseconds), and that shared part of the night itself. The targets are spread over the sky
// as in the observability's benchmark; the night has the Moon up for most of it.
#include <benchmark/benchmark.h>

#include <vector>

#include "bench_support.h"
#include "astro/horizon.h"
#include "mount/limits.h"
#include "evening/night.h"
#include "mount/observability.h"

namespace {

// Evening 2010-05-25: a Moon two days before full, up from dusk to the small hours.
constexpr double TonightJd = 2455342.5 + astro::SiteLongitudeWest / 360.0;
const planning::ObservingLimits AllThree{30.0, 2.0, 30.0, planning::NightChoice::Nautical};

struct Case {
    planning::TargetNight Night;
    planning::Observability Reach;
};

std::vector<Case> Targets(const planning::RestrictionTableSet& tables,
                          const planning::NightInterval& night)
{
    std::vector<Case> targets;
    for (double ra = 0; ra < 360; ra += 7.5)
        for (double dec = -88; dec <= 40; dec += 4) {
            const planning::TargetNight t{ra, dec, night.NightStartJd, night.NightEndJd,
                                          astro::SiteLongitudeWest};
            targets.push_back({t, planning::ComputeObservability(tables, t, astro::SiteLatitude)});
        }
    return targets;
}

void BM_UsableOneTargetNightAllLimits(benchmark::State& state)
{
    const planning::RestrictionTableSet tables = bench::ShippedTables();
    const planning::NightInterval night =
        planning::FindNauticalNight(TonightJd, astro::SiteLongitudeWest, astro::SiteLatitude);
    const planning::UsableNight shared = planning::ComputeUsableNight(
        TonightJd, night, AllThree.Night, astro::SiteLongitudeWest, astro::SiteLatitude);
    const std::vector<Case> targets = Targets(tables, night);
    std::size_t i = 0;
    for (auto _ : state) {
        const planning::Usability u = planning::ComputeUsability(
            tables, targets[i].Reach, targets[i].Night, AllThree, shared, astro::SiteLatitude);
        benchmark::DoNotOptimize(u.EitherHours);
        if (++i == targets.size()) i = 0;
    }
}
BENCHMARK(BM_UsableOneTargetNightAllLimits)->Unit(benchmark::kMicrosecond);

// The part shared by every target of a night: the Moon sampled and its rise and set found.
void BM_UsableNightShared(benchmark::State& state)
{
    const planning::NightInterval night =
        planning::FindNauticalNight(TonightJd, astro::SiteLongitudeWest, astro::SiteLatitude);
    for (auto _ : state) {
        const planning::UsableNight shared = planning::ComputeUsableNight(
            TonightJd, night, AllThree.Night, astro::SiteLongitudeWest, astro::SiteLatitude);
        benchmark::DoNotOptimize(shared.MoonUp.size());
    }
}
BENCHMARK(BM_UsableNightShared)->Unit(benchmark::kMicrosecond);

}  // namespace
