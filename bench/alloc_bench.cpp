// Heap allocations per evening in steady state: the batch (one target, its rows written) and the
// season's evenings. Every operator new of this benchmark program is counted; the figure is the
// difference between a run of many evenings and a run of a few, per evening in between, so
// that what a run sets up once (its buffers, the tables) cancels out. Counter
// "allocs_per_evening" (goal: 0).
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <ostream>
#include <streambuf>

#include "astro/horizon.h"
#include "bench_support.h"
#include "targets/batch.h"
#include "season/season.h"

namespace {

std::atomic<long long> Allocations{0};

}  // namespace

void* operator new(std::size_t size)
{
    Allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size) { return operator new(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept
{
    Allocations.fetch_add(1, std::memory_order_relaxed);
    return std::malloc(size ? size : 1);
}
void* operator new[](std::size_t size, const std::nothrow_t& tag) noexcept
{
    return operator new(size, tag);
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }

namespace {

// A stream that drops what is written, so that the rows' text costs no growing buffer.
class NullBuffer : public std::streambuf {
protected:
    int overflow(int c) override { return c; }
    std::streamsize xsputn(const char*, std::streamsize n) override { return n; }
};

long long BatchAllocations(int nights, const planning::RestrictionTableSet& tables,
                           const std::vector<planning::PreparedTarget>& targets)
{
    NullBuffer buffer;
    std::ostream out(&buffer);
    planning::BatchRowWriter writer(out, false);
    planning::RecordingMessageBoxes messages;
    const long long before = Allocations.load();
    planning::PlanBatch({2026, 1, 1}, nights, tables, targets, messages,
                        [&](const planning::BatchRow& row) { writer.Write(row); });
    return Allocations.load() - before;
}

void BM_AllocationsPerEveningBatch(benchmark::State& state)
{
    const planning::RestrictionTableSet tables = bench::ShippedTables();
    const std::vector<planning::PreparedTarget> targets =
        planning::PrepareTargets({{"Sgr A*", "17 45 40", "-29 0 28", 1, {}}});
    constexpr int Few = 5, Many = 65;
    double perEvening = 0;
    for (auto _ : state) {
        const long long few = BatchAllocations(Few, tables, targets);
        const long long many = BatchAllocations(Many, tables, targets);
        perEvening = double(many - few) / (Many - Few);
    }
    state.counters["allocs_per_evening"] = perEvening;
}
BENCHMARK(BM_AllocationsPerEveningBatch)->Unit(benchmark::kMillisecond)->Iterations(1);

long long SeasonAllocations(int evenings, const planning::RestrictionTableSet& tables,
                            const planning::TargetEntry& entry)
{
    planning::RecordingMessageBoxes messages;
    const long long before = Allocations.load();
    const auto shared = planning::ComputeSeasonEvenings({2026, 4, 1}, evenings, messages);
    benchmark::DoNotOptimize(planning::ComputeSeasonNights(tables, *shared, entry));
    return Allocations.load() - before;
}

// The season's evenings hold their results for the chart, so a few allocations per evening are
// the results themselves; the counter shows how many.
void BM_AllocationsPerEveningSeason(benchmark::State& state)
{
    const planning::RestrictionTableSet tables = bench::ShippedTables();
    const planning::TargetEntry entry = planning::ProcessTargetEntry("17 45 40", "-29 0 28");
    constexpr int Few = 3, Many = 183;
    double perEvening = 0;
    for (auto _ : state) {
        const long long few = SeasonAllocations(Few, tables, entry);
        const long long many = SeasonAllocations(Many, tables, entry);
        perEvening = double(many - few) / (Many - Few);
    }
    state.counters["allocs_per_evening"] = perEvening;
}
BENCHMARK(BM_AllocationsPerEveningSeason)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
