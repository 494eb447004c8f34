#include "evening/night.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <optional>
#include <utility>

#include "astro/caltime.h"
#include "astro/sunlib.h"
#include "astro/horizon.h"
#include "text/format.h"
#include "evening/step_clock.h"

namespace planning {

namespace {

constexpr double J2000Jd = 2451545;       // JD of the epoch J2000.0
constexpr double DaysPerCentury = 36525;  // days per Julian century
constexpr double MjdOffset = 2400000.5;   // JD - MJD, days
constexpr double DegreesPerHour = 15;
constexpr double HalfDay = 0.5;           // days
constexpr int CaptionFieldWidth = 5;      // characters of "%5.2f"

// "%5.2f" of the UT hours of a crossing JD, or "--" in the same field when it was not found.
std::string CrossingHours(double jd)
{
    if (!(jd > NotSetLimit))
        return Format("%*s", CaptionFieldWidth, "--");
    return Format("%5.2f", UtHoursOfJd(jd));
}

struct SunPlace {
    double Altitude = 0;   // degrees
    double HourAngle = 0;  // degrees, not reduced
};

// The Sun's apparent place seen from the site at a Julian date.
SunPlace SunAt(double jd, double longitudeWest, double latitude)
{
    double sunRa = 0, sunDec = 0, sunDistance = 0;
    astro::ApparentSun((jd - J2000Jd) / DaysPerCentury, sunRa, sunDec, sunDistance);
    const double siderealTime = astro::LocalSiderealTime(jd - MjdOffset, longitudeWest);
    SunPlace sun;
    sun.HourAngle = siderealTime * DegreesPerHour - sunRa;
    double sunAzimuth = 0;
    astro::EquatorialToHorizontal(latitude, sun.HourAngle, sunDec, sunAzimuth, sun.Altitude);
    return sun;
}

}  // namespace

double UtHoursOfJd(double jd)
{
    int day = 0, month = 0, year = 0;
    double hours = 0;
    astro::CalendarFromMjd(jd - MjdOffset, day, month, year, hours);
    return hours;
}

double SunAltitude(double jd, double longitudeWest, double latitude)
{
    return SunAt(jd, longitudeWest, latitude).Altitude;
}

NightInterval FindNauticalNightPlain(double tonightJd, double longitudeWest, double latitude)
{
    NightInterval night;
    if (!astro::InSearchDomain(tonightJd)) return night;
    double searchJd = tonightJd - HalfDay;
    double prevSunAltitude = NotSet;
    do {
        // Steps are summed in double, so ten thousand of them may end just short of noon.
        searchJd += NightSearchStep;

        const double sunAltitude = SunAt(searchJd, longitudeWest, latitude).Altitude;

        // Inclusive: an altitude exactly on the limit, now or at the previous step, is a crossing.
        if (prevSunAltitude > NotSetLimit &&
            (prevSunAltitude - SunAltitudeLimit) * (sunAltitude - SunAltitudeLimit) <= 0) {
            const double crossingJd = searchJd - NightSearchStep / 2;
            if (night.NightStartJd < NotSetLimit)
                night.NightStartJd = crossingJd;
            else
                night.NightEndJd = crossingJd;
        }
        prevSunAltitude = sunAltitude;
    } while (searchJd < tonightJd + HalfDay && night.NightEndJd <= NotSetLimit);
    return night;
}

namespace {

// The plain search's steps looked at out of order. Step i (from 1) is the plain loop's i-th
// time; the plain loop runs to Last, the first step at or after noon, unless the morning comes
// first. A crossing at step i >= 2 is the plain test on the altitudes of steps i - 1 and i.
class NightSteps {
public:
    NightSteps(double tonightJd, double longitudeWest, double latitude, NightSearchWork& work)
        : Clock_(tonightJd - HalfDay, NightSearchStep),
          LongitudeWest_(longitudeWest),
          Latitude_(latitude),
          Work_(work)
    {
        const double noonJd = tonightJd + HalfDay;
        const double guess = std::floor((noonJd - Clock_.At(0)) / NightSearchStep);
        Last = guess > 2 && guess < MaxSteps ? static_cast<std::size_t>(guess) - 2 : 1;
        if (guess >= MaxSteps) Last = static_cast<std::size_t>(MaxSteps);
        while (Last > 1 && !(Clock_.At(Last - 1) < noonJd)) --Last;
        while (Clock_.At(Last) < noonJd && Last < MaxSteps) ++Last;
    }

    double Time(std::size_t i) const { return Clock_.At(i); }

    SunPlace Sun(std::size_t i)
    {
        ++Work_.SunPlaces;
        return SunAt(Clock_.At(i), LongitudeWest_, Latitude_);
    }

    // The first step after `from` (whose Sun is `fromSun`, from >= 1) at which the plain test
    // finds a crossing, with its Sun; empty when there is none up to Last.
    std::optional<std::pair<std::size_t, SunPlace>> FirstCrossingAfter(std::size_t from,
                                                                       SunPlace fromSun);

    std::size_t Last = 1;

private:
    // At most ten days of steps: the plain loop ends after one.
    static constexpr double MaxSteps = 1e5;

    std::optional<std::pair<std::size_t, SunPlace>> StepThrough(std::size_t a, SunPlace aSun,
                                                               std::size_t b);

    StepClock Clock_;
    double LongitudeWest_, Latitude_;
    NightSearchWork& Work_;
};

// Brackets of 512 steps: 0.0512 days, about 18 degrees of the Sun's hour angle.
constexpr std::size_t BracketSteps = 512;

// The altitude changes by at most 0.0361 degrees per step: the hour angle moves 360.99 degrees a
// day less the Sun's own motion, the altitude at most as fast as the hour angle, and the Sun's
// declination adds less than 0.0001 degrees a step.
constexpr double MaxAltitudeChangePerStep = 0.04;  // degrees

// The altitude turns only where the Sun crosses the meridian, up or down (hour angle 0 or 180);
// the Sun's motion in declination moves the turn by under 0.1 degree of hour angle. Between
// hour angles this far from the meridian, the altitude is monotone.
constexpr double MeridianMargin = 2;  // degrees of hour angle

bool AwayFromTheMeridian(double hourAngle)
{
    const double h = hourAngle - 360 * std::floor(hourAngle / 360);  // [0, 360]
    return (h > MeridianMargin && h < 180 - MeridianMargin) ||
           (h > 180 + MeridianMargin && h < 360 - MeridianMargin);
}

// Whether the altitude is monotone on a bracket of fewer than 180 degrees of hour angle: both
// ends away from the meridian on the same side of it, the hour angle rising between them.
bool MonotoneBetween(const SunPlace& a, const SunPlace& b)
{
    if (!AwayFromTheMeridian(a.HourAngle) || !AwayFromTheMeridian(b.HourAngle)) return false;
    const double ha = a.HourAngle - 360 * std::floor(a.HourAngle / 360);
    const double hb = b.HourAngle - 360 * std::floor(b.HourAngle / 360);
    return hb > ha && (ha < 180) == (hb < 180);
}

std::optional<std::pair<std::size_t, SunPlace>> NightSteps::StepThrough(std::size_t a,
                                                                        SunPlace aSun,
                                                                        std::size_t b)
{
    SunPlace prev = aSun;
    for (std::size_t i = a + 1; i <= b; ++i) {
        const SunPlace sun = Sun(i);
        if (prev.Altitude > NotSetLimit &&
            (prev.Altitude - SunAltitudeLimit) * (sun.Altitude - SunAltitudeLimit) <= 0)
            return std::pair{i, sun};
        prev = sun;
    }
    return std::nullopt;
}

std::optional<std::pair<std::size_t, SunPlace>> NightSteps::FirstCrossingAfter(std::size_t from,
                                                                               SunPlace fromSun)
{
    std::size_t a = from;
    SunPlace aSun = fromSun;
    while (a < Last) {
        const std::size_t b = std::min(a + BracketSteps, Last);
        const SunPlace bSun = Sun(b);
        const double ga = aSun.Altitude - SunAltitudeLimit;
        const double gb = bSun.Altitude - SunAltitudeLimit;
        if (ga * gb > 0 &&
            std::fabs(ga) + std::fabs(gb) > double(b - a) * MaxAltitudeChangePerStep) {
            // Too far from the limit at both ends to reach it and come back inside.
        } else if (ga != 0 && std::isfinite(ga) && std::isfinite(gb) &&
                   MonotoneBetween(aSun, bSun)) {
            if (ga * gb <= 0) {
                // The first step whose altitude is not strictly on a's side: before it every
                // test sees two altitudes on a's side, at it the test passes.
                std::size_t lo = a, hi = b;
                SunPlace hiSun = bSun;
                while (hi - lo > 1) {
                    const std::size_t mid = lo + (hi - lo) / 2;
                    const SunPlace midSun = Sun(mid);
                    if ((midSun.Altitude - SunAltitudeLimit) * ga <= 0) {
                        hi = mid;
                        hiSun = midSun;
                    } else {
                        lo = mid;
                    }
                }
                return std::pair{hi, hiSun};
            }
        } else {
            // The altitude might turn inside, or a sits exactly on the limit: step through.
            if (ga != 0) ++Work_.SteppedBrackets;
            if (auto crossing = StepThrough(a, aSun, b)) return crossing;
        }
        a = b;
        aSun = bSun;
    }
    return std::nullopt;
}

}  // namespace

NightInterval FindNauticalNight(double tonightJd, double longitudeWest, double latitude,
                                NightSearchWork* work)
{
    if (!astro::InSearchDomain(tonightJd)) return {};
    NightSearchWork unused;
    NightSteps steps(tonightJd, longitudeWest, latitude, work ? *work : unused);
    NightInterval night;
    // The plain test needs a previous altitude: step 1 only gives one.
    const auto evening = steps.FirstCrossingAfter(1, steps.Sun(1));
    if (!evening) return night;
    night.NightStartJd = steps.Time(evening->first) - NightSearchStep / 2;
    const auto morning = steps.FirstCrossingAfter(evening->first, evening->second);
    if (morning) night.NightEndJd = steps.Time(morning->first) - NightSearchStep / 2;
    return night;
}

std::string NightIntervalCaption(const NightInterval& night)
{
    return "Nautical night UT [h]: " + CrossingHours(night.NightStartJd) + " -" +
           CrossingHours(night.NightEndJd);
}

}  // namespace planning
