#include "mount/limits.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <system_error>

#include "astro/moon.h"
#include "mount/hour_angle_clock.h"

namespace planning {

namespace {

constexpr double Pi = 3.14159265358979323846;
constexpr double RadiansPerDegree = Pi / 180.0;
constexpr double HoursPerDay = 24.0;
// Interval ends are found to within this, in days (one second).
constexpr double Tolerance = 1.0 / 86400.0;
// The Moon's sampling step, in days (a quarter hour). Its direction then interpolates to far
// below an arcsecond and its altitude to about 0.001 degrees.
constexpr double MoonStep = 15.0 / 1440.0;
// A stretch between two samples whose ends are both on the good side but closer to the limit
// than this may hide a short excursion past it: it is searched for its extreme. Bounds on how
// far a smooth curve can bulge between samples a quarter hour apart: the cosine of the Moon's
// distance from a target by about 5e-5, the Moon's altitude by about 0.15 degrees.
constexpr double SeparationMargin = 2e-4;  // in the cosine of the distance
constexpr double AltitudeMargin = 1.0;     // degrees
// Steps of a golden-section search over one sampling step, down to under a second.
constexpr int GoldenSteps = 20;
// Halvings of a bracket down to a second: a quarter hour needs 10, a whole day 17.
constexpr int MaxHalvings = 64;
// Below this cos(latitude) cos(declination) the target's altitude is taken as constant.
constexpr double PolarProduct = 1e-12;

bool IsSet(double jd)
{
    return jd > NotSetLimit;
}

// A unit vector from a right ascension and declination in degrees.
std::array<double, 3> UnitVector(double ra, double dec)
{
    const double a = ra * RadiansPerDegree, d = dec * RadiansPerDegree;
    return {std::cos(d) * std::cos(a), std::cos(d) * std::sin(a), std::sin(d)};
}

// The four Lagrange weights of the samples k-1, k, k+1, k+2 at fraction s past sample k, and k.
struct Stencil {
    std::size_t K;
    double W[4];
};

Stencil StencilAt(const MoonSamples& moon, double jd)
{
    const double n = static_cast<double>(moon.Values.size());
    double u = (jd - moon.FirstJd) / moon.StepDays;
    if (!(u >= 1)) u = 1;          // also NaN
    if (u > n - 2) u = n - 2;
    double k = std::floor(u);
    if (k > n - 3) k = n - 3;
    const double s = u - k;
    return {static_cast<std::size_t>(k),
            {-s * (s - 1) * (s - 2) / 6, (s + 1) * (s - 1) * (s - 2) / 2,
             -(s + 1) * s * (s - 2) / 2, (s + 1) * s * (s - 1) / 6}};
}

double Interpolate(const MoonSamples& moon, const Stencil& st, int component)
{
    double sum = 0;
    for (int i = 0; i < 4; ++i) sum += st.W[i] * moon.Values[st.K - 1 + i][component];
    return sum;
}

// The point of [low, high] where f changes side, to within a second: `low` and `high` lie on
// different sides (f > 0 or not); returns the end of the final bracket where f <= 0.
template <class F>
double Crossing(const F& f, double low, double high)
{
    const bool lowAbove = f(low) > 0;
    for (int i = 0; i < MaxHalvings && high - low > Tolerance; ++i) {
        const double middle = low + (high - low) / 2;
        if ((f(middle) > 0) == lowAbove)
            low = middle;
        else
            high = middle;
    }
    return lowAbove ? high : low;
}

// The instant of [low, high] where f is greatest, by golden sections, and f there.
template <class F>
std::pair<double, double> Highest(const F& f, double low, double high)
{
    constexpr double InverseGolden = 0.6180339887498949;
    double x1 = high - InverseGolden * (high - low), x2 = low + InverseGolden * (high - low);
    double f1 = f(x1), f2 = f(x2);
    for (int i = 0; i < GoldenSteps && high - low > Tolerance; ++i) {
        if (f1 < f2) {
            low = x1;
            x1 = x2;
            f1 = f2;
            x2 = low + InverseGolden * (high - low);
            f2 = f(x2);
        } else {
            high = x2;
            x2 = x1;
            f2 = f1;
            x1 = high - InverseGolden * (high - low);
            f1 = f(x1);
        }
    }
    return f1 < f2 ? std::pair{x2, f2} : std::pair{x1, f1};
}

// The stretches of [a, b] where f > 0, in time order. f is looked at in a, b and the sampling
// instants between (firstJd + k step); a change of side between two of them is bisected to
// within a second, the end kept on the side where f <= 0, so the stretches cover every instant
// with f > 0. Two neighbouring looks both on the f <= 0 side but within `margin` of 0 are
// searched for a peak in between.
template <class F>
std::vector<JdSpan> SpansAbove(const F& f, double a, double b, double firstJd, double step,
                               double margin)
{
    std::vector<JdSpan> spans;
    if (!(b > a)) return spans;
    std::vector<double> times = {a};
    if (step > 0 && std::isfinite(firstJd))
        for (double k = std::ceil((a - firstJd) / step);; ++k) {
            const double t = firstJd + k * step;
            if (t >= b) break;
            if (t > a) times.push_back(t);
        }
    times.push_back(b);

    double value = f(a);
    bool above = value > 0;
    double since = a;
    for (std::size_t i = 1; i < times.size(); ++i) {
        const double next = f(times[i]);
        const bool nextAbove = next > 0;
        if (!above && nextAbove) {
            since = Crossing(f, times[i - 1], times[i]);
        } else if (above && !nextAbove) {
            spans.push_back({since, Crossing(f, times[i - 1], times[i])});
        } else if (!above && std::max(value, next) > -margin) {
            const auto [peak, peakValue] = Highest(f, times[i - 1], times[i]);
            if (peakValue > 0)
                spans.push_back(
                    {Crossing(f, times[i - 1], peak), Crossing(f, peak, times[i])});
        }
        value = next;
        above = nextAbove;
    }
    if (above) spans.push_back({since, b});
    return spans;
}

// The parts of x that lie in y (both in time order, without overlaps).
std::vector<JdSpan> Intersect(const std::vector<JdSpan>& x, const std::vector<JdSpan>& y)
{
    std::vector<JdSpan> out;
    std::size_t i = 0, j = 0;
    while (i < x.size() && j < y.size()) {
        const double from = std::max(x[i].StartJd, y[j].StartJd);
        const double to = std::min(x[i].EndJd, y[j].EndJd);
        if (to > from) out.push_back({from, to});
        if (x[i].EndJd < y[j].EndJd)
            ++i;
        else
            ++j;
    }
    return out;
}

// The parts of x outside y (both in time order, without overlaps).
std::vector<JdSpan> Subtract(const std::vector<JdSpan>& x, const std::vector<JdSpan>& y)
{
    std::vector<JdSpan> out;
    std::size_t j = 0;
    for (JdSpan piece : x) {
        while (j < y.size() && y[j].EndJd <= piece.StartJd) ++j;
        for (std::size_t k = j; k < y.size() && y[k].StartJd < piece.EndJd; ++k) {
            if (y[k].StartJd > piece.StartJd) out.push_back({piece.StartJd, y[k].StartJd});
            piece.StartJd = std::max(piece.StartJd, y[k].EndJd);
        }
        if (piece.EndJd > piece.StartJd) out.push_back(piece);
    }
    return out;
}

// Where the target stands at or above `floor` degrees during night.NightStartJd to NightEndJd:
// within the hour angles -h0 to +h0 of each upper culmination, found with the hour-angle clock.
// The ends lie within a second of the crossing, on the side at or above the floor.
std::vector<JdSpan> AltitudeSpans(const TargetNight& night, double floor, double latitude)
{
    const double whole = night.NightEndJd - night.NightStartJd;
    if (!(whole > 0)) return {};
    const double phi = latitude * RadiansPerDegree, dec = night.TargetDec * RadiansPerDegree;
    // sin(altitude) = sin(phi) sin(dec) + cos(phi) cos(dec) cos(hour angle)
    const double constant = std::sin(phi) * std::sin(dec);
    const double amplitude = std::cos(phi) * std::cos(dec);
    const double sinFloor = std::sin(floor * RadiansPerDegree);
    if (!(std::fabs(amplitude) > PolarProduct)) {
        if (constant >= sinFloor) return {{night.NightStartJd, night.NightEndJd}};
        return {};
    }
    const double c = (sinFloor - constant) / amplitude;
    if (c <= -1) return {{night.NightStartJd, night.NightEndJd}};
    if (!(c < 1)) return {};  // at most touching the floor at the culmination
    const double h0 = std::acos(c) / RadiansPerDegree;  // (0, 180)

    const HourAngleClock clock(night);
    struct Event {
        double Ha;
        bool Enters;
    };
    std::vector<Event> events;
    for (const auto& [boundary, enters] : {std::pair{-h0, true}, {h0, false}})
        for (double ha = FirstTurnAtOrAfter(boundary, clock.StartHa()); ha <= clock.EndHa();
             ha += 360)
            events.push_back({ha, enters});
    std::sort(events.begin(), events.end(),
              [](const Event& x, const Event& y) { return x.Ha < y.Ha; });

    std::vector<JdSpan> spans;
    bool inside = std::fabs(Wrap180(clock.StartHa())) <= h0;
    double since = night.NightStartJd;
    for (const Event& event : events) {
        if (event.Enters && !inside) {
            inside = true;
            since = clock.Bracket(event.Ha).After;
        } else if (!event.Enters && inside) {
            inside = false;
            const double until = clock.Bracket(event.Ha).Before;
            if (until > since) spans.push_back({since, until});
        }
    }
    if (inside && night.NightEndJd > since) spans.push_back({since, night.NightEndJd});
    return spans;
}

// Where the Moon's centre is above the horizon in [a, b].
std::vector<JdSpan> MoonUpSpans(const MoonSamples& moon, double a, double b)
{
    if (moon.Values.size() < 4) return {};
    return SpansAbove([&](double jd) { return MoonAltitudeAt(moon, jd); }, a, b, moon.FirstJd,
                      moon.StepDays, AltitudeMargin);
}

// The reach of one position cut to the good stretches: ends that the cut leaves in place keep
// their points, new ends get theirs.
void UsableOf(const PositionReach& reach, const std::vector<JdSpan>& good,
              const TargetNight& night, double latitude, double chosenStart, double chosenEnd,
              PositionReach& usable)
{
    usable.Intervals.clear();
    usable.Hours = 0;
    if (reach.Status == ReachStatus::Undetermined) {
        usable.Status = ReachStatus::Undetermined;
        return;
    }
    std::size_t j = 0;
    for (const ReachInterval& interval : reach.Intervals) {
        while (j < good.size() && good[j].EndJd <= interval.Start.Jd) ++j;
        for (std::size_t k = j; k < good.size() && good[k].StartJd < interval.End.Jd; ++k) {
            const double from = std::max(interval.Start.Jd, good[k].StartJd);
            const double to = std::min(interval.End.Jd, good[k].EndJd);
            if (!(to > from)) continue;
            usable.Intervals.push_back(
                {from == interval.Start.Jd ? interval.Start : TargetPointAt(night, from, latitude),
                 to == interval.End.Jd ? interval.End : TargetPointAt(night, to, latitude)});
            usable.Hours += (to - from) * HoursPerDay;
        }
    }
    if (usable.Intervals.empty())
        usable.Status = ReachStatus::Never;
    else if (usable.Intervals.size() == 1 && usable.Intervals[0].Start.Jd == chosenStart &&
             usable.Intervals[0].End.Jd == chosenEnd)
        usable.Status = ReachStatus::AllNight;
    else
        usable.Status = ReachStatus::Intervals;
}

// Hours in either list of intervals (each in time order, without overlaps).
double UnionHours(const PositionReach& x, const PositionReach& y)
{
    double shared = 0;
    std::size_t i = 0, j = 0;
    while (i < x.Intervals.size() && j < y.Intervals.size()) {
        const ReachInterval& p = x.Intervals[i];
        const ReachInterval& q = y.Intervals[j];
        const double from = std::max(p.Start.Jd, q.Start.Jd);
        const double to = std::min(p.End.Jd, q.End.Jd);
        if (to > from) shared += to - from;
        if (p.End.Jd < q.End.Jd)
            ++i;
        else
            ++j;
    }
    return x.Hours + y.Hours - shared * HoursPerDay;
}

}  // namespace

const char* PositionName(MountPosition position)
{
    return position == MountPosition::Main ? "main" : "reverse";
}

const char* NightChoiceName(NightChoice choice)
{
    switch (choice) {
    case NightChoice::Nautical: return "nautical";
    case NightChoice::Astronomical: return "astronomical";
    case NightChoice::Civil: return "civil";
    }
    return "nautical";
}

std::optional<NightChoice> NightChoiceFromName(std::string_view name)
{
    for (NightChoice choice :
         {NightChoice::Nautical, NightChoice::Astronomical, NightChoice::Civil})
        if (name == NightChoiceName(choice)) return choice;
    return std::nullopt;
}

double NightChoiceSunAltitude(NightChoice choice)
{
    switch (choice) {
    case NightChoice::Nautical: return -12;
    case NightChoice::Astronomical: return -18;
    case NightChoice::Civil: return -6;
    }
    return -12;
}

std::optional<double> ReadDecimal(std::string_view text)
{
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    if (text.empty() || !(std::isdigit(static_cast<unsigned char>(text.front())) ||
                          text.front() == '-' || text.front() == '.'))
        return std::nullopt;
    double value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || !std::isfinite(value))
        return std::nullopt;
    return value;
}

std::optional<double> ReadMinAltitude(std::string_view text)
{
    const std::optional<double> value = ReadDecimal(text);
    if (value && *value >= -90 && *value <= 90) return value;
    return std::nullopt;
}

std::optional<double> ReadMaxAirmass(std::string_view text)
{
    const std::optional<double> value = ReadDecimal(text);
    if (value && *value >= 1) return value;
    return std::nullopt;
}

std::optional<double> ReadMoonDistance(std::string_view text)
{
    const std::optional<double> value = ReadDecimal(text);
    if (value && *value >= 0 && *value <= 180) return value;
    return std::nullopt;
}

ObservingLimits LimitsFor(const ObservingLimits& global, const TargetColumns& columns)
{
    ObservingLimits limits = global;
    if (columns.MinAltitude) limits.MinAltitude = columns.MinAltitude;
    if (columns.MaxAirmass) limits.MaxAirmass = columns.MaxAirmass;
    if (columns.MoonDistance) limits.MinMoonDistance = columns.MoonDistance;
    return limits;
}

bool AnyLimitSet(const ObservingLimits& limits)
{
    return limits.MinAltitude || limits.MaxAirmass || limits.MinMoonDistance ||
           limits.Night != NightChoice::Nautical;
}

std::optional<double> AltitudeFloor(const ObservingLimits& limits)
{
    std::optional<double> floor;
    if (limits.MinAltitude && !std::isnan(*limits.MinAltitude))
        floor = std::clamp(*limits.MinAltitude, -90.0, 90.0);
    if (limits.MaxAirmass && !std::isnan(*limits.MaxAirmass)) {
        const double ofAirmass = AltitudeOfAirmass(*limits.MaxAirmass);
        floor = floor ? std::max(*floor, ofAirmass) : ofAirmass;
    }
    return floor;
}

std::vector<FlipWindow> FlipWindows(const PositionReach& main, const PositionReach& reverse)
{
    std::vector<FlipWindow> windows;
    FlipWindows(main, reverse, windows);
    return windows;
}

void FlipWindows(const PositionReach& main, const PositionReach& reverse,
                 std::vector<FlipWindow>& windows)
{
    windows.clear();
    for (const ReachInterval& m : main.Intervals) {
        for (const ReachInterval& r : reverse.Intervals) {
            const double from = std::max(m.Start.Jd, r.Start.Jd);
            const double to = std::min(m.End.Jd, r.End.Jd);
            if (!(to > from)) continue;
            const bool mainHoldsReverse = m.Start.Jd <= r.Start.Jd && r.End.Jd <= m.End.Jd;
            const bool reverseHoldsMain = r.Start.Jd <= m.Start.Jd && m.End.Jd <= r.End.Jd;
            if (mainHoldsReverse || reverseHoldsMain) continue;
            FlipWindow window;
            if (m.End.Jd < r.End.Jd) {
                window.From = MountPosition::Main;
                window.To = MountPosition::Reverse;
            } else {
                window.From = MountPosition::Reverse;
                window.To = MountPosition::Main;
            }
            window.StartJd = from;
            window.EndJd = to;
            windows.push_back(window);
        }
    }
    std::sort(windows.begin(), windows.end(),
              [](const FlipWindow& x, const FlipWindow& y) { return x.StartJd < y.StartJd; });
}

MoonSamples SampleMoon(double startJd, double endJd, double longitudeWest, double latitude)
{
    MoonSamples moon;
    moon.StepDays = MoonStep;
    moon.FirstJd = startJd - MoonStep;
    const double span = std::max(0.0, endJd - startJd);
    // Bounded: a night is at most a day; anything longer is not sampled past two days.
    const int steps = static_cast<int>(std::ceil(std::min(span, 2.0) / MoonStep));
    moon.Values.reserve(static_cast<std::size_t>(steps) + 3);
    for (int k = 0; k < steps + 3; ++k) {
        const double jd = moon.FirstJd + k * MoonStep;
        const astro::MoonPlace place = astro::MoonTopocentric(jd, longitudeWest, latitude);
        const std::array<double, 3> u = UnitVector(place.raOfDate, place.decOfDate);
        moon.Values.push_back({u[0], u[1], u[2], place.altitude});
    }
    return moon;
}

std::array<double, 3> MoonDirectionAt(const MoonSamples& moon, double jd)
{
    if (moon.Values.size() < 4) return {0, 0, 0};
    const Stencil st = StencilAt(moon, jd);
    std::array<double, 3> u = {Interpolate(moon, st, 0), Interpolate(moon, st, 1),
                               Interpolate(moon, st, 2)};
    const double norm = std::sqrt(u[0] * u[0] + u[1] * u[1] + u[2] * u[2]);
    if (norm > 0)
        for (double& x : u) x /= norm;
    return u;
}

double MoonAltitudeAt(const MoonSamples& moon, double jd)
{
    if (moon.Values.size() < 4) return -90;
    return Interpolate(moon, StencilAt(moon, jd), 3);
}

UsableNight ComputeUsableNight(const NightInterval& nautical, const Twilight& sun,
                               NightChoice choice, double longitudeWest, double latitude,
                               bool sampleMoon)
{
    UsableNight night;
    night.Choice = choice;
    night.LongitudeWest = longitudeWest;
    night.Latitude = latitude;
    if (choice == NightChoice::Nautical) {
        if (IsSet(nautical.NightStartJd) && IsSet(nautical.NightEndJd)) {
            night.StartJd = nautical.NightStartJd;
            night.EndJd = nautical.NightEndJd;
        }
    } else {
        const std::size_t index = choice == NightChoice::Civil ? 1 : 3;
        const LimitCrossings& crossings = sun.Crossings[index];
        if (crossings.Evening && crossings.Morning) {
            night.StartJd = *crossings.Evening;
            night.EndJd = *crossings.Morning;
        }
    }
    if (!(night.EndJd > night.StartJd && IsSet(night.StartJd))) {
        night.StartJd = night.EndJd = NotSet;
        return night;
    }
    if (sampleMoon) {
        night.Moon = SampleMoon(night.StartJd, night.EndJd, longitudeWest, latitude);
        night.MoonUp = MoonUpSpans(night.Moon, night.StartJd, night.EndJd);
        night.MoonSampled = true;
    }
    return night;
}

UsableNight ComputeUsableNight(double tonightJd, const NightInterval& nautical, NightChoice choice,
                               double longitudeWest, double latitude, bool sampleMoon)
{
    const Twilight sun = choice == NightChoice::Nautical
                             ? Twilight{}
                             : FindTwilight(tonightJd, longitudeWest, latitude);
    return ComputeUsableNight(nautical, sun, choice, longitudeWest, latitude, sampleMoon);
}

Usability ComputeUsability(const RestrictionTableSet& tables, const Observability& observability,
                           const TargetNight& targetNight, const ObservingLimits& limits,
                           const UsableNight& night, double latitude)
{
    Usability usability;
    ComputeUsability(tables, observability, targetNight, limits, night, latitude, usability);
    return usability;
}

void ComputeUsability(const RestrictionTableSet& tables, const Observability& observability,
                      const TargetNight& targetNight, const ObservingLimits& limits,
                      const UsableNight& night, double latitude, Usability& usability)
{
    usability.EitherHours = 0;
    usability.Flips.clear();
    const bool chosen = IsSet(night.StartJd) && night.EndJd > night.StartJd;
    if (!chosen) {
        // No such night: nothing is usable, but what cannot be determined stays so.
        for (auto [from, to] : {std::pair{&observability.Main, &usability.Main},
                                {&observability.Reverse, &usability.Reverse}}) {
            to->Status = from->Status == ReachStatus::Undetermined ? ReachStatus::Undetermined
                                                                   : ReachStatus::Never;
            to->Intervals.clear();
            to->Hours = 0;
        }
        return;
    }

    // The target over the chosen night, and its reach there.
    TargetNight over = targetNight;
    over.NightStartJd = night.StartJd;
    over.NightEndJd = night.EndJd;
    const bool inside = night.StartJd >= targetNight.NightStartJd &&
                        night.EndJd <= targetNight.NightEndJd;
    std::optional<Observability> recomputed;
    if (!inside) recomputed = ComputeObservability(tables, over, latitude);
    const Observability& reach = recomputed ? *recomputed : observability;

    // The instants of the chosen night that meet every limit, in a buffer kept on this thread.
    thread_local std::vector<JdSpan> good;
    good.assign(1, JdSpan{night.StartJd, night.EndJd});
    if (const std::optional<double> floor = AltitudeFloor(limits))
        good = Intersect(good, AltitudeSpans(over, *floor, latitude));
    if (limits.MinMoonDistance && *limits.MinMoonDistance > 0 && !good.empty()) {
        const MoonSamples sampled =
            night.MoonSampled ? MoonSamples{}
                              : SampleMoon(night.StartJd, night.EndJd,
                                           targetNight.SiteLongitudeWest, latitude);
        const MoonSamples& moon = night.MoonSampled ? night.Moon : sampled;
        const std::vector<JdSpan> up =
            night.MoonSampled ? night.MoonUp : MoonUpSpans(moon, night.StartJd, night.EndJd);
        // Too near while cos(distance) > cos(limit); the target's place is the track's.
        const std::array<double, 3> target =
            UnitVector(targetNight.TargetRa, targetNight.TargetDec);
        const double cosLimit =
            std::cos(std::min(*limits.MinMoonDistance, 180.0) * RadiansPerDegree);
        const auto tooNear = [&](double jd) {
            const std::array<double, 3> m = MoonDirectionAt(moon, jd);
            return m[0] * target[0] + m[1] * target[1] + m[2] * target[2] - cosLimit;
        };
        std::vector<JdSpan> near;
        for (const JdSpan& span : Intersect(up, good))
            for (const JdSpan& s : SpansAbove(tooNear, span.StartJd, span.EndJd, moon.FirstJd,
                                              moon.StepDays, SeparationMargin))
                near.push_back(s);
        good = Subtract(good, near);
    }

    UsableOf(reach.Main, good, over, latitude, night.StartJd, night.EndJd, usability.Main);
    UsableOf(reach.Reverse, good, over, latitude, night.StartJd, night.EndJd, usability.Reverse);
    usability.EitherHours = UnionHours(usability.Main, usability.Reverse);
    FlipWindows(usability.Main, usability.Reverse, usability.Flips);
}

std::string FlipLine(const FlipWindow& window, const TimeStyle& times)
{
    return std::string("Flip: ") + PositionName(window.From) + " \u2192 " +
           PositionName(window.To) + ' ' + times.Text(window.StartJd) + "\u2013" +
           times.Text(window.EndJd) + ' ' + times.Scale();
}

UsableLines UsableLinesFor(const Observability& observability, const Usability& usability,
                           const ObservingLimits& limits, const TimeStyle& times)
{
    UsableLines lines;
    const bool limited = AnyLimitSet(limits);
    if (limited) {
        lines.Main = PositionReachLine("Usable", usability.Main, times);
        lines.Reverse = PositionReachLine("Usable", usability.Reverse, times);
    }
    for (const FlipWindow& window :
         limited ? usability.Flips : FlipWindows(observability.Main, observability.Reverse))
        lines.Flips.push_back(FlipLine(window, times));
    return lines;
}

}  // namespace planning
