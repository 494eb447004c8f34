// The site's civil time zone, America/Santiago from the system's zone database, with its
// daylight-saving rules.
#pragma once

#include <functional>

namespace ui {

inline constexpr const char* SiteZoneId = "America/Santiago";

// Seconds that the site's local time is ahead of UT at a Julian date (negative: behind); empty
// when the zone database has no America/Santiago (package tzdata).
std::function<int(double jd)> SiteUtcOffsets();

}  // namespace ui
