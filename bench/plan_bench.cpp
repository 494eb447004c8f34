// Speed of tonight's plan (goals: a 20-target plan at most 5 ms, a 12-target exact plan at most
// 50 ms, a 1,000-target plan at most 200 ms). The windows are the observability's intervals over
// one night computed beforehand: the scheduler alone is timed.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <random>
#include <vector>

#include "bench_support.h"
#include "astro/horizon.h"
#include "planning/night.h"
#include "planning/observability.h"
#include "scheduling/plan.h"

namespace {

// The evening 2010-05-15 and `count` targets that reach some of the night. With `farSouth`
// they are far south, usable most of the night: every subset of a short list fits somewhere,
// the exact search's hardest case.
scheduling::PlanInput PlanInputOf(std::size_t count, bool farSouth)
{
    const planning::RestrictionTableSet tables = bench::ShippedTables();
    const double tonightJd = 2455332.5 + astro::SiteLongitudeWest / 360.0;
    const planning::NightInterval night =
        planning::FindNauticalNight(tonightJd, astro::SiteLongitudeWest, astro::SiteLatitude);
    scheduling::PlanInput input;
    input.NightStartJd = input.PlanStartJd = night.NightStartJd;
    input.NightEndJd = night.NightEndJd;
    input.Latitude = astro::SiteLatitude;
    std::mt19937 rng(2010);
    std::uniform_real_distribution<double> ra(0, 360), dec(farSouth ? -75 : -85, farSouth ? -45 : 25);
    std::uniform_int_distribution<int> priority(1, 9), duration(20, 60);
    while (input.Targets.size() < count) {
        const planning::TargetNight targetNight{ra(rng), dec(rng), night.NightStartJd,
                                                night.NightEndJd, astro::SiteLongitudeWest};
        const planning::Observability o =
            planning::ComputeObservability(tables, targetNight, astro::SiteLatitude);
        if (o.EitherHours < 1) continue;
        planning::TargetColumns columns;
        columns.DurationMinutes = duration(rng);
        columns.Priority = priority(rng);
        input.Targets.push_back(scheduling::MakePlanTarget(
            "T", targetNight.TargetRa, targetNight.TargetDec, targetNight, columns, o.Main,
            o.Reverse, input.Parameters));
    }
    return input;
}

void BM_Plan(benchmark::State& state)
{
    const scheduling::PlanInput input = PlanInputOf(static_cast<std::size_t>(state.range(0)), false);
    for (auto _ : state) {
        const scheduling::Plan plan = scheduling::PlanNight(input);
        benchmark::DoNotOptimize(plan.Flips);
    }
}
BENCHMARK(BM_Plan)->Arg(20)->Arg(1000)->Unit(benchmark::kMillisecond);

void BM_PlanExact12(benchmark::State& state)
{
    const scheduling::PlanInput input = PlanInputOf(12, true);
    for (auto _ : state) {
        const scheduling::Plan plan = scheduling::PlanExact(input);
        if (!plan.Exact) std::abort();
        benchmark::DoNotOptimize(plan.Flips);
    }
}
BENCHMARK(BM_PlanExact12)->Unit(benchmark::kMillisecond);

}  // namespace
