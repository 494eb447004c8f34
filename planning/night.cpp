#include "planning/night.h"

#include "astro/caltime.h"
#include "astro/sunlib.h"
#include "astro/horizon.h"
#include "planning/format.h"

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
    double sunRa = 0, sunDec = 0, sunDistance = 0;
    astro::ApparentSun((jd - J2000Jd) / DaysPerCentury, sunRa, sunDec, sunDistance);
    const double siderealTime = astro::LocalSiderealTime(jd - MjdOffset, longitudeWest);
    const double sunHourAngle = siderealTime * DegreesPerHour - sunRa;
    double sunAzimuth = 0, sunAltitude = 0;
    astro::EquatorialToHorizontal(latitude, sunHourAngle, sunDec, sunAzimuth, sunAltitude);
    return sunAltitude;
}

NightInterval FindNauticalNight(double tonightJd, double longitudeWest, double latitude)
{
    NightInterval night;
    double searchJd = tonightJd - HalfDay;
    double prevSunAltitude = NotSet;
    do {
        // Steps are summed in double, so ten thousand of them may end just short of noon.
        searchJd += NightSearchStep;

        const double sunAltitude = SunAltitude(searchJd, longitudeWest, latitude);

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

std::string NightIntervalCaption(const NightInterval& night)
{
    return "Nautical night UT [h]: " + CrossingHours(night.NightStartJd) + " -" +
           CrossingHours(night.NightEndJd);
}

}  // namespace planning
