#include "scheduling/run_plan.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "astro/horizon.h"
#include "scheduling/night_log.h"
#include "scheduling/tests/plan_checker.h"

namespace scheduling {
namespace {

using testing::MinutesPerDay;
using testing::PlanFaults;

constexpr double Minute = 1.0 / MinutesPerDay;
constexpr double FirstNightStart = 2460310.55;  // JD, 1 Jan 2024 about 01:12 UT

using Minutes = std::vector<std::pair<double, double>>;  // windows as minutes into the night

double NightStart(int night) { return FirstNightStart + night; }

// A target of night `night` with its main windows in minutes into that night.
PlanTarget Target(const std::string& name, int night, double ra, double dec, double duration,
                  int priority, const Minutes& main)
{
    PlanTarget t;
    t.Name = name;
    t.RaJ2000 = ra;
    t.DecJ2000 = dec;
    t.Night.TargetRa = ra;
    t.Night.TargetDec = dec;
    t.Night.NightStartJd = NightStart(night);
    t.Night.NightEndJd = NightStart(night) + 10.0 / 24;
    t.Night.SiteLongitudeWest = astro::SiteLongitudeWest;
    t.DurationMinutes = duration;
    t.Priority = priority;
    for (const auto& [a, b] : main)
        t.Main.push_back({NightStart(night) + a * Minute, NightStart(night) + b * Minute});
    return t;
}

PlanInput NightInput(int night, double hours)
{
    PlanInput input;
    input.NightStartJd = input.PlanStartJd = NightStart(night);
    input.NightEndJd = NightStart(night) + hours / 24;
    input.Latitude = astro::SiteLatitude;
    return input;
}

// A run's target: name, place, duration and priority, its windows on each night, its request.
struct RunTargetCase {
    std::string Name;
    double Ra, Dec, Duration;
    int Priority;
    std::vector<Minutes> Windows;  // per night
    RunRequest Request;
};

RunInput RunOf(const std::vector<RunTargetCase>& targets, int nights, double hours)
{
    RunInput run;
    for (int k = 0; k < nights; ++k) {
        run.Nights.push_back(NightInput(k, hours));
        for (const RunTargetCase& t : targets)
            run.Nights.back().Targets.push_back(
                Target(t.Name, k, t.Ra, t.Dec, t.Duration, t.Priority, t.Windows[k]));
    }
    for (const RunTargetCase& t : targets) run.Requests.push_back(t.Request);
    return run;
}

RunRequest Single(double minutes) { return {minutes, minutes, std::nullopt, 0}; }

// Every night's plan is valid for the input it was given, blocks as long as their copies.
void ExpectValidNights(const RunPlan& run)
{
    for (std::size_t k = 0; k < run.Nights.size(); ++k)
        EXPECT_EQ(PlanFaults(run.Nights[k].Input, run.Nights[k].Plan), std::vector<std::string>{})
            << "night " << k;
}

// Night 1 holds either the two flexible targets or the one usable only tonight; night 2 has
// room for the two. Planned night by night, the first night takes the two (more targets) and
// the long one is lost; looking ahead, all three are done. With eight never-usable targets the
// run is too large to try every assignment, and the look-ahead's moves must find it.
TEST(RunPlan, LookAheadCompletesATargetNightByNightPlanningLoses)
{
    for (const int fillers : {0, 8}) {
        const Minutes all{{0, 120}};
        std::vector<RunTargetCase> targets = {
            {"A1", 100, -60, 50, 5, {all, all}, Single(50)},
            {"A2", 101, -60, 50, 5, {all, all}, Single(50)},
            {"B", 102, -60, 110, 5, {all, {}}, Single(110)},
        };
        for (int f = 0; f < fillers; ++f)
            targets.push_back({"F" + std::to_string(f), 10, 0, 30, 5, {{}, {}}, Single(30)});
        const RunInput input = RunOf(targets, 2, 2);

        const RunPlan baseline = PlanRunNightByNight(input);
        EXPECT_EQ(baseline.Score.Completed[4], 2) << fillers;
        EXPECT_FALSE(baseline.Targets[2].Complete);

        const RunPlan run = PlanRun(input);
        EXPECT_EQ(run.Score.Completed[4], 3) << fillers;
        EXPECT_TRUE(run.LookAhead);
        for (std::size_t i = 0; i < 3; ++i) EXPECT_TRUE(run.Targets[i].Complete) << i;
        ExpectValidNights(run);
    }
}

// 200 minutes in blocks of 40 to 60 minutes, at most 120 a night, over three nights of which
// the second cannot hold a 40-minute block: every block is 40 minutes or more, no night takes
// more than 120, and the blocks add up to the 200.
TEST(RunPlan, SplitTargetKeepsMinimumBlockAndNightlyCap)
{
    const RunInput input = RunOf({{"S", 100, -60, 60, 1, {{{0, 240}}, {{0, 35}}, {{0, 240}}},
                                   {200, 40, 120, 0}}},
                                 3, 4);
    const RunPlan run = PlanRun(input);
    ExpectValidNights(run);
    double sum = 0;
    for (const RunNight& night : run.Nights) {
        double nightly = 0;
        for (const PlanBlock& block : night.Plan.Blocks) {
            const double length = (block.EndJd - block.StartJd) * MinutesPerDay;
            EXPECT_GE(length, 40 - 1e-6);
            nightly += length;
        }
        EXPECT_LE(nightly, 120 + 1e-6);
        sum += nightly;
    }
    EXPECT_NEAR(sum, 200, 1e-6);
    EXPECT_NEAR(run.Targets[0].PlannedMinutes, 200, 1e-9);
    EXPECT_TRUE(run.Targets[0].Complete);
    EXPECT_TRUE(run.Nights[1].Plan.Blocks.empty());
}

// A log read and counted, then the rest of tonight and tomorrow planned from 02:00 on: the
// target marked done is planned nowhere, the failed one is planned again in full, the partly
// done one for what is missing, and nothing tonight starts before the replan's start.
TEST(RunPlan, ReplanFromALogKeepsWhatWasDone)
{
    const Minutes all{{0, 480}};
    RunInput input = RunOf({{"Done", 100, -60, 60, 5, {all, all}, Single(60)},
                            {"Failed", 110, -60, 60, 5, {all, all}, Single(60)},
                            {"Half", 120, -60, 60, 5, {all, all}, {60, 20, std::nullopt, 0}}},
                           2, 8);
    const NightLogRead read = ReadNightLog("evening,name,minutes,status\n"
                                           "2023-12-31,Half,30,partial\n"
                                           "2024-1-1,Done,60,done\n"
                                           "2024-01-01,Failed,45,failed\n",
                                           "log.csv");
    ASSERT_EQ(read.Errors, std::vector<std::string>{});
    std::vector<double> done;
    EXPECT_EQ(CountLogged(read.Log, {"Done", "Failed", "Half"}, 2024, 1, 1, "log.csv", done),
              std::vector<std::string>{});
    EXPECT_EQ(done, (std::vector<double>{60, 0, 30}));
    for (std::size_t i = 0; i < done.size(); ++i) input.Requests[i].DoneMinutes = done[i];
    const double replanStart = NightStart(0) + 120 * Minute;
    input.Nights[0].PlanStartJd = replanStart;

    const RunPlan run = PlanRun(input);
    ExpectValidNights(run);
    for (const PlanBlock& block : run.Nights[0].Plan.Blocks)
        EXPECT_GE(block.StartJd, replanStart);
    for (const RunNight& night : run.Nights)
        for (const std::size_t source : night.Source) EXPECT_NE(source, 0u);
    EXPECT_EQ(run.Targets[0].PlannedMinutes, 0);
    EXPECT_EQ(run.Targets[0].DoneMinutes, 60);
    EXPECT_TRUE(run.Targets[0].Complete);
    EXPECT_EQ(run.Targets[1].PlannedMinutes, 60);
    EXPECT_EQ(run.Targets[2].PlannedMinutes, 30);
    EXPECT_TRUE(run.Targets[1].Complete && run.Targets[2].Complete);
}

TEST(RunPlan, LogErrorsNameFileAndLine)
{
    const NightLogRead read = ReadNightLog("2024-1-1,A,30,done\n"
                                           "2024-2-30,A,30,done\n"
                                           "2024-1-1,A,0,done\n"
                                           "2024-1-1,A,30,skipped\n"
                                           "2024-1-1,A,30\n"
                                           "\n"
                                           "2024-1-1,\"A,30,done\n"
                                           "2024-1-2,A,30,done\n"
                                           "2024-1-1,Z,0,failed\n",
                                           "log.csv");
    EXPECT_EQ(read.Errors,
              (std::vector<std::string>{
                  "log.csv:2: evening \"2024-2-30\" is not a calendar date Y-M-D",
                  "log.csv:3: minutes \"0\" is not a number above 0 up to 1440",
                  "log.csv:4: status \"skipped\" is not done, partial or failed",
                  "log.csv:5: expected 4 fields evening,name,minutes,status, found 3",
                  "log.csv:7: unterminated quote or text after a closing quote"}));
    std::vector<double> done;
    EXPECT_EQ(CountLogged(read.Log, {"A"}, 2024, 1, 1, "log.csv", done),
              (std::vector<std::string>{
                  "log.csv:8: the evening 2024-1-2 is after the run's first evening 2024-1-1",
                  "log.csv:9: no target of the list is named \"Z\""}));
    EXPECT_EQ(done, std::vector<double>{30});
}

// Criterion 1 against brute force on tiny runs: over every way to give each of five targets
// one night of three or none, the best completed targets per priority whose every night's
// set fits in one valid plan; the run must reach it.
TEST(RunPlan, CompletedPerPriorityMatchesBruteForceOnTinyRuns)
{
    std::mt19937 rng(30);
    std::uniform_real_distribution<double> start(0, 200), length(30, 240), place(0, 40);
    std::uniform_int_distribution<int> duration(40, 110), priority(1, 3), usable(0, 2);
    constexpr int Nights = 3, Count = 5;
    for (int trial = 0; trial < 12; ++trial) {
        std::vector<RunTargetCase> targets;
        for (int i = 0; i < Count; ++i) {
            RunTargetCase t{"T" + std::to_string(i), 100 + place(rng), -60 + place(rng) / 4,
                            double(duration(rng)), priority(rng), {}, {}};
            t.Request = Single(t.Duration);
            for (int k = 0; k < Nights; ++k) {
                const double a = start(rng);
                t.Windows.push_back(usable(rng) ? Minutes{{a, a + length(rng)}} : Minutes{});
            }
            targets.push_back(t);
        }
        const RunInput input = RunOf(targets, Nights, 4);

        // fits[k][subset]: whether the subset's targets all fit in one plan of night k.
        std::vector<std::vector<char>> fits(Nights, std::vector<char>(1 << Count, 0));
        for (int k = 0; k < Nights; ++k)
            for (int subset = 0; subset < (1 << Count); ++subset) {
                PlanInput night = input.Nights[k];
                night.Targets.clear();
                for (int i = 0; i < Count; ++i)
                    if (subset >> i & 1) night.Targets.push_back(input.Nights[k].Targets[i]);
                fits[k][subset] = PlanExact(night).Blocks.size() == night.Targets.size();
            }
        std::array<int, PriorityCount> best{};
        int assignments = 1;
        for (int i = 0; i < Count; ++i) assignments *= Nights + 1;
        for (int a = 0; a < assignments; ++a) {
            std::array<int, Nights> subsets{};
            std::array<int, PriorityCount> completed{};
            for (int i = 0, code = a; i < Count; ++i, code /= Nights + 1)
                if (code % (Nights + 1) < Nights) {
                    subsets[code % (Nights + 1)] |= 1 << i;
                    ++completed[targets[i].Priority - 1];
                }
            bool valid = true;
            for (int k = 0; k < Nights; ++k) valid = valid && fits[k][subsets[k]];
            if (valid && completed > best) best = completed;
        }
        const RunPlan run = PlanRun(input);
        EXPECT_EQ(run.Score.Completed, best) << "trial " << trial;
        EXPECT_FALSE(Better(PlanRunNightByNight(input).Score, run.Score)) << "trial " << trial;
        ExpectValidNights(run);
    }
}

}  // namespace
}  // namespace scheduling
