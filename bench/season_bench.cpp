// Speed of the season chart's numbers: one target over a semester of 183 evenings (goal: at
// most 10 ms; with all three limits set at most 30 ms), the evenings' shared part (nights, Moon,
// frames and the Moon sampled for the limits) included, and the target's part alone over
// evenings already computed, as a second target of the same season costs.
#include <benchmark/benchmark.h>

#include "bench_support.h"
#include "season/season.h"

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

const planning::ObservingLimits AllThree{30.0, 2.0, 30.0, planning::NightChoice::Nautical};

void BM_SeasonOneTarget183EveningsAllLimits(benchmark::State& state)
{
    const planning::RestrictionTableSet tables = bench::ShippedTables();
    const planning::TargetEntry entry = planning::ProcessTargetEntry("17 45 40", "-29 0 28");
    planning::RecordingMessageBoxes messages;
    for (auto _ : state) {
        const auto evenings = planning::ComputeSeasonEvenings({2026, 4, 1}, Semester, messages);
        const auto shared = planning::ComputeSeasonUsableNights(*evenings, AllThree);
        benchmark::DoNotOptimize(
            planning::ComputeSeasonNights(tables, *evenings, entry, AllThree, shared));
    }
}
BENCHMARK(BM_SeasonOneTarget183EveningsAllLimits)->Unit(benchmark::kMillisecond);

void BM_SeasonTargetPart183EveningsAllLimits(benchmark::State& state)
{
    const planning::RestrictionTableSet tables = bench::ShippedTables();
    const planning::TargetEntry entry = planning::ProcessTargetEntry("17 45 40", "-29 0 28");
    planning::RecordingMessageBoxes messages;
    const auto evenings = planning::ComputeSeasonEvenings({2026, 4, 1}, Semester, messages);
    const auto shared = planning::ComputeSeasonUsableNights(*evenings, AllThree);
    for (auto _ : state)
        benchmark::DoNotOptimize(
            planning::ComputeSeasonNights(tables, *evenings, entry, AllThree, shared));
}
BENCHMARK(BM_SeasonTargetPart183EveningsAllLimits)->Unit(benchmark::kMillisecond);

}  // namespace
