// Speed of session files at the window's largest list: 250,000 targets with their own columns
// and a plan of 300 blocks (the rest unscheduled), saved (JSON made and written whole) and
// opened (read, checked and the targets prepared as the list shows them). Both run beside the
// window; the goal is 3 s each.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <filesystem>
#include <random>
#include <string>

#include "targets/batch.h"
#include "platform/session.h"

namespace {

constexpr std::size_t LargestList = 250000;

// Builds the list from a fixed seed, so runs with the same standard library save and open the same
// data. The first 300 targets get plan blocks and the others become unscheduled entries, each tied
// to its target by index.
ui::Session LargestSession()
{
    ui::Session session;
    session.Evening = {2010, 6, 2};
    std::mt19937 random(7);
    std::uniform_int_distribution<int> hours(0, 23), sixty(0, 59), degrees(-88, 60);
    ui::SessionPlan& plan = session.Plan.emplace();
    plan.PlanStartJd = 2455350.45;
    // Block i starts i * 0.001 day after the plan's start and lasts 0.0008 day, so neighbours
    // leave a gap of 0.0002 day and do not overlap; the last one, i = 299, starts at 2455350.749.
    for (std::size_t i = 0; i < LargestList; ++i) {
        planning::TargetLine line;
        line.Name = "Survey field " + std::to_string(i);
        line.Ra = std::to_string(hours(random)) + " " + std::to_string(sixty(random)) + " " +
                  std::to_string(sixty(random));
        line.Dec = std::to_string(degrees(random)) + " " + std::to_string(sixty(random)) + " " +
                   std::to_string(sixty(random));
        line.LineNumber = i + 1;
        // Targets at even indexes carry columns and the odd ones keep the defaults, so both forms
        // are written and read. The last value runs from 1 to 9: i = 16 gives 1 + 7 = 8.
        if (i % 2 == 0) line.Columns = {30.5, 2.25, 45, 12.5, 1 + static_cast<int>(i % 9)};
        session.Targets.push_back(std::move(line));
        if (i < 300)
            plan.Blocks.push_back({i, planning::MountPosition::Main, 2455350.45 + i * 0.001,
                                   2455350.4508 + i * 0.001});
        else
            plan.Unscheduled.push_back({i, "no usable time left in the night"});
    }
    return session;
}

// The process id keeps two runs at the same time from sharing a file. Both benchmarks use this one
// path, and each removes the file when it ends.
std::string SessionFile()
{
    return (std::filesystem::temp_directory_path() /
            ("orvel_session_bench_" + std::to_string(::getpid()) + ".json"))
        .string();
}

void BM_SessionSave250000(benchmark::State& state)
{
    const ui::Session session = LargestSession();
    const std::string file = SessionFile();
    for (auto _ : state) {
        const std::string error = ui::WriteSessionFile(file, session);
        if (!error.empty()) state.SkipWithError(error.c_str());
    }
    state.counters["bytes"] = static_cast<double>(std::filesystem::file_size(file));
    std::filesystem::remove(file);
}
BENCHMARK(BM_SessionSave250000)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_SessionOpen250000(benchmark::State& state)
{
    const std::string file = SessionFile();
    // Written before the timed loop, so that only reading, checking and preparing count.
    ui::WriteSessionFile(file, LargestSession());
    for (auto _ : state) {
        ui::SessionReading reading = ui::ReadSessionFile(file);
        if (!reading.Content) state.SkipWithError(reading.Error.c_str());
        else benchmark::DoNotOptimize(planning::PrepareTargets(reading.Content->Targets));
    }
    std::filesystem::remove(file);
}
BENCHMARK(BM_SessionOpen250000)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
