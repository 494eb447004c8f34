// The event finder's results as text, CSV and JSON, as orvel_night writes them.
#pragma once

#include <string>

#include "events/event_finder.h"

namespace events {

// A readable table: one heading line per evening with its usable night, then its events, one
// line each, times as hh:mm UT (the plan's), then a line explaining the columns. "No event in
// the range." when there is none.
std::string EventsText(const EventSearch& search);

// "evening,name,cycle,mid_bjd_tdb,mid_jd,start_jd,end_jd,mid_ut,start_ut,end_ut,sigma_minutes,
// status,position,flip_jd,flip_ut,usable_fraction,lost,start_altitude,mid_altitude,
// end_altitude,start_airmass,mid_airmass,end_airmass,moon_distance,moon_illuminated,
// night_start_jd,night_end_jd" and a row per event. Julian dates are UT with six decimals (under
// a tenth of a second), the BJD_TDB too; an empty field where there is no value (no position,
// no flip, no airmass below the horizon); "lost" names the parts not wholly usable joined by
// "; ".
std::string EventsCsv(const EventSearch& search);

// The array of the "events" key: one object per event with the keys name, cycle, mid_bjd_tdb,
// mid_jd, start_jd, end_jd, sigma_minutes, status, position, flip_jd, usable_fraction,
// altitude, airmass, moon_distance and moon_illuminated, in that order; Julian dates without a
// scale are UT. `indent` is the indentation of the array's own line.
std::string EventsJsonArray(const EventSearch& search, int indent);

}  // namespace events
