// The observing run against night-by-night planning with carry-over, on three random lists of
// 30 targets over 7 nights (bench/run_support.h, seeds 1, 2 and 3): per priority, the targets
// completed and the minutes observed by each. Prints a Markdown table.
#include <cstdio>

#include "run_support.h"

// Draws a list per seed, plans the same input once night by night and once as a whole run, and
// prints both results side by side. Each list gets a table with a row per priority that has
// targets, then a row of sums, then the flips and airmass sums. Nothing carries over between lists
// except the restriction tables.
int main()
{
    const planning::RestrictionTableSet tables = bench::ShippedTables();
    // A seed repeats its list only with the same standard library: the mt19937 sequence is
    // standardized, the distributions drawing from it are not.
    for (const std::uint32_t seed : {1u, 2u, 3u}) {
        const scheduling::RunInput input = bench::RandomRun(7, 30, seed, tables);
        const scheduling::RunPlan baseline = scheduling::PlanRunNightByNight(input);
        const scheduling::RunPlan run = scheduling::PlanRun(input);
        double wanted[scheduling::PriorityCount] = {};
        // Requests and every night's targets are filled in the same drawn order, so index i is one
        // target in both, and night 0 can supply its priority. Priority 3 adds to wanted[2],
        // printed later as p + 1 = 3.
        for (std::size_t i = 0; i < input.Requests.size(); ++i)
            wanted[input.Nights[0].Targets[i].Priority - 1] += input.Requests[i].TotalMinutes;
        std::printf("\nList %u (7 nights, 30 targets; look-ahead %s)\n\n", seed,
                    run.LookAhead ? "improved the run" : "kept the night-by-night run");
        std::printf("| priority | listed | completed night by night | completed by the run | "
                    "minutes wanted | minutes night by night | minutes by the run |\n");
        std::printf("|---|---|---|---|---|---|---|\n");
        int listed = 0, a = 0, b = 0;
        double w = 0, ma = 0, mb = 0;
        for (int p = 0; p < scheduling::PriorityCount; ++p) {
            if (run.ListedByPriority[p] == 0) continue;
            std::printf("| %d | %d | %d | %d | %.0f | %.0f | %.0f |\n", p + 1,
                        run.ListedByPriority[p], baseline.Score.Completed[p],
                        run.Score.Completed[p], wanted[p], baseline.Score.Minutes[p],
                        run.Score.Minutes[p]);
            listed += run.ListedByPriority[p];
            a += baseline.Score.Completed[p];
            b += run.Score.Completed[p];
            w += wanted[p];
            ma += baseline.Score.Minutes[p];
            mb += run.Score.Minutes[p];
        }
        std::printf("| all | %d | %d | %d | %.0f | %.0f | %.0f |\n", listed, a, b, w, ma, mb);
        std::printf("\nflips %d / %d, airmass sum %.2f / %.2f (night by night / run)\n",
                    baseline.Score.Flips, run.Score.Flips, baseline.Score.AirmassSum,
                    run.Score.AirmassSum);
    }
    return 0;
}
