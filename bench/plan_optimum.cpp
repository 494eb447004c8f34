// How often the plan of a random list of 17 to 22 usable targets reaches the exact optimum on
// the counts per priority: each plan against the planner's search for more targets per
// priority run from the plan's own counts with a far larger budget (exact where it ends: no
// sequence can then do better; a plan it neither beats nor proves within its budget is left
// out as undecided). Prints the trials, the plans at the optimum and the figure.
#include <algorithm>
#include <array>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "astro/horizon.h"
#include "bench_support.h"
#include "plan_support.h"
#include "evening/night.h"
#include "mount/observability.h"
#include "targets/target_list.h"
#include "scheduling/plan.h"
#include "scheduling/plan_internal.h"

namespace {

using scheduling::detail::PlanModel;
using scheduling::detail::Step;

// Sequences the search may visit per trial (some 30 s); a plan it finds no better one for within
// them is left out of the figure as undecided, and counted.
constexpr long SearchLimit = 30'000'000;

// A random list of `wanted` usable targets on a random night of 2026.
scheduling::PlanInput RandomList(std::mt19937& rng, const planning::RestrictionTableSet& tables,
                                 std::size_t wanted)
{
    std::uniform_int_distribution<int> days(0, 364), priority(1, 9), duration(20, 60);
    std::uniform_real_distribution<double> ra(0, 360), dec(-85, 25);
    scheduling::PlanInput input =
        bench::EmptyPlanInput(2461041.5 + days(rng) + astro::SiteLongitudeWest / 360.0);
    while (input.Targets.size() < wanted) {
        const planning::TargetNight targetNight{ra(rng), dec(rng), input.NightStartJd,
                                                input.NightEndJd, astro::SiteLongitudeWest};
        const planning::Observability o =
            planning::ComputeObservability(tables, targetNight, astro::SiteLatitude);
        struct planning::TargetColumns columns;
        columns.DurationMinutes = duration(rng);
        columns.Priority = priority(rng);
        input.Targets.push_back(scheduling::MakePlanTarget(
            "T", targetNight.TargetRa, targetNight.TargetDec, targetNight, columns, o.Main,
            o.Reverse, input.Parameters));
        if (!PlanModel(input).Schedulable(input.Targets.size() - 1))
            input.Targets.pop_back();  // only usable targets make the list
    }
    return input;
}

}  // namespace

// Usage: orvel_plan_optimum [trials] [seed] [--check]
// With --check, the search above is first compared with the exact plan's counts on lists of
// 8 to 16 usable targets (the exact plan is exact on the counts up to 16).
int main(int argc, char** argv)
{
    std::vector<std::string> args(argv + 1, argv + argc);
    const bool check = std::erase(args, std::string("--check")) > 0;
    const int trials = args.size() > 0 ? std::atoi(args[0].c_str()) : 40;
    std::mt19937 rng(args.size() > 1 ? static_cast<unsigned>(std::atoi(args[1].c_str())) : 2026u);
    const planning::RestrictionTableSet tables = bench::ShippedTables();
    if (check) {
        std::uniform_int_distribution<int> size(8, 16);
        int agree = 0;
        for (int trial = 0; trial < trials; ++trial) {
            const scheduling::PlanInput input =
                RandomList(rng, tables, static_cast<std::size_t>(size(rng)));
            const scheduling::Plan plan = scheduling::PlanExact(input);
            const PlanModel model(input);
            const bool same = scheduling::detail::SearchCounts(model, {}, 0).Counts ==
                              plan.ScheduledByPriority;
            agree += same;
            std::printf("check %2d: %zu targets, %s\n", trial, input.Targets.size(),
                        same ? "the same counts as the exact plan" : "DIFFERENT COUNTS");
        }
        std::printf("%d of %d checks agree\n", agree, trials);
        if (agree != trials) return 1;
    }
    std::uniform_int_distribution<int> size(17, 22);
    int atOptimum = 0, undecided = 0;
    for (int trial = 0; trial < trials; ++trial) {
        const scheduling::PlanInput input =
            RandomList(rng, tables, static_cast<std::size_t>(size(rng)));
        const auto begin = std::chrono::steady_clock::now();
        const scheduling::Plan plan = scheduling::PlanNight(input);
        const double planMs = std::chrono::duration<double, std::milli>(
                                  std::chrono::steady_clock::now() - begin).count();
        const PlanModel model(input);
        std::vector<Step> planned;
        for (const scheduling::PlanBlock& block : plan.Blocks)
            planned.push_back(Step{block.Target, scheduling::detail::PositionIndex(block.Position)});
        const scheduling::detail::CountSearchResult search =
            scheduling::detail::SearchCounts(model, planned, SearchLimit);
        const bool reached = !search.Improved;
        if (reached && !search.Complete) {
            ++undecided;
            std::printf("trial %2d: %zu usable, %zu blocks, undecided: no better plan within %ld "
                        "sequences\n",
                        trial, input.Targets.size(), plan.Blocks.size(), SearchLimit);
            continue;
        }
        const double searchS = std::chrono::duration<double>(
                                   std::chrono::steady_clock::now() - begin).count() - planMs / 1e3;
        atOptimum += reached;
        std::printf("trial %2d: %zu usable, %zu blocks, %s (plan %.1f ms, search %.2f s, %ld "
                    "sequences, the best at %ld)\n",
                    trial, input.Targets.size(), plan.Blocks.size(),
                    reached ? "optimum" : "below the optimum", planMs, searchS, search.Visited, search.FoundAt);
        std::fflush(stdout);
    }
    const int decided = trials - undecided;
    std::printf("%d of %d plans at the optimum on the counts per priority (%.0f %%); %d undecided "
                "left out\n",
                atOptimum, decided, 100.0 * atOptimum / std::max(decided, 1), undecided);
    return 0;
}
