// The observability in orvel_night's outputs: the group "Reachable tonight" in the text report,
// the "observability" object of --json, and the columns the batch appends to each row.
#pragma once

#include <optional>
#include <ostream>
#include <string>

#include "mount/crossings.h"
#include "mount/limits.h"
#include "mount/observability.h"
#include "mount/restrictions.h"
#include "evening/time_format.h"

namespace planning {

// The observability of a target and night at the site; none when the target is not valid or
// the night was not found.
std::optional<planning::Observability> ReachFor(const planning::RestrictionTableSet& tables,
                                                const planning::TargetNight& night,
                                                bool targetValid);

// "Reachable tonight" and the group's lines, one a line; nothing when there is none. With a
// usability, each position's line is followed by its "Usable: ..." line when a limit is set,
// and the "Flip: ..." lines follow the highest point (planning::UsableLinesFor).
void WriteReachText(std::ostream& out, const std::optional<planning::Observability>& reach,
                    const std::optional<planning::Usability>& usable = std::nullopt,
                    const planning::ObservingLimits& limits = {});

// The "observability" object for --json at full precision, its lines indented by two spaces as
// a member of the report's object, with its "flip_windows"; "null" when there is none.
std::string ReachJson(const std::optional<planning::Observability>& reach);

// The "usable" object for --json: "main" and "reverse" as the observability's, "either_hours"
// and "flip_windows"; "null" when there is none.
std::string UsableJson(const std::optional<planning::Usability>& usable);

// [{"from": "main", "to": "reverse", "start": jd, "end": jd}, ...]
std::string FlipWindowsJson(const std::vector<planning::FlipWindow>& windows);

// ",main_status,main_hours,...,highest_airmass": the batch's appended header fields.
std::string ReachCsvHeader();
// The appended fields of a row: UT hours, hours and altitudes with two decimals, intervals as
// "22.88-2.90;5.10-6.00"; empty fields where there is nothing, all empty when there is none.
std::string ReachCsvFields(const std::optional<planning::Observability>& reach);
// The same fields for a JSON line (", \"main_status\": ..."), with numbers, arrays and null.
std::string ReachJsonFields(const std::optional<planning::Observability>& reach);
// Either of the two appended to a row's text, without building the fields apart. With `times`,
// CSV times are written in its format instead of UT hours.
void AppendReachFields(std::string& line, const std::optional<planning::Observability>& reach,
                       bool json, const TimeStyle* times = nullptr);

// ",main_usable_hours,main_usable_intervals,reverse_usable_hours,reverse_usable_intervals,
// either_usable_hours": the batch's usable columns, after the observability's.
std::string UsableCsvHeader();
// Their fields in a CSV or JSON line, as the observability's (times in `times`' format when
// given); all empty (null) without one.
void AppendUsableFields(std::string& line, const std::optional<planning::Usability>& usable,
                        bool json, const TimeStyle* times = nullptr);

}  // namespace planning
