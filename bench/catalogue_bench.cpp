// Speed of the name catalogue: the load on first need (goal: 20 ms), a look-up (5 µs) and a
// completion of 20 names (1 ms), as the window and orvel_night call them. The load also
// reports the bytes the catalogue holds (goal: under 10 MB resident).
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "catalogue/catalogue.h"
#include "text/text_file.h"

namespace {

const std::string CatalogueFile = std::string(ORVEL_DATA_DIR) + "/" + catalogue::CatalogueFileName;

const catalogue::Catalogue& Loaded()
{
    static const catalogue::Catalogue loaded = [] {
        std::string error;
        return *catalogue::Catalogue::Read(CatalogueFile, error);
    }();
    return loaded;
}

// The whole first need: the file read and parsed, the keys made and sorted.
void BM_CatalogueLoad(benchmark::State& state)
{
    std::size_t bytes = 0;
    for (auto _ : state) {
        std::string error;
        const auto catalogue = catalogue::Catalogue::Read(CatalogueFile, error);
        if (!catalogue) state.SkipWithError(error.c_str());
        bytes = catalogue->MemoryBytes();
        benchmark::DoNotOptimize(catalogue->ObjectCount());
    }
    state.counters["bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_CatalogueLoad)->Unit(benchmark::kMillisecond);

// A mix of the forms typed: catalogue numbers, Bayer in its spellings, Flamsteed, proper and
// deep-sky names, and one unknown name.
void BM_CatalogueLookup(benchmark::State& state)
{
    const catalogue::Catalogue& names = Loaded();
    const std::vector<std::string> queries = {
        "M 42", "NGC 3372", "IC 2944", "HR 2491", "HD 48915", "eta Carinae", "α¹ Cen",
        "alf Cen", "61 Cyg", "Sirius", "Omega Centauri", "Vulcan"};
    std::size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(names.Resolve(queries[i]));
        i = (i + 1) % queries.size();
    }
}
BENCHMARK(BM_CatalogueLookup)->Unit(benchmark::kMicrosecond);

// A prefix with more than 20 completions.
void BM_CatalogueComplete20(benchmark::State& state)
{
    const catalogue::Catalogue& names = Loaded();
    for (auto _ : state) {
        const std::vector<catalogue::Completion> texts = names.Complete("NGC 1");
        if (texts.size() != catalogue::MaxCompletions) state.SkipWithError("not 20 completions");
        benchmark::DoNotOptimize(texts.data());
    }
}
BENCHMARK(BM_CatalogueComplete20)->Unit(benchmark::kMicrosecond);

}  // namespace
