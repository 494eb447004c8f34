// The numerical library on any finite arguments: every call returns (libFuzzer's timeout catches
// a loop that does not), its results lie in their stated ranges, the searches find nothing
// outside the years they work in, and each fast search agrees with its plain definition.
//
// The input is read as a choice of call and up to four doubles. A double is taken from eight
// bytes as they are (any magnitude, tiny to 1e308) or, every other one, from four bytes scaled
// into the years the planner works in, so that both the far domain and the useful one are met.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "astro/caltime.h"
#include "astro/horizon.h"
#include "astro/matlib.h"
#include "astro/moon.h"
#include "fuzz/fuzz_check.h"
#include "mount/crossings.h"
#include "mount/crossings_fast.h"
#include "evening/night.h"
#include "mount/night_chart.h"
#include "evening/twilight.h"

namespace {

class Input {
public:
    Input(const std::uint8_t* data, std::size_t size) : Data_(data), Size_(size) {}

    std::uint8_t Byte() { return Pos_ < Size_ ? Data_[Pos_++] : 0; }

    // Any finite double: raw bits, or a JD in or near the planner's years.
    double Number()
    {
        const bool raw = (Count_++ % 2) == 0;
        if (raw) {
            std::uint64_t bits = 0;
            for (int i = 0; i < 8; ++i) bits = bits << 8 | Byte();
            double x;
            std::memcpy(&x, &bits, sizeof x);
            return std::isfinite(x) ? x : 0.0;
        }
        std::uint32_t bits = 0;
        for (int i = 0; i < 4; ++i) bits = bits << 8 | Byte();
        // 1790 to 2110, in steps of about a quarter of a millisecond.
        return astro::SearchDomainStartJd - 3700 + bits * (117000.0 / 4294967296.0);
    }

private:
    const std::uint8_t* Data_;
    std::size_t Size_;
    std::size_t Pos_ = 0;
    int Count_ = 0;
};

bool InRange(double x, double low, double high) { return x >= low && x <= high; }

void CheckNight(const planning::NightInterval& night, double tonightJd)
{
    const bool any = night.NightStartJd > planning::NotSetLimit;
    if (!astro::InSearchDomain(tonightJd)) FUZZ_CHECK(!any);
    if (night.NightEndJd > planning::NotSetLimit) FUZZ_CHECK(night.NightEndJd > night.NightStartJd);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    Input in(data, size);
    const int call = in.Byte() % 8;
    const double a = in.Number(), b = in.Number(), c = in.Number(), d = in.Number();

    switch (call) {
    case 0: {  // the small functions and their stated ranges
        const double angle = astro::Atan2Deg(a, b);
        FUZZ_CHECK(angle > -180 && angle <= 180);
        const double frac = astro::FracPositive(a);
        FUZZ_CHECK(frac >= 0 && frac < 1);
        const double lst = astro::LocalSiderealTime(std::fmod(a, 1e100), b);
        FUZZ_CHECK(lst >= 0 && lst < 24);
        double azimuth, altitude;
        astro::EquatorialToHorizontal(a, b, c, azimuth, altitude);
        FUZZ_CHECK(InRange(azimuth, -90, 270) && InRange(altitude, -90, 90));
        double ha, dec;
        astro::HorizontalToEquatorial(a, b, c, ha, dec);
        FUZZ_CHECK(InRange(ha, -90, 270) && InRange(dec, -90, 90));
        break;
    }
    case 1: {  // the calendar over its stated domain, |mjd| < 1e9
        const double mjd = std::fmod(a, 1e9);
        int day = 0, month = 0, year = 0;
        double hours = -1;
        astro::CalendarFromMjd(mjd, day, month, year, hours);
        FUZZ_CHECK(day >= 1 && day <= 31 && month >= 1 && month <= 12);
        FUZZ_CHECK(hours >= 0 && hours < 24);
        FUZZ_CHECK(std::fabs(year) < 3e6);
        break;
    }
    case 2: {  // the nautical night, plain and fast
        const double lon = std::fmod(b, 720), lat = std::fmod(c, 180);
        const planning::NightInterval plain = planning::FindNauticalNightPlain(a, lon, lat);
        const planning::NightInterval fast = planning::FindNauticalNight(a, lon, lat);
        CheckNight(plain, a);
        FUZZ_CHECK(plain.NightStartJd == fast.NightStartJd);
        FUZZ_CHECK(plain.NightEndJd == fast.NightEndJd);
        break;
    }
    case 3: {  // the twilight
        const planning::Twilight twilight = planning::FindTwilight(a, b, c);
        if (!astro::InSearchDomain(a)) FUZZ_CHECK(twilight.Bands.empty());
        for (const planning::SkyBand& band : twilight.Bands) FUZZ_CHECK(band.StartJd < band.EndJd);
        break;
    }
    case 4: {  // the night's sky for the chart
        planning::NightInterval night;
        night.NightStartJd = b;
        night.NightEndJd = c;
        const planning::NightSky sky = planning::ComputeNightSky(a, night, d, d);
        FUZZ_CHECK(sky.Moon.size() <= static_cast<std::size_t>(planning::ChartMaxSamples) + 1);
        break;
    }
    case 5: {  // the Moon's rise and set over any span
        const astro::MoonRiseSet riseSet = astro::MoonRiseAndSet(a, b, c, d);
        for (const auto& jd : {riseSet.rise, riseSet.set})
            if (jd) FUZZ_CHECK(*jd >= a && *jd <= b);
        const std::vector<double> times = planning::ChartSampleTimes(a, b);
        FUZZ_CHECK(!times.empty() &&
                   times.size() <= static_cast<std::size_t>(planning::ChartMaxSamples) + 1);
        break;
    }
    case 6:    // the crossing searches, plain, fast and over a night's shared steps
    case 7: {
        planning::TargetNight night;
        night.NightStartJd = a;
        // Mostly nights of a few hours, sometimes any end at all.
        night.NightEndJd = call == 6 ? a + std::fmod(std::fabs(b), 0.6) : b;
        night.TargetRa = c;
        night.SiteLongitudeWest = astro::SiteLongitudeWest;
        const double boundary = std::fmod(d, 1200);
        for (planning::CrossingMode mode :
             {planning::CrossingMode::Entry, planning::CrossingMode::Exit}) {
            const double fast = planning::CrossingSearch(boundary, mode, night);
            if (!planning::InCrossingSearchDomain(night)) {
                FUZZ_CHECK(fast == planning::NoCrossing);
                continue;
            }
            // The plain search steps once per 8.64 s: only short nights keep the run quick.
            if (night.NightEndJd - night.NightStartJd < 1) {
                FUZZ_CHECK(fast == planning::CrossingSearchPlain(boundary, mode, night));
                const planning::NightSteps steps = planning::ComputeNightSteps(
                    night.NightStartJd, night.NightEndJd, night.SiteLongitudeWest);
                FUZZ_CHECK(fast == planning::FastCrossingSearch(boundary, mode, c, steps));
            }
        }
        break;
    }
    }
    return 0;
}
