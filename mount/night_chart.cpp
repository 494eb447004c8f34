/*
 * Turns a night and a target's reach into the points a chart draws. ComputeNightSky settles what
 * depends on the night alone, and MakeChartTarget then takes its span and latitude from that
 * result, so the sky has to be computed first. Both curves are sampled by ChartSampleTimes over
 * the same span; the target's also gets a point at each instant where it is cut. Spans are closed
 * intervals of Julian dates, and no function keeps changing state between calls.
 */
#include "mount/night_chart.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "astro/caltime.h"
#include "astro/moon.h"

namespace planning {

namespace {

constexpr double Zenith = 90;                // degrees
// Bisection from 90 degrees down to this width takes 37 halvings.
constexpr double AirmassTolerance = 1e-9;    // degrees of altitude

// Takes the calendar's message without showing it: a clock outside the calendar's years simply
// has no instant on the chart.
class SilentSink : public astro::MessageSink {
public:
    void ShowMessage(const std::string&) override {}
};

// Scans the whole list, so order and overlaps do not matter; an empty list contains nothing.
bool Inside(const std::vector<JdSpan>& spans, double jd)
{
    return std::any_of(spans.begin(), spans.end(),
                       [jd](const JdSpan& s) { return s.StartJd <= jd && jd <= s.EndJd; });
}

}  // namespace

std::vector<double> ChartSampleTimes(double startJd, double endJd)
{
    // Written as a negation so that a NaN end also lands here, with an empty or reversed span: one
    // sample, at the start.
    if (!(endJd > startJd)) return {startJd};
    const double wanted = std::ceil((endJd - startJd) / ChartSampleStep);
    // The cap is tested on the double, because converting a huge count to int would be undefined.
    // Ten minutes give ceil(3.33) = 4 steps of 2.5 minutes; three days exceed the cap and give 960
    // steps of 4.5 minutes.
    const int steps = wanted > ChartMaxSamples ? ChartMaxSamples : std::max(1, int(wanted));
    const double step = (endJd - startJd) / steps;
    std::vector<double> times(steps + 1);
    for (int i = 0; i < steps; ++i) times[i] = startJd + i * step;
    // Assigned rather than summed, so rounding cannot move the last sample off the span's end.
    times[steps] = endJd;
    return times;
}

std::vector<AltitudePoint> TargetCurve(const TargetNight& night, double startJd, double endJd,
                                       double latitude)
{
    std::vector<AltitudePoint> curve;
    for (double jd : ChartSampleTimes(startJd, endJd))
        curve.push_back({jd, TargetAltitude(night, jd, latitude)});
    return curve;
}

std::vector<AltitudePoint> MoonCurve(double startJd, double endJd, double longitudeWest,
                                     double latitude)
{
    std::vector<AltitudePoint> curve;
    for (double jd : ChartSampleTimes(startJd, endJd))
        curve.push_back({jd, astro::MoonAltitude(jd, longitudeWest, latitude)});
    return curve;
}

NightSky ComputeNightSky(double tonightJd, const NightInterval& night, double longitudeWest,
                         double latitude)
{
    NightSky sky;
    sky.TonightJd = tonightJd;
    sky.LongitudeWest = longitudeWest;
    sky.Latitude = latitude;
    sky.Night = night;
    // Comes before the Moon's part, which takes its span from here.
    sky.Sun = FindTwilight(tonightJd, longitudeWest, latitude);
    // Outside the searches' years there is no night to show, and nothing of the Moon either.
    if (!astro::InSearchDomain(tonightJd)) return sky;

    sky.Moon = MoonCurve(sky.Sun.SpanStartJd, sky.Sun.SpanEndJd, longitudeWest, latitude);
    sky.MoonIlluminated = astro::MoonIlluminatedFraction(tonightJd);
    sky.MoonAltitudeAtMidnight = astro::MoonAltitude(tonightJd, longitudeWest, latitude);
    const astro::MoonRiseSet riseSet =
        astro::MoonRiseAndSet(sky.Sun.SpanStartJd, sky.Sun.SpanEndJd, longitudeWest, latitude);
    sky.MoonRiseJd = riseSet.rise;
    sky.MoonSetJd = riseSet.set;

    for (double airmass : ChartAirmassMarks)
        sky.AirmassAltitudes.push_back({airmass, AltitudeOfAirmass(airmass)});
    return sky;
}

// A position that is never reached or undetermined has no intervals, so it yields no spans and the
// chart shows it as unreached.
std::vector<JdSpan> ReachSpans(const PositionReach& position)
{
    std::vector<JdSpan> spans;
    for (const ReachInterval& interval : position.Intervals)
        spans.push_back({interval.Start.Jd, interval.End.Jd});
    return spans;
}

Reach ReachAt(const std::vector<JdSpan>& main, const std::vector<JdSpan>& reverse, double jd)
{
    // Tested first, so an instant that both positions reach counts as Main.
    if (Inside(main, jd)) return Reach::Main;
    if (Inside(reverse, jd)) return Reach::ReverseOnly;
    return Reach::Neither;
}

std::vector<JdSpan> SpanUnion(const std::vector<JdSpan>& a, const std::vector<JdSpan>& b)
{
    std::vector<JdSpan> all = a;
    all.insert(all.end(), b.begin(), b.end());
    std::sort(all.begin(), all.end(),
              [](const JdSpan& x, const JdSpan& y) { return x.StartJd < y.StartJd; });
    std::vector<JdSpan> joined;
    for (const JdSpan& span : all) {
        // Sorting by start means a span can only touch the last one joined. The larger end is kept
        // because a span may lie wholly inside it: [1,4], [2,3], [4,6] become [1,6].
        if (!joined.empty() && span.StartJd <= joined.back().EndJd)
            joined.back().EndJd = std::max(joined.back().EndJd, span.EndJd);
        else
            joined.push_back(span);
    }
    return joined;
}

bool InsideSpans(const std::vector<JdSpan>& spans, double jd)
{
    return Inside(spans, jd);
}

ChartTarget MakeChartTarget(const NightSky& sky, const TargetNight& night,
                            const Observability& observability,
                            std::optional<std::vector<JdSpan>> usable)
{
    ChartTarget target;
    target.Night = night;
    target.Main = ReachSpans(observability.Main);
    target.Reverse = ReachSpans(observability.Reverse);
    target.Usable = std::move(usable);

    const double start = sky.Sun.SpanStartJd;
    const double end = sky.Sun.SpanEndJd;
    auto altitude = [&](double jd) {
        return AltitudePoint{jd, TargetAltitude(night, jd, sky.Latitude)};
    };

    // Cut the span at every interval end inside it; each cut takes the Reach at its middle.
    std::vector<double> cuts = {start, end};
    // A named empty list lets the conditional below yield a reference in both cases, without
    // copying the spans.
    static const std::vector<JdSpan> noSpans;
    const std::vector<JdSpan>& usableSpans = target.Usable ? *target.Usable : noSpans;
    for (const std::vector<JdSpan>* spans :
         {&std::as_const(target.Main), &std::as_const(target.Reverse), &usableSpans})
        for (const JdSpan& s : *spans)
            for (double jd : {s.StartJd, s.EndJd})
                if (jd > start && jd < end) cuts.push_back(jd);
    std::sort(cuts.begin(), cuts.end());
    // Equal cuts would make stretches of no length. A span whose ends coincide leaves a single
    // cut, and so no pieces.
    cuts.erase(std::unique(cuts.begin(), cuts.end()), cuts.end());

    const std::vector<double> samples = ChartSampleTimes(start, end);
    // Carried across all stretches: samples and cuts both ascend, so one pass serves the whole
    // curve.
    auto sample = samples.begin();
    for (std::size_t i = 1; i < cuts.size(); ++i) {
        // Nothing changes between neighbouring cuts, so the middle speaks for the stretch; a cut
        // itself could belong to the spans on both sides.
        const double middle = 0.5 * (cuts[i - 1] + cuts[i]);
        const Reach region = ReachAt(target.Main, target.Reverse, middle);
        // An unreached stretch always counts as usable, so limits do not split it into separate
        // pieces.
        const bool usableHere =
            region == Reach::Neither || !target.Usable || Inside(*target.Usable, middle);
        // A stretch that matches the previous one extends it, as when a reverse interval starts
        // inside a main one. A new piece repeats the cut's point that ended the previous piece,
        // which keeps the drawn curve unbroken.
        if (target.Pieces.empty() || target.Pieces.back().Region != region ||
            target.Pieces.back().Usable != usableHere)
            target.Pieces.push_back({region, {altitude(cuts[i - 1])}, usableHere});
        std::vector<AltitudePoint>& points = target.Pieces.back().Points;
        // Samples equal to a cut are skipped, since the cut supplies that point itself; no instant
        // appears twice within a piece.
        for (; sample != samples.end() && *sample < cuts[i]; ++sample)
            if (*sample > cuts[i - 1]) points.push_back(altitude(*sample));
        points.push_back(altitude(cuts[i]));
    }
    return target;
}

std::optional<double> ClockJd(const Clock& clock, const TimeZoneSource& zone)
{
    const LocalTimeReading local = clock.LocalNow();
    const LocalTimeReading ut = ChooseEvening(local, zone.Read(local)).Ut;
    // The time of day goes into the calendar as a fraction of the day: 18:30 is 18.5 hours, which
    // adds 0.7708 to the day.
    const double hours =
        ut.Hour + ut.Minute / 60.0 + (ut.Second + ut.Millisecond / 1000.0) / 3600.0;
    SilentSink sink;
    const double jd = astro::JulianDate(ut.Year, ut.Month, ut.Day + hours / 24, sink);
    // A negative result is taken as the calendar's refusal of the date.
    if (jd < 0) return std::nullopt;
    return jd;
}

double AltitudeOfAirmass(double airmass)
{
    // The airmass falls as the altitude rises, so bisect on [0, 90].
    const std::optional<double> atZenith = Airmass(Zenith);
    // Gives exactly 90 where bisection would only approach it.
    if (atZenith && airmass <= *atZenith) return Zenith;
    double low = 0, high = Zenith;
    while (high - low > AirmassTolerance) {
        const double middle = 0.5 * (low + high);
        const std::optional<double> x = Airmass(middle);
        // Too much airmass means the target must stand higher, so the lower bound rises. For
        // airmass 2, 45 degrees gives 1.41 and becomes the upper bound, then 22.5 gives 2.60 and
        // becomes the lower, closing in just under 30. Values above about 38, the formula's limit
        // at the horizon, close in on 0.
        if (!x || *x > airmass)
            low = middle;
        else
            high = middle;
    }
    return 0.5 * (low + high);
}

}  // namespace planning
