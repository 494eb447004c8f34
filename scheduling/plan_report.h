// Tonight's plan as text: the table orvel_night prints, the CSV of --plan-csv and the "plan"
// object of --json.
#pragma once

#include <functional>
#include <string>

#include "scheduling/plan.h"

namespace scheduling {

// "main" or "reverse".
const char* PositionText(MountPosition position);

// Right ascension in degrees as "hh:mm:ss.s", declination as "+dd:mm:ss".
std::string HoursText(double degrees);
std::string DegreesText(double degrees);

// The seconds the site's local time is ahead of UT at a Julian date; empty when the zone is
// not known (local times are then left out: "-" in the text, empty in the CSV, null in JSON).
using UtcOffsets = std::function<int(double jd)>;

// The table: a heading with the night, the plan's start, the parameters and the placement,
// two lines per block (order, name, position, start and end as UT and local hh:mm, altitude and
// airmass at start, middle and end, the block's airmass, the transition before it in minutes,
// "flip" where the position changes, "pinned" on a pinned block and "flip inside at hh:mm UT
// to <position>" where it flips inside; then its targets-file line and its place J2000 and of
// date), the flips, the airmass sum, the counts per priority, then the unscheduled targets
// with their reasons. Lines end in '\n'.
std::string PlanText(const PlanInput& input, const Plan& plan, const UtcOffsets& local = {});

// The same plan as CSV: a header line, one line per block in order, then one per unscheduled
// target (only its name, line and reason). Places in degrees, times as hh:mm and JD; `pinned`
// true for a pinned block, `flip_jd` the flip inside it (empty without one).
//   order,name,line,position,start_ut,end_ut,start_local,end_local,start_jd,end_jd,
//   ra_j2000,dec_j2000,ra_of_date,dec_of_date,start_altitude,mid_altitude,end_altitude,
//   start_airmass,mid_airmass,end_airmass,block_airmass,transition_minutes,flip,reason,
//   pinned,flip_jd
std::string PlanCsv(const PlanInput& input, const Plan& plan, const UtcOffsets& local = {});

// The "plan" object's value (from its opening brace), JDs and numbers at full precision,
// members on lines of their own indented by `indent` spaces plus two. Each block tells
// "pinned" and "flip_jd" (the flip inside a pinned block, else null).
std::string PlanJson(const PlanInput& input, const Plan& plan, int indent = 2,
                     const UtcOffsets& local = {});

}  // namespace scheduling
