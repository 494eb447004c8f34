#include "evening/step_clock.h"

#include <cmath>
#include <cstddef>

#include <gtest/gtest.h>

namespace planning {
namespace {

TEST(StepClock, EveryTimeIsTheRunningSums)
{
    struct Case {
        const char* name;
        double first, step;
        std::size_t steps;
    };
    const Case cases[] = {
        {"a night at a Julian date", 2455332.1965 - 0.5, 0.0001, 12000},
        {"across 2^21 upward", 2097152 - 0.3, 0.0001, 8000},
        {"across 2^22 upward", 4194304 - 0.5, 0.0001, 10000},
        {"a negative sum whose magnitude falls through 1024", -1024.4, 0.0001, 8000},
        {"through zero", -0.6, 0.0001, 12000},
        // 1.5 units of the last place of [1, 2): every addition is a tie, rounded to even.
        {"ties", 1.0, 1.5 * 0x1p-52, 3000},
        // A unit of 2^-9 days: the step rounds away and the sum stays put.
        {"a sum too large to move", 1e13, 0.0001, 50},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const StepClock clock(c.first, c.step);
        double t = c.first;
        for (std::size_t i = 0; i <= c.steps; ++i) {
            ASSERT_EQ(clock.At(i), t) << "step " << i;
            t += c.step;
        }
    }
}

}  // namespace
}  // namespace planning
