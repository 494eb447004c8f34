// Speed of the observing run's plan (goals: 7 nights of 30 targets at most 100 ms, 14 nights of
// 200 at most 1 s, 31 nights of 1,000 at most 10 s). The nights' windows are computed
// beforehand, once per night: the run's planner alone is timed, look-ahead and the
// night-by-night run it is compared with included.
#include <benchmark/benchmark.h>

#include "run_support.h"

namespace {

void BM_Run(benchmark::State& state)
{
    const scheduling::RunInput input =
        bench::RandomRun(static_cast<int>(state.range(0)),
                         static_cast<std::size_t>(state.range(1)), 2010, bench::ShippedTables());
    double shares = 0;
    for (auto _ : state) {
        const scheduling::RunPlan run =
            scheduling::PlanRun(input, [&](double share) { shares += share; });
        benchmark::DoNotOptimize(run.Score.Flips);
    }
    benchmark::DoNotOptimize(shares);
}
BENCHMARK(BM_Run)
    ->Args({7, 30})
    ->Args({14, 200})
    ->Args({31, 1000})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

// The night-by-night run alone, for comparison.
void BM_RunNightByNight(benchmark::State& state)
{
    const scheduling::RunInput input =
        bench::RandomRun(static_cast<int>(state.range(0)),
                         static_cast<std::size_t>(state.range(1)), 2010, bench::ShippedTables());
    for (auto _ : state) {
        const scheduling::RunPlan run = scheduling::PlanRunNightByNight(input);
        benchmark::DoNotOptimize(run.Score.Flips);
    }
}
BENCHMARK(BM_RunNightByNight)
    ->Args({7, 30})
    ->Args({14, 200})
    ->Args({31, 1000})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true);

}  // namespace
