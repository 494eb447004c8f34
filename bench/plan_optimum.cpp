// How often the plan of a random list of 17 to 22 usable targets reaches the exact optimum on
// the counts per priority: each plan against a subset search run without any bound on its
// size (by layers of subset size, only the subsets some valid plan observes kept). Prints the
// trials, the plans at the optimum and the figure. Usage: orvel_plan_optimum [trials] [seed]
#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <unordered_map>
#include <vector>

#include "astro/horizon.h"
#include "bench_support.h"
#include "evening/night.h"
#include "mount/observability.h"
#include "targets/target_list.h"
#include "scheduling/plan.h"
#include "scheduling/plan_internal.h"

namespace {

using scheduling::detail::NoStart;
using scheduling::detail::PlanModel;
using scheduling::detail::Step;

// The best counts per priority of all valid plans: for each subset and last block (target and
// position) the earliest end, layer by layer.
std::array<int, scheduling::PriorityCount> ExactCounts(const PlanModel& model)
{
    std::vector<std::size_t> targets;
    for (std::size_t i = 0; i < model.Size(); ++i)
        if (model.Schedulable(i)) targets.push_back(i);
    const std::size_t m = targets.size();
    using Ends = std::vector<double>;  // [last * 2 + position], NoStart where unreached
    std::unordered_map<std::uint32_t, Ends> layer, next;
    std::array<int, scheduling::PriorityCount> best{};
    auto countsOf = [&](std::uint32_t mask) {
        std::array<int, scheduling::PriorityCount> counts{};
        for (std::size_t a = 0; a < m; ++a)
            if (mask & (1u << a)) ++counts[model.Priority(targets[a]) - 1];
        return counts;
    };
    for (std::size_t a = 0; a < m; ++a)
        for (int p = 0; p < 2; ++p) {
            const double start = model.EarliestStart(targets[a], p, model.FirstStart());
            if (start == NoStart) continue;
            Ends& ends = layer.try_emplace(1u << a, Ends(m * 2, NoStart)).first->second;
            ends[a * 2 + p] = start + model.Duration(targets[a]);
        }
    while (!layer.empty()) {
        next.clear();
        for (const auto& [mask, ends] : layer) {
            best = std::max(best, countsOf(mask));
            for (std::size_t a = 0; a < m; ++a)
                for (int p = 0; p < 2; ++p) {
                    const double end = ends[a * 2 + p];
                    if (end == NoStart) continue;
                    for (std::size_t b = 0; b < m; ++b) {
                        if (mask & (1u << b)) continue;
                        for (int q = 0; q < 2; ++q) {
                            const double earliest =
                                end + model.TransitionDays(Step{targets[a], p}, Step{targets[b], q});
                            const double start = model.EarliestStart(targets[b], q, earliest);
                            if (start == NoStart) continue;
                            Ends& to = next.try_emplace(mask | (1u << b), Ends(m * 2, NoStart))
                                           .first->second;
                            double& slot = to[b * 2 + q];
                            const double finish = start + model.Duration(targets[b]);
                            if (slot == NoStart || finish < slot) slot = finish;
                        }
                    }
                }
        }
        std::swap(layer, next);
    }
    return best;
}

}  // namespace

int main(int argc, char** argv)
{
    const int trials = argc > 1 ? std::atoi(argv[1]) : 40;
    std::mt19937 rng(argc > 2 ? static_cast<unsigned>(std::atoi(argv[2])) : 2026u);
    const planning::RestrictionTableSet tables = bench::ShippedTables();
    std::uniform_int_distribution<int> days(0, 364), size(17, 22), priority(1, 9), duration(20, 60);
    std::uniform_real_distribution<double> ra(0, 360), dec(-85, 25);
    int atOptimum = 0;
    for (int trial = 0; trial < trials; ++trial) {
        const double tonightJd = 2461041.5 + days(rng) + astro::SiteLongitudeWest / 360.0;
        const planning::NightInterval night =
            planning::FindNauticalNight(tonightJd, astro::SiteLongitudeWest, astro::SiteLatitude);
        scheduling::PlanInput input;
        input.NightStartJd = input.PlanStartJd = night.NightStartJd;
        input.NightEndJd = night.NightEndJd;
        input.Latitude = astro::SiteLatitude;
        const std::size_t wanted = static_cast<std::size_t>(size(rng));
        std::size_t usable = 0;
        while (usable < wanted) {
            const planning::TargetNight targetNight{ra(rng), dec(rng), night.NightStartJd,
                                                    night.NightEndJd, astro::SiteLongitudeWest};
            const planning::Observability o =
                planning::ComputeObservability(tables, targetNight, astro::SiteLatitude);
            struct planning::TargetColumns columns;
            columns.DurationMinutes = duration(rng);
            columns.Priority = priority(rng);
            scheduling::PlanTarget target = scheduling::MakePlanTarget(
                "T", targetNight.TargetRa, targetNight.TargetDec, targetNight, columns, o.Main,
                o.Reverse, input.Parameters);
            input.Targets.push_back(std::move(target));
            const PlanModel model(input);
            usable = 0;
            for (std::size_t i = 0; i < model.Size(); ++i) usable += model.Schedulable(i);
            if (usable < input.Targets.size() && !model.Schedulable(input.Targets.size() - 1))
                input.Targets.pop_back();  // only usable targets make the list
        }
        const scheduling::Plan plan = scheduling::PlanNight(input);
        const PlanModel model(input);
        const std::array<int, scheduling::PriorityCount> exact = ExactCounts(model);
        const bool reached = plan.ScheduledByPriority == exact;
        atOptimum += reached;
        std::printf("trial %2d: %zu usable, %zu blocks, %s\n", trial, usable, plan.Blocks.size(),
                    reached ? "optimum" : "below the optimum");
    }
    std::printf("%d of %d plans at the optimum on the counts per priority (%.0f %%)\n", atOptimum,
                trials, 100.0 * atOptimum / std::max(trials, 1));
    return 0;
}
