/*
 * Gives the site zone's UTC offset in seconds at a Julian date; the returned function is empty
 * when Qt doesn't know the zone, so test it before calling.
 */
#include "platform/site_zone.h"

#include <QDateTime>
#include <QTimeZone>

#include <cmath>

namespace ui {

namespace {

constexpr double UnixEpochJd = 2440587.5;     // JD of 1970-01-01 0h UT
constexpr double MillisecondsPerDay = 86400000;

}  // namespace

std::function<int(double jd)> SiteUtcOffsets()
{
    const QTimeZone zone{QByteArray(SiteZoneId)};
    if (!zone.isValid()) return {};
    return [zone](double jd) {
        // JD 2440588.0 gives 0.5 day, 43200000 ms.
        const auto ms = static_cast<qint64>(std::llround((jd - UnixEpochJd) * MillisecondsPerDay));
        return zone.offsetFromUtc(QDateTime::fromMSecsSinceEpoch(ms, Qt::UTC));
    };
}

}  // namespace ui
