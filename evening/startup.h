// The start-up instant: the local clock and the time zone give UT, and UT gives the evening
// date the planner opens with. Clock and zone are interfaces so tests can start anywhere.
#pragma once

namespace planning {

struct LocalTimeReading {
    int Year = 0, Month = 0, Day = 0;
    int Hour = 0, Minute = 0, Second = 0, Millisecond = 0;
};

enum class TimeZoneState { Unknown, Standard, Daylight, Invalid };

// Minutes, with UTC = local time + Bias (+ DaylightBias while daylight saving time is in force).
struct TimeZoneReading {
    int Bias = 0;
    int DaylightBias = 0;
    TimeZoneState State = TimeZoneState::Unknown;
};

class Clock {
public:
    virtual ~Clock() = default;
    virtual LocalTimeReading LocalNow() const = 0;
};

class TimeZoneSource {
public:
    virtual ~TimeZoneSource() = default;
    // The zone's biases at the given local time.
    virtual TimeZoneReading Read(const LocalTimeReading& localNow) const = 0;
};

// The machine's clock and zone.
class SystemClock : public Clock {
public:
    LocalTimeReading LocalNow() const override;
};
class SystemTimeZone : public TimeZoneSource {
public:
    TimeZoneReading Read(const LocalTimeReading& localNow) const override;
};

struct EveningChoice {
    LocalTimeReading Ut;   // UT decoded to the millisecond
    int EveningYear = 0;   // the evening date; the day is 0 on the first of a month before 11h UT
    int EveningMonth = 0;
    int EveningDay = 0;
};

// UT = local + Bias (+ DaylightBias when daylight time is in force); before 11h UT the evening
// is the previous day's.
EveningChoice ChooseEvening(const LocalTimeReading& local, const TimeZoneReading& zone);

}  // namespace planning
