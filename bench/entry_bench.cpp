// Speed of the target entry on long texts: the split must stay linear in the text's length
// (a 128k-character text once took seconds), while the plain split it is tested against is
// quadratic. Run with --benchmark_filter=Split to see both with their fitted complexity.
#include <benchmark/benchmark.h>

#include <string>

#include "targets/target_entry.h"

namespace {

// Digits without a point, cut in pairs: the plain split's worst case.
std::string Digits(benchmark::State& state)
{
    return std::string(static_cast<std::size_t>(state.range(0)), '7') + " ";
}

void BM_SplitCoordinateTextPlain(benchmark::State& state)
{
    const std::string text = Digits(state);
    for (auto _ : state) benchmark::DoNotOptimize(planning::SplitCoordinateText(text));
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_SplitCoordinateTextPlain)->RangeMultiplier(4)->Range(1 << 10, 1 << 14)
    ->Unit(benchmark::kMicrosecond)->Complexity(benchmark::oNSquared);

void BM_SplitCoordinateTextFast(benchmark::State& state)
{
    const std::string text = Digits(state);
    for (auto _ : state) benchmark::DoNotOptimize(planning::SplitCoordinateTextFast(text));
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_SplitCoordinateTextFast)->RangeMultiplier(4)->Range(1 << 10, 1 << 17)
    ->Unit(benchmark::kMicrosecond)->Complexity();

// As the readings call it, for the three numbers they read: the scan alone, without the cost of
// storing 64k parts (which on a busy machine is mostly the allocator's page faults).
void BM_SplitCoordinateTextFastThreeParts(benchmark::State& state)
{
    const std::string text = Digits(state);
    for (auto _ : state) benchmark::DoNotOptimize(planning::SplitCoordinateTextFast(text, 3));
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_SplitCoordinateTextFastThreeParts)->RangeMultiplier(4)->Range(1 << 10, 1 << 17)
    ->Unit(benchmark::kMicrosecond)->Complexity(benchmark::oN);

// Whole entries of 128k characters as the window or the command line gets them: digits cut in
// pairs, one number with a point, and numbers in the catalogue form.
void BM_ReadRightAscensionLong(benchmark::State& state)
{
    constexpr std::size_t Size = 1 << 17;
    std::string text;
    switch (state.range(0)) {
    case 0: text = std::string(Size, '1'); break;
    case 1: text = "1." + std::string(Size, '1'); break;
    default:
        while (text.size() < Size) text += "5h35m17s";
    }
    for (auto _ : state) benchmark::DoNotOptimize(planning::ReadRightAscension(text));
}
BENCHMARK(BM_ReadRightAscensionLong)->DenseRange(0, 2)->Unit(benchmark::kMicrosecond);

}  // namespace
