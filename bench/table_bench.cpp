// Speed of the main window's list of tonight's targets: loading a targets file and working out
// every row for the night, a date change that works them all out again, and a list of 100,000
// targets loaded and computed (its memory is read from the process, e.g.
// /usr/bin/time -v build/bench/orvel_bench --benchmark_filter=TargetTable100000).
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "bench_support.h"
#include "astro/horizon.h"
#include "targets/batch.h"
#include "text/messages.h"
#include "evening/night.h"
#include "targets/target_table.h"
#include "evening/tonight.h"
#include "platform/target_table_model.h"

#include <QCoreApplication>

namespace {

// A targets file of n lines "name,h m s,d m s" spread over the sky the site sees; it is removed
// when the benchmark ends.
struct TargetsFile {
    explicit TargetsFile(int n)
        : Path(std::filesystem::temp_directory_path() /
               ("orvel_table_bench_" + std::to_string(::getpid()) + "_" + std::to_string(n) +
                ".csv"))
    {
        bench::WriteSpreadTargets(Path, n);
    }
    ~TargetsFile() { std::filesystem::remove(Path); }
    std::string Name() const { return Path.string(); }
    std::filesystem::path Path;
};

// The file's targets, processed as the list loads them.
std::vector<planning::PreparedTarget> Prepared(const std::string& file)
{
    const planning::TargetFileReading reading = planning::ReadTargetFile(file);
    if (!reading.List) std::abort();
    return planning::PrepareTargets(reading.List->Targets);
}

// The night's computation of a date change, and the list's night made from it.
planning::TableNight Night(const planning::SpinDate& evening)
{
    planning::RecordingMessageBoxes messages;
    const auto tonight = planning::ComputeTonightDates(evening.Year, evening.Month, evening.Day,
                                                       astro::SiteLongitudeWest, messages);
    const planning::NightInterval night = planning::FindNauticalNight(
        tonight->TonightJd, astro::SiteLongitudeWest, astro::SiteLatitude);
    return planning::MakeTableNight(
        {tonight->EveningYear, tonight->EveningMonth, tonight->EveningDay}, tonight->TonightJd,
        night, astro::SiteLongitudeWest, astro::SiteLatitude);
}

// "Targets…" with 1,000 targets: the file read and split, each entry processed, and every row
// worked out for the night already shown.
void BM_TargetTableLoad1000(benchmark::State& state)
{
    const TargetsFile file(1000);
    const planning::RestrictionTableSet tables = bench::ShippedTables();
    const planning::TableNight night = Night({2010, 5, 15});
    for (auto _ : state) {
        planning::TargetTable table;
        table.SetTargets(Prepared(file.Name()));
        table.SetNight(tables, night);
        benchmark::DoNotOptimize(table.Row(999));
    }
}
BENCHMARK(BM_TargetTableLoad1000)->Unit(benchmark::kMillisecond);

// A new list's rows alone: 1,000 targets already read and processed, every row worked out for
// the night already shown (goal: 2 us a row, i.e. per target-evening). Counter "us_per_row".
void BM_TargetTableRows1000(benchmark::State& state)
{
    const TargetsFile file(1000);
    const planning::RestrictionTableSet tables = bench::ShippedTables();
    const planning::TableNight night = Night({2010, 5, 15});
    const std::vector<planning::PreparedTarget> targets = Prepared(file.Name());
    for (auto _ : state)
        benchmark::DoNotOptimize(planning::ComputeTargetNightRows(tables, night, targets));
    state.counters["us_per_row"] = benchmark::Counter(
        double(targets.size()) * 1e-6, benchmark::Counter::kIsIterationInvariantRate |
                                            benchmark::Counter::kInvert);
}
BENCHMARK(BM_TargetTableRows1000)->Unit(benchmark::kMillisecond);

// A click on the day spin edit with 1,000 targets listed: the night's computation and every
// row worked out again.
void BM_TargetTableDateChange1000(benchmark::State& state)
{
    const TargetsFile file(1000);
    const planning::RestrictionTableSet tables = bench::ShippedTables();
    planning::TargetTable table;
    table.SetTargets(Prepared(file.Name()));
    int day = 15;
    for (auto _ : state) {
        table.SetNight(tables, Night({2010, 5, day}));
        benchmark::DoNotOptimize(table.Row(999));
        day = day == 28 ? 1 : day + 1;
    }
}
BENCHMARK(BM_TargetTableDateChange1000)->Unit(benchmark::kMillisecond);

// 100,000 targets read and processed into the list, before any row is computed.
void BM_TargetTable100000Load(benchmark::State& state)
{
    const TargetsFile file(100000);
    for (auto _ : state) {
        planning::TargetTable table;
        table.SetTargets(Prepared(file.Name()));
        benchmark::DoNotOptimize(table.Size());
    }
}
BENCHMARK(BM_TargetTable100000Load)->Unit(benchmark::kMillisecond);

// 100,000 targets with every row worked out for a night: what the window's worker thread does
// on a date change.
void BM_TargetTable100000AllRows(benchmark::State& state)
{
    const TargetsFile file(100000);
    const planning::RestrictionTableSet tables = bench::ShippedTables();
    planning::TargetTable table;
    table.SetTargets(Prepared(file.Name()));
    const planning::TableNight night = Night({2010, 5, 15});
    for (auto _ : state) {
        table.SetNight(tables, night);
        benchmark::DoNotOptimize(table.Row(0));
    }
}
BENCHMARK(BM_TargetTable100000AllRows)->Unit(benchmark::kMillisecond)->Iterations(1);

// The window's model and sorting proxy over 100,000 targets with every row computed, as the
// window holds them once a night's rows are in.
struct Window100000 {
    Window100000() : file(100000), tables(bench::ShippedTables())
    {
        model.SetTargets(Prepared(file.Name()));
        model.SetNight(tables, Night({2010, 5, 15}));
        model.WaitForRows();
        proxy.setSourceModel(&model);
    }
    TargetsFile file;
    planning::RestrictionTableSet tables;
    ui::TargetTableModel model;
    ui::TargetSortModel proxy;
};

QCoreApplication& Application()
{
    static int argc = 1;
    static char name[] = "orvel_bench";
    static char* argv[] = {name, nullptr};
    static QCoreApplication application(argc, argv);
    return application;
}

// A click on a column's header with 100,000 rows: the list sorted by the Moon's distance, then
// by the highest altitude, and so on, each click a full sort on the stored values.
void BM_TargetTableSort100000(benchmark::State& state)
{
    Application();
    Window100000 window;
    const int columns[] = {ui::TargetTableModel::Column("moon_distance"),
                           ui::TargetTableModel::Column("highest_alt")};
    int click = 0;
    for (auto _ : state) {
        window.proxy.sort(columns[click % 2], click % 4 < 2 ? Qt::AscendingOrder
                                                            : Qt::DescendingOrder);
        benchmark::DoNotOptimize(window.proxy.index(0, 0));
        ++click;
    }
}
BENCHMARK(BM_TargetTableSort100000)->Unit(benchmark::kMillisecond);

// A keystroke in the filter with 100,000 rows sorted by the Moon's distance: "1" typed, then
// "12", then back to "1" (every keystroke refilters and resorts all rows).
void BM_TargetTableFilterKeystroke100000(benchmark::State& state)
{
    Application();
    Window100000 window;
    window.proxy.sort(ui::TargetTableModel::Column("moon_distance"), Qt::DescendingOrder);
    int key = 0;
    for (auto _ : state) {
        window.proxy.SetNameFilter(key % 2 == 0 ? QStringLiteral("12") : QStringLiteral("1"));
        benchmark::DoNotOptimize(window.proxy.rowCount());
        ++key;
    }
}
BENCHMARK(BM_TargetTableFilterKeystroke100000)->Unit(benchmark::kMillisecond);

}  // namespace
