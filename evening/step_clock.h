// The step times of the searches. A search steps by adding a fixed step to a running sum in
// double: t(0) = first, t(i + 1) = t(i) + step, rounded after every addition. StepClock gives
// any t(i) bit for bit without making the i additions, so a search can look at only the steps
// it needs.
#pragma once

#include <cstddef>

namespace planning {

class StepClock {
public:
    // step > 0. The first run of equal additions is worked out here; At is cheap within it.
    StepClock(double first, double step);

    // t(i), the same double as i additions of the step to `first` in a loop.
    double At(std::size_t i) const;

private:
    // A run of `Count` additions from `Start` that each add exactly `Increment`.
    struct Run {
        double Start = 0;
        double Increment = 0;
        std::size_t Count = 0;
    };
    static Run RunFrom(double start, double step);

    double First_;
    double Step_;
    Run FirstRun_;
};

}  // namespace planning
