// Speed of the planner's own computations: the night search, one date click's compute as the
// window runs it, one evening with one target as orvel_night computes it, the batch of
// orvel_night in-process (1,000 targets over 30 evenings, 10,000 over one), and the crossing
// searches of one evening for 1,000 targets, one target at a time and over shared steps.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "bench_support.h"
#include "targets/batch.h"
#include "targets/night_target.h"
#include "app/night/run.h"
#include "app/night/session.h"
#include "astro/horizon.h"
#include "mount/crossings.h"
#include "mount/crossings_fast.h"
#include "evening/night.h"
#include "mount/observability.h"

namespace {

// Targets typed as "h m s" and "d m s", spread over the sky the site sees.
std::vector<planning::TargetLine> RandomTargets(int count)
{
    std::mt19937 random(1000);
    std::uniform_int_distribution<int> hours(0, 23), sixty(0, 59), degrees(-88, 60);
    std::vector<planning::TargetLine> lines;
    for (int i = 0; i < count; ++i) {
        const std::string ra = std::to_string(hours(random)) + " " + std::to_string(sixty(random)) +
                               " " + std::to_string(sixty(random));
        const std::string dec = std::to_string(degrees(random)) + " " +
                                std::to_string(sixty(random)) + " " + std::to_string(sixty(random));
        lines.push_back({"t" + std::to_string(i), ra, dec, static_cast<std::size_t>(i + 1), {}});
    }
    return lines;
}

std::vector<planning::TargetLine> ThousandTargets() { return RandomTargets(1000); }

// The planner's own nautical-night search, as every date click runs it (mid-June, a long night).
void BM_FindNauticalNight(benchmark::State& state)
{
    // Local mean midnight of 2024-06-15 at the site: 0h UT plus the longitude west in days.
    const double tonightJd = 2460476.5 + astro::SiteLongitudeWest / 360.0;
    for (auto _ : state) {
        const planning::NightInterval night =
            planning::FindNauticalNight(tonightJd, astro::SiteLongitudeWest, astro::SiteLatitude);
        benchmark::DoNotOptimize(night);
    }
}
BENCHMARK(BM_FindNauticalNight)->Unit(benchmark::kMillisecond);

// One click on a date as the window handles it: tonight's dates, the nautical night, the target
// entry, its place of date, the four crossing searches of the paint and the observability, for
// Orion in mid-May. The evening alternates, so that each click turns the target to a new date.
void BM_DateClick(benchmark::State& state)
{
    const planning::RestrictionTableSet tables = bench::ShippedTables();
    planning::RecordingMessageBoxes messages;
    int day = 15;
    for (auto _ : state) {
        day = day == 15 ? 16 : 15;
        const auto planned =
            night::PlanEvening({2010, 5, day}, "5 35 17", "-5 23 28", true, messages);
        const planning::TargetNight target = night::TargetNightOf(*planned);
        const planning::AccessibilityTimes times = planning::ComputeAccessibility(tables, target);
        const planning::Observability reach =
            planning::ComputeObservability(tables, target, astro::SiteLatitude);
        benchmark::DoNotOptimize(times);
        benchmark::DoNotOptimize(reach);
    }
}
BENCHMARK(BM_DateClick)->Unit(benchmark::kMillisecond);

// The night's computation, the entry and the paint's four searches for Orion in mid-May, with
// the plot's layout and captions.
void BM_OneNightOneTarget(benchmark::State& state)
{
    const planning::RestrictionTableSet tables = bench::ShippedTables();
    const night::PlotView view = night::MakePlotView(night::DefaultOuterWidth);
    planning::RecordingMessageBoxes messages;
    for (auto _ : state) {
        const auto planned =
            night::PlanEvening({2010, 5, 15}, "5 35 17", "-5 23 28", true, messages);
        const planning::AccessibilityCaptions captions =
            night::PaintCaptions(night::Picture(*planned, view, tables));
        benchmark::DoNotOptimize(captions);
    }
}
BENCHMARK(BM_OneNightOneTarget)->Unit(benchmark::kMillisecond);

// The whole batch: 30 nights searched, 1,000 targets with four crossing searches each.
void BM_Batch1000TargetsThirtyNights(benchmark::State& state)
{
    const planning::RestrictionTableSet tables = bench::ShippedTables();
    const std::vector<planning::PreparedTarget> targets =
        planning::PrepareTargets(ThousandTargets());
    planning::RecordingMessageBoxes messages;
    for (auto _ : state) {
        std::size_t crossings = 0;
        planning::PlanBatch(
            {2010, 5, 15}, 30, tables, targets, messages,
            [&](const planning::BatchRow& row) { crossings += row.Times.MainIn > -900; });
        benchmark::DoNotOptimize(crossings);
    }
}
// At least two seconds of runs, so that the median stands on many of them.
BENCHMARK(BM_Batch1000TargetsThirtyNights)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// orvel_night --targets FILE --nights N as the program runs it, in-process: reading and
// preparing the targets, planning, and writing the CSV to memory. Args: targets, nights.
void BM_BatchRun(benchmark::State& state)
{
    const int targetCount = static_cast<int>(state.range(0));
    const std::filesystem::path file =
        std::filesystem::temp_directory_path() /
        ("orvel_bench_targets_" + std::to_string(targetCount) + ".csv");
    {
        std::ofstream out(file);
        out << "name,ra,dec\n";
        for (const planning::TargetLine& line : RandomTargets(targetCount))
            out << line.Name << "," << line.Ra << "," << line.Dec << "\n";
    }
    const std::vector<std::string> args = {"--targets", file.string(), "--evening", "2010-5-15",
                                           "--nights", std::to_string(state.range(1)),
                                           "--dir", bench::DataFolder().string()};
    for (auto _ : state) {
        std::ostringstream out, err;
        if (night::RunNight(args, out, err) != 0) state.SkipWithError("the batch failed");
        benchmark::DoNotOptimize(out.str().size());
    }
    std::filesystem::remove(file);
}
// At least two seconds of runs, so that the median stands on many of them.
BENCHMARK(BM_BatchRun)
    ->Args({1000, 30})
    ->Args({10000, 1})
    ->Unit(benchmark::kMillisecond)
    ->MinTime(2.0);

// The crossing searches alone for 1,000 targets on one evening: step by step (Arg 0) and over
// the shared steps (Arg 1).
void BM_ThousandTargetsOneNight(benchmark::State& state)
{
    const bool fast = state.range(0) == 1;
    const planning::RestrictionTableSet tables = bench::ShippedTables();
    const std::vector<planning::PreparedTarget> targets =
        planning::PrepareTargets(ThousandTargets());
    planning::RecordingMessageBoxes messages;
    const auto planned = night::PlanEvening({2010, 5, 15}, "", "", false, messages);
    const planning::NightInterval nightInterval = planned->Night;
    for (auto _ : state) {
        double sum = 0;
        const planning::NightSteps steps =
            fast ? planning::ComputeNightSteps(nightInterval.NightStartJd, nightInterval.NightEndJd,
                                           astro::SiteLongitudeWest)
                 : planning::NightSteps{};
        for (const planning::PreparedTarget& target : targets) {
            if (!target.Entry.TargetValid) continue;
            const planning::TargetNight night =
                planning::TargetNightFor(target.Entry, planned->Tonight.TonightJd, nightInterval,
                                         astro::SiteLongitudeWest);
            const planning::AccessibilityTimes times =
                fast ? planning::ComputeAccessibilityFast(tables, steps, night.TargetRa,
                                                          night.TargetDec)
                     : planning::ComputeAccessibility(tables, night);
            sum += times.MainIn + times.MainOut + times.ReverseIn + times.ReverseOut;
        }
        benchmark::DoNotOptimize(sum);
    }
}
BENCHMARK(BM_ThousandTargetsOneNight)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
