// Tonight's plan as text: the table orvel_night prints, the CSV of --plan-csv and the "plan"
// object of --json.
#pragma once

#include <string>

#include "scheduling/plan.h"

namespace scheduling {

// "main" or "reverse".
const char* PositionText(MountPosition position);

// The table: a heading with the night, the plan's start and the parameters, one line per block
// (order, name, position, start and end UT hours, altitudes at start and end in degrees, the
// transition before the block in minutes, "flip" where the position changes), the flips, the
// counts per priority, then the unscheduled targets with their reasons. Lines end in '\n'.
std::string PlanText(const PlanInput& input, const Plan& plan);

// The same plan as CSV: a header line, one line per block in order, then one per unscheduled
// target (empty order, times and altitudes; its reason in the last field).
//   order,name,position,start_ut,end_ut,start_jd,end_jd,start_altitude,end_altitude,
//   transition_minutes,flip,mid_airmass,reason
std::string PlanCsv(const PlanInput& input, const Plan& plan);

// The "plan" object's value (from its opening brace), JDs and numbers at full precision,
// members on lines of their own indented by `indent` spaces plus two.
std::string PlanJson(const PlanInput& input, const Plan& plan, int indent = 2);

}  // namespace scheduling
