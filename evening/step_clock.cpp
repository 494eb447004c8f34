#include "evening/step_clock.h"

#include <cmath>

namespace planning {

// Why the additions come in runs: inside one binary exponent range [2^e, 2^(e+1)) every double
// is a multiple of the same unit u = 2^(e-52), so t + step rounds to t plus the multiple of u
// nearest to the step, the same amount for every t of the range (unless the step lies exactly
// half way between two multiples, when the tie goes to the even neighbour and alternates).
// t + k * increment is then exact as long as the sums stay inside the range; near its edge the
// additions are made one by one.
StepClock::Run StepClock::RunFrom(double start, double step)
{
    Run run;
    run.Start = start;
    if (!std::isnormal(start)) return run;  // zero, subnormal, infinite or NaN: one by one
    const int exponent = std::ilogb(start);
    const double unit = std::ldexp(1.0, exponent - 52);
    const double units = step / unit;
    if (units - std::floor(units) == 0.5) return run;  // ties: the increment alternates
    run.Increment = (start + step) - start;             // exact: both on the grid of unit
    if (!(run.Increment > 0)) return run;
    // The sums must keep clear of the range's edge toward which they move: 2^(e+1) above a
    // positive start, -2^e above a negative one (the magnitude falls). Each addition overshoots
    // its result by at most half a unit, so a result at least two units inside is safe; one run
    // less than the floor absorbs the rounding of this estimate.
    const double edge = start > 0 ? std::ldexp(1.0, exponent + 1) : -std::ldexp(1.0, exponent);
    const double room = std::floor((edge - 2 * unit - start) / run.Increment) - 1;
    if (room >= 1) run.Count = static_cast<std::size_t>(std::fmin(room, 0x1p52));
    return run;
}

StepClock::StepClock(double first, double step)
    : First_(first), Step_(step), FirstRun_(RunFrom(first, step))
{
}

double StepClock::At(std::size_t i) const
{
    if (i <= FirstRun_.Count) return First_ + static_cast<double>(i) * FirstRun_.Increment;
    double t = First_;
    std::size_t done = 0;
    Run run = FirstRun_;
    for (;;) {
        if (run.Count > 0) {
            const std::size_t take = i - done < run.Count ? i - done : run.Count;
            t = run.Start + static_cast<double>(take) * run.Increment;
            done += take;
        } else {
            if (done == i) return t;
            const double next = t + Step_;
            if (next == t || std::isnan(next)) return t;  // the sum no longer moves
            t = next;
            ++done;
        }
        if (done == i) return t;
        run = RunFrom(t, Step_);
    }
}

}  // namespace planning
