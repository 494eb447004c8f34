#include "mount/observability.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <span>
#include <utility>

#include "astro/horizon.h"
#include "text/format.h"
#include "mount/hour_angle_clock.h"
#include "evening/night.h"
#include "mount/regions.h"

namespace planning {

namespace {

constexpr double HoursPerDay = 24.0;
// Nights longer than this (days) are not a night the planner computes.
constexpr double MaxNightLength = 1.0;

// Where a boundary is met: its unwrapped hour angle and whether the target enters there.
struct Event {
    double Ha;
    bool Enters;
};

// At most two meetings of each boundary: a night of at most a day spans at most 361 degrees of
// hour angle.
constexpr std::size_t MaxEvents = 8;

// The reach of one position into `reach`, whose interval buffer is kept.
void ReachOf(const RestrictionTable& table, const TargetNight& night,
             const HourAngleClock& clock, double latitude, PositionReach& reach)
{
    reach.Status = ReachStatus::Never;
    reach.Intervals.clear();
    reach.Hours = 0;
    const RegionSpan span = SpanAt(table, night.TargetDec);
    if (!span.Entry && !span.Exit) {
        reach.Status = ReachStatus::Never;
        return;
    }
    if (!span.Entry || !span.Exit) {
        reach.Status = ReachStatus::Undetermined;
        return;
    }

    // Every meeting with a boundary from the night's start to its end, in time order (the
    // hour angle only grows). At an equal hour angle the entry comes first.
    std::array<Event, MaxEvents> eventStore;
    std::size_t eventCount = 0;
    for (const auto& [boundary, enters] : {std::pair{*span.Entry, true}, {*span.Exit, false}})
        for (double ha = FirstTurnAtOrAfter(boundary, clock.StartHa());
             ha <= clock.EndHa() && eventCount < MaxEvents; ha += 360)
            eventStore[eventCount++] = {ha, enters};
    const std::span<Event> events(eventStore.data(), eventCount);
    std::sort(events.begin(), events.end(), [](const Event& x, const Event& y) {
        return x.Ha < y.Ha || (x.Ha == y.Ha && x.Enters && !y.Enters);
    });

    bool inside = InsideSpan(clock.StartHa(), *span.Entry, *span.Exit);
    double since = night.NightStartJd;
    auto close = [&](double until) {
        // An interval of no length (the target only touches a boundary) is left out; one that
        // starts where the previous one ended, to within the crossings' precision (an exit and
        // an entry a hair's breadth apart), continues it.
        if (!(until > since)) return;
        if (!reach.Intervals.empty() &&
            since - reach.Intervals.back().End.Jd < HourAngleTolerance)
            reach.Intervals.back().End = TargetPointAt(night, until, latitude);
        else
            reach.Intervals.push_back(
                {TargetPointAt(night, since, latitude), TargetPointAt(night, until, latitude)});
    };
    for (const Event& event : events) {
        if (event.Enters && !inside) {
            inside = true;
            since = clock.When(event.Ha);
        } else if (!event.Enters && inside) {
            inside = false;
            close(clock.When(event.Ha));
        }
    }
    if (inside) close(night.NightEndJd);

    for (const ReachInterval& interval : reach.Intervals)
        reach.Hours += (interval.End.Jd - interval.Start.Jd) * HoursPerDay;
    if (reach.Intervals.empty())
        reach.Status = ReachStatus::Never;
    else if (reach.Intervals.size() == 1 && reach.Intervals[0].Start.Jd == night.NightStartJd &&
             reach.Intervals[0].End.Jd == night.NightEndJd)
        reach.Status = ReachStatus::AllNight;
    else
        reach.Status = ReachStatus::Intervals;
}

// Hours the two positions' intervals share (each list in time order, without overlaps).
double SharedHours(const std::vector<ReachInterval>& x, const std::vector<ReachInterval>& y)
{
    double days = 0;
    std::size_t i = 0, j = 0;
    while (i < x.size() && j < y.size()) {
        const double from = std::max(x[i].Start.Jd, y[j].Start.Jd);
        const double to = std::min(x[i].End.Jd, y[j].End.Jd);
        if (to > from) days += to - from;
        if (x[i].End.Jd < y[j].End.Jd)
            ++i;
        else
            ++j;
    }
    return days * HoursPerDay;
}

std::string UtText(double jd)
{
    std::string text;
    AppendFixed(text, UtHoursOfJd(jd), 2);  // the text of "%.2f", without printf's cost
    return text;
}

}  // namespace

TargetPoint TargetPointAt(const TargetNight& night, double jd, double latitude)
{
    TargetPoint point;
    point.Jd = jd;
    point.Altitude = TargetAltitude(night, jd, latitude);
    point.Airmass = Airmass(point.Altitude);
    return point;
}

std::string PositionReachLine(const char* name, const PositionReach& reach,
                              const TimeStyle& times)
{
    switch (reach.Status) {
    case ReachStatus::AllNight:
        return Format("%s: all night (%.2f h)", name, reach.Hours);
    case ReachStatus::Intervals:
        return Format("%s: %s %s (%.2f h)", name, IntervalsText(reach, times).c_str(),
                      times.Scale(), reach.Hours);
    case ReachStatus::Never:
    case ReachStatus::Undetermined:
        break;
    }
    return std::string(name) + ": " + StatusText(reach.Status);
}

const char* StatusText(ReachStatus status)
{
    switch (status) {
    case ReachStatus::AllNight: return "all night";
    case ReachStatus::Never: return "never";
    case ReachStatus::Intervals: return "intervals";
    case ReachStatus::Undetermined: return "undetermined";
    }
    return "undetermined";
}

std::optional<double> Airmass(double altitude)
{
    // Kasten, F. & Young, A. T. (1989), Applied Optics 28, 4735: with the altitude h in degrees,
    // X = 1 / (sin h + 0.50572 (h + 6.07995)^-1.6364).
    if (!(altitude > 0)) return std::nullopt;
    const double h = std::min(altitude, 90.0);
    constexpr double DegreesToRadians = 3.14159265358979323846 / 180.0;
    return 1.0 / (std::sin(h * DegreesToRadians) + 0.50572 * std::pow(h + 6.07995, -1.6364));
}

double TargetAltitude(const TargetNight& night, double jd, double latitude)
{
    double azimuth = 0, altitude = 0;
    astro::EquatorialToHorizontal(latitude, TargetHourAngle(jd, night), night.TargetDec, azimuth,
                                  altitude);
    return altitude;
}

Observability ComputeObservability(const RestrictionTableSet& tables, const TargetNight& night,
                                   double latitude)
{
    Observability result;
    ComputeObservability(tables, night, latitude, result);
    return result;
}

void ComputeObservability(const RestrictionTableSet& tables, const TargetNight& night,
                          double latitude, Observability& result)
{
    result.EitherHours = 0;
    result.Transit.reset();
    const double length = night.NightEndJd - night.NightStartJd;
    if (!(length > 0 && length <= MaxNightLength)) {
        for (PositionReach* reach : {&result.Main, &result.Reverse}) {
            reach->Status = ReachStatus::Undetermined;
            reach->Intervals.clear();
            reach->Hours = 0;
        }
        result.Highest = TargetPointAt(night, night.NightStartJd, latitude);
        return;
    }

    const HourAngleClock clock(night);
    ReachOf(tables[MainTable], night, clock, latitude, result.Main);
    ReachOf(tables[ReverseTable], night, clock, latitude, result.Reverse);
    result.EitherHours = result.Main.Hours + result.Reverse.Hours -
                         SharedHours(result.Main.Intervals, result.Reverse.Intervals);

    // The first upper culmination (hour angle 0 modulo 360) from the night's start to its end.
    const double transitHa = FirstTurnAtOrAfter(0, clock.StartHa());
    if (transitHa <= clock.EndHa())
        result.Transit = TargetPointAt(night, clock.When(transitHa), latitude);

    // Without a transit, the altitude falls with the distance from the meridian in hour angle:
    // the end nearer to it is the highest.
    if (result.Transit)
        result.Highest = *result.Transit;
    else if (std::fabs(Wrap180(clock.EndHa())) < std::fabs(Wrap180(clock.StartHa())))
        result.Highest = TargetPointAt(night, night.NightEndJd, latitude);
    else
        result.Highest = TargetPointAt(night, night.NightStartJd, latitude);
}

namespace {

// A night not found, or not computed at all (a refused first evening leaves both ends 0).
bool ObservabilityDefined(const TargetNight& night, bool targetValid)
{
    return targetValid && night.NightStartJd > NotSetLimit &&
           night.NightEndJd > night.NightStartJd;
}

}  // namespace

std::optional<Observability> ObservabilityFor(const RestrictionTableSet& tables,
                                              const TargetNight& night, double latitude,
                                              bool targetValid)
{
    if (!ObservabilityDefined(night, targetValid)) return std::nullopt;
    return ComputeObservability(tables, night, latitude);
}

void ObservabilityFor(const RestrictionTableSet& tables, const TargetNight& night,
                      double latitude, bool targetValid, std::optional<Observability>& out,
                      Observability& spare)
{
    if (!ObservabilityDefined(night, targetValid)) {
        if (out) {
            spare = std::move(*out);
            out.reset();
        }
        return;
    }
    if (!out) out.emplace(std::move(spare));
    ComputeObservability(tables, night, latitude, *out);
}

std::string IntervalsUtText(const PositionReach& reach, const char* dash, const char* separator)
{
    std::string text;
    for (const ReachInterval& interval : reach.Intervals) {
        if (!text.empty()) text += separator;
        text += UtText(interval.Start.Jd) + dash + UtText(interval.End.Jd);
    }
    return text;
}

std::string IntervalsText(const PositionReach& reach, const TimeStyle& times)
{
    std::string text;
    for (const ReachInterval& interval : reach.Intervals) {
        if (!text.empty()) text += ", ";
        text += times.Text(interval.Start.Jd) + "\u2013" + times.Text(interval.End.Jd);
    }
    return text;
}

ReachLines ReachLinesFor(const Observability& o, const TimeStyle& times)
{
    ReachLines lines;
    lines.Main = PositionReachLine("Main", o.Main, times);
    lines.Reverse = PositionReachLine("Reverse", o.Reverse, times);
    lines.Either = Format("Either: %.2f h", o.EitherHours);
    lines.Highest = Format("Highest: %s %s, h %.1f\u00b0, ", times.Text(o.Highest.Jd).c_str(),
                           times.Scale(), o.Highest.Altitude) +
                    (o.Highest.Airmass ? Format("airmass %.2f", *o.Highest.Airmass)
                                       : std::string("below the horizon"));
    return lines;
}

}  // namespace planning
