// A fixed clock and time zone for the tests that start the planner or the tool at a chosen
// instant: the window tests and the command-line tool's tests share them.
#pragma once

#include "evening/startup.h"

namespace window_test {

using planning::LocalTimeReading;
using planning::TimeZoneReading;
using planning::TimeZoneState;

class FixedClock : public planning::Clock {
public:
    explicit FixedClock(LocalTimeReading now) : now_(now) {}
    LocalTimeReading LocalNow() const override { return now_; }

private:
    LocalTimeReading now_;
};

class FixedZone : public planning::TimeZoneSource {
public:
    explicit FixedZone(TimeZoneReading zone) : zone_(zone) {}
    TimeZoneReading Read(const LocalTimeReading&) const override { return zone_; }

private:
    TimeZoneReading zone_;
};

inline LocalTimeReading At(int year, int month, int day, int hour, int minute = 0)
{
    return {year, month, day, hour, minute, 0, 0};
}

inline constexpr TimeZoneReading Utc{0, 0, TimeZoneState::Standard};

}  // namespace window_test
