// Speed of tonight's plan (goals: a 20-target plan at most 5 ms, a 12-target exact plan at most
// 50 ms and a 16-target one at most 150 ms, a 1,000-target plan at most 200 ms). The windows are the observability's intervals over
// one night computed beforehand: the scheduler alone is timed.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <random>
#include <vector>

#include "bench_support.h"
#include "plan_support.h"
#include "astro/horizon.h"
#include "evening/night.h"
#include "mount/observability.h"
#include "targets/target_list.h"
#include "scheduling/plan.h"
#include "platform/list_plan.h"

namespace {

// The evening 2010-05-15 and `count` targets that reach some of the night. With `farSouth`
// they are far south, usable most of the night: every subset of a short list fits somewhere,
// the exact search's hardest case.
scheduling::PlanInput PlanInputOf(std::size_t count, bool farSouth)
{
    const planning::RestrictionTableSet tables = bench::ShippedTables();
    scheduling::PlanInput input =
        bench::EmptyPlanInput(2455332.5 + astro::SiteLongitudeWest / 360.0);
    std::mt19937 rng(2010);
    std::uniform_real_distribution<double> ra(0, 360), dec(farSouth ? -75 : -85, farSouth ? -45 : 25);
    std::uniform_int_distribution<int> priority(1, 9), duration(20, 60);
    while (input.Targets.size() < count) {
        const planning::TargetNight targetNight{ra(rng), dec(rng), input.NightStartJd,
                                                input.NightEndJd, astro::SiteLongitudeWest};
        const planning::Observability o =
            planning::ComputeObservability(tables, targetNight, astro::SiteLatitude);
        if (o.EitherHours < 1) continue;
        struct planning::TargetColumns columns;  // the type, not the list's function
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

void BM_PlanExact(benchmark::State& state)
{
    const scheduling::PlanInput input = PlanInputOf(static_cast<std::size_t>(state.range(0)), true);
    for (auto _ : state) {
        const scheduling::Plan plan = scheduling::PlanExact(input);
        if (!plan.Exact) std::abort();
        benchmark::DoNotOptimize(plan.Flips);
    }
}
BENCHMARK(BM_PlanExact)->Arg(12)->Arg(16)->Unit(benchmark::kMillisecond);

// The window's whole plan of a list of `count` targets (the usable intervals under an altitude
// limit, then the plan), as "Plan night" makes it: lists whose plan takes more than 100 ms are
// planned on another thread (ui::SlowPlanTargets).
void BM_ListPlan(benchmark::State& state)
{
    std::mt19937 rng(2010);
    std::uniform_int_distribution<int> hours(0, 23), minutes(0, 59), degrees(-85, 25);
    std::string csv = "name,ra,dec\n";
    for (long i = 0; i < state.range(0); ++i)
        csv += "T" + std::to_string(i) + "," + std::to_string(hours(rng)) + " " +
               std::to_string(minutes(rng)) + " 0," + std::to_string(degrees(rng)) + " " +
               std::to_string(minutes(rng)) + " 0\n";
    ui::ListPlanRequest request;
    request.Targets = std::make_shared<const std::vector<planning::PreparedTarget>>(
        planning::PrepareTargets(planning::ReadTargets(csv, "bench.csv").Targets));
    request.TonightJd = 2455332.5 + astro::SiteLongitudeWest / 360.0;
    request.Night = planning::FindNauticalNight(request.TonightJd, astro::SiteLongitudeWest,
                                                astro::SiteLatitude);
    request.Tables = bench::ShippedTables();
    request.Limits.MinAltitude = 30;
    for (auto _ : state) {
        const ui::SessionPlan plan = ui::PlanList(request);
        benchmark::DoNotOptimize(plan.Blocks.size());
    }
}
BENCHMARK(BM_ListPlan)->Arg(500)->Arg(5000)->Arg(10000)->Unit(benchmark::kMillisecond);

}  // namespace
