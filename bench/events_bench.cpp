// Speed of the event finder: the events of 100 periodic targets over a semester (goal: at most
// 200 ms), the evenings' shared part (nights, frames, the Moon) included. The targets are spread
// over the sky the site sees, with the periods and lengths of hot Jupiters' transits and of
// eclipsing binaries, the same list every run.
#include <benchmark/benchmark.h>

#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "events/event_finder.h"
#include "mount/restrictions.h"
#include "text/messages.h"

namespace {

std::vector<events::EventTarget> PeriodicTargets(int n)
{
    std::mt19937 random(20261218);
    std::uniform_real_distribution<double> ra(0, 360), sinDec(-1, std::sin(0.6)),
        period(0.8, 6.0), minutes(60, 300), phase(0, 1);
    std::vector<events::EventTarget> targets;
    for (int i = 0; i < n; ++i) {
        events::EventTarget t;
        t.Name = "periodic " + std::to_string(i);
        t.RaJ2000 = ra(random);
        t.DecJ2000 = std::asin(sinDec(random)) * 180 / 3.14159265358979323846;
        t.Columns.Period = period(random);
        t.Columns.Epoch = 2460000.5 + phase(random) * *t.Columns.Period;
        t.Columns.EventMinutes = minutes(random);
        t.Columns.EpochSigmaMinutes = 1.0;
        t.Columns.PeriodSigmaMinutes = 0.01;
        targets.push_back(t);
    }
    return targets;
}

void FindSemester(benchmark::State& state, const planning::ObservingLimits& limits)
{
    planning::RestrictionTableSet tables;
    if (planning::LoadRestrictionTables(ORVEL_DATA_DIR, tables)) {
        state.SkipWithError("the shipped restriction files cannot be read");
        return;
    }
    const std::vector<events::EventTarget> targets = PeriodicTargets(100);
    planning::RecordingMessageBoxes messages;
    std::size_t found = 0;
    for (auto _ : state) {
        const events::EventSearch search =
            events::FindEvents(targets, tables, limits, {{2026, 4, 1}, {2026, 9, 30}}, messages);
        found = search.Events.size();
        benchmark::DoNotOptimize(search);
    }
    state.counters["events"] = static_cast<double>(found);
}

void BM_Events100TargetsSemester(benchmark::State& state)
{
    FindSemester(state, {});
}
BENCHMARK(BM_Events100TargetsSemester)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_Events100TargetsSemesterAllLimits(benchmark::State& state)
{
    FindSemester(state, {30.0, 2.0, 30.0, planning::NightChoice::Nautical});
}
BENCHMARK(BM_Events100TargetsSemesterAllLimits)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
