// Speed of the season chart's numbers: one target over a semester of 183 evenings (goal: at
// most 10 ms), the evenings' shared part (nights and Moon) included, and the target's part
// alone over evenings already computed, as a second target of the same season costs.
#include <benchmark/benchmark.h>

#include "bench_support.h"
#include "planning/season.h"

namespace {

constexpr int Semester = 183;

void BM_SeasonOneTarget183Evenings(benchmark::State& state)
{
    const planning::RestrictionTableSet tables = bench::ShippedTables();
    const planning::TargetEntry entry = planning::ProcessTargetEntry("17 45 40", "-29 0 28");
    planning::RecordingMessageBoxes messages;
    for (auto _ : state) {
        const auto evenings = planning::ComputeSeasonEvenings({2026, 4, 1}, Semester, messages);
        benchmark::DoNotOptimize(planning::ComputeSeasonNights(tables, *evenings, entry));
    }
}
BENCHMARK(BM_SeasonOneTarget183Evenings)->Unit(benchmark::kMillisecond);

void BM_SeasonTargetPart183Evenings(benchmark::State& state)
{
    const planning::RestrictionTableSet tables = bench::ShippedTables();
    const planning::TargetEntry entry = planning::ProcessTargetEntry("17 45 40", "-29 0 28");
    planning::RecordingMessageBoxes messages;
    const auto evenings = planning::ComputeSeasonEvenings({2026, 4, 1}, Semester, messages);
    for (auto _ : state)
        benchmark::DoNotOptimize(planning::ComputeSeasonNights(tables, *evenings, entry));
}
BENCHMARK(BM_SeasonTargetPart183Evenings)->Unit(benchmark::kMillisecond);

}  // namespace
