/*
 * Renders a target's observability and usable time as report text, as JSON objects and as fields
 * appended to a batch row. The row fields share the small Append helpers for separators, numbers
 * and intervals, while the JSON objects are built apart through PositionJson, with times left as
 * JD. An absent result still has a form: no text in the report, null for an object, and a full set
 * of empty or null fields in a row, so that the columns keep their places.
 */
#include "targets/reach.h"

#include <cstddef>

#include "text/json_text.h"
#include "targets/target_list.h"
#include "astro/horizon.h"
#include "text/format.h"
#include "evening/night.h"

namespace planning {

namespace {

// The appended columns, in their order.
constexpr const char* ColumnNames[] = {
    "main_status",  "main_hours", "main_intervals", "reverse_status", "reverse_hours",
    "reverse_intervals", "either_hours", "transit_ut", "transit_alt", "highest_ut",
    "highest_alt", "highest_airmass"};

// One field's separator, and in a JSON line its key.
void AppendKey(std::string& line, const char* key, bool json)
{
    // The separator comes first in either format, so the line must already hold a field; in JSON
    // that earlier field has also opened the object.
    if (json) {
        line += ", \"";
        line += key;
        line += "\": ";
    } else {
        line += ',';
    }
}

// A number with two decimals (the text of "%.2f"); when there is none, an empty CSV field or
// JSON null.
void AppendTwoDecimals(std::string& line, std::optional<double> value, bool json)
{
    if (value)
        AppendFixed(line, *value, 2);
    else if (json)
        line += "null";
}

void AppendStatus(std::string& line, ReachStatus status, bool json)
{
    if (json)
        AppendJsonString(line, StatusText(status));
    else
        AppendCsvField(line, StatusText(status));
}

// The intervals in UT hours: "22.88-2.90;5.10-6.00" in CSV, [[22.88, 2.90], [5.10, 6.00]] in
// JSON.
void AppendTime(std::string& line, double jd, const TimeStyle* times)
{
    // The text from times goes in without quotes, so a JSON caller must pass a null pointer and
    // get the number.
    if (times)
        line += times->Text(jd);
    else
        AppendFixed(line, UtHoursOfJd(jd), 2);
}

// No intervals give [] in JSON and an empty field in CSV. In CSV a dash joins start and end and a
// semicolon parts the intervals, so the separators add no comma that would split the field.
void AppendIntervals(std::string& line, const PositionReach& reach, bool json,
                     const TimeStyle* times)
{
    if (json) line += '[';
    bool first = true;
    for (const ReachInterval& interval : reach.Intervals) {
        if (!first) line += json ? ", " : ";";
        first = false;
        if (json) line += '[';
        AppendTime(line, interval.Start.Jd, times);
        line += json ? ", " : "-";
        AppendTime(line, interval.End.Jd, times);
        if (json) line += ']';
    }
    if (json) line += ']';
}

// The twelve fields of an observability, in ColumnNames' order; times in UT hours, or in
// `times`' format when given (CSV only).
void AppendFields(std::string& line, const Observability& o, bool json, const TimeStyle* times)
{
    // The cursor moves one name for each field, in CSV too, where the name is not written. Three
    // fields for each of two positions make six, either_hours is the seventh, the transit takes
    // two and the highest point three: twelve, the length of ColumnNames. A field added without a
    // name would read past the array.
    const char* const* key = ColumnNames;
    for (const PositionReach* reach : {&o.Main, &o.Reverse}) {
        AppendKey(line, *key++, json);
        AppendStatus(line, reach->Status, json);
        AppendKey(line, *key++, json);
        AppendTwoDecimals(line, reach->Hours, json);
        AppendKey(line, *key++, json);
        AppendIntervals(line, *reach, json, times);
    }
    AppendKey(line, *key++, json);
    AppendTwoDecimals(line, o.EitherHours, json);
    // A time, or an empty field (null) when there is none.
    const auto time = [&](std::optional<double> jd) {
        AppendKey(line, *key++, json);
        if (jd)
            AppendTime(line, *jd, times);
        else if (json)
            line += "null";
    };
    // Without a transit both its time and its altitude are left empty, yet their two names are
    // still used up so that the later fields keep theirs.
    time(o.Transit ? std::optional(o.Transit->Jd) : std::nullopt);
    AppendKey(line, *key++, json);
    AppendTwoDecimals(line, o.Transit ? std::optional(o.Transit->Altitude) : std::nullopt, json);
    // The highest point has no such test: its time and altitude are written in any case, and just
    // the airmass may be missing.
    time(o.Highest.Jd);
    for (const std::optional<double>& number : {std::optional(o.Highest.Altitude),
                                                o.Highest.Airmass}) {
        AppendKey(line, *key++, json);
        AppendTwoDecimals(line, number, json);
    }
}

// The usable columns, in their order.
constexpr const char* UsableColumnNames[] = {"main_usable_hours", "main_usable_intervals",
                                             "reverse_usable_hours", "reverse_usable_intervals",
                                             "either_usable_hours"};

std::string JsonAirmass(const TargetPoint& p)
{
    return p.Airmass ? JsonNumber(*p.Airmass) : "null";
}

std::string PositionJson(const PositionReach& reach)
{
    // The first interval starts with a line break and later ones with a comma and a break, told
    // apart by whether the text gathered so far is empty.
    std::string intervals;
    for (const planning::ReachInterval& i : reach.Intervals)
        intervals += std::string(intervals.empty() ? "\n" : ",\n") +
                     "      {\"start\": " + JsonNumber(i.Start.Jd) +
                     ", \"end\": " + JsonNumber(i.End.Jd) +
                     ", \"start_altitude\": " + JsonNumber(i.Start.Altitude) +
                     ", \"end_altitude\": " + JsonNumber(i.End.Altitude) +
                     ", \"start_airmass\": " + JsonAirmass(i.Start) +
                     ", \"end_airmass\": " + JsonAirmass(i.End) + "}";
    // Without intervals the bracket closes at once, giving []; otherwise it closes on a line of
    // its own.
    return "{\"status\": " + JsonString(planning::StatusText(reach.Status)) +
           ", \"hours\": " + JsonNumber(reach.Hours) + ", \"intervals\": [" + intervals +
           (intervals.empty() ? "]}" : "\n    ]}");
}

}  // namespace

std::optional<Observability> ReachFor(const planning::RestrictionTableSet& tables,
                                      const planning::TargetNight& night, bool targetValid)
{
    // The site's latitude is filled in here, so night must have been built with the longitude of
    // the same site.
    return planning::ObservabilityFor(tables, night, astro::SiteLatitude, targetValid);
}

void WriteReachText(std::ostream& out, const std::optional<Observability>& reach,
                    const std::optional<Usability>& usable, const ObservingLimits& limits)
{
    if (!reach) return;
    const planning::ReachLines lines = planning::ReachLinesFor(*reach);
    // Without a usability an empty one stands in, and the tests on usable below keep its position
    // lines out. The flip lines have no such test: they are printed whenever UsableLinesFor
    // returns them.
    const UsableLines more = UsableLinesFor(*reach, usable ? *usable : Usability{}, limits);
    out << "Reachable tonight\n" << lines.Main << '\n';
    if (usable && !more.Main.empty()) out << more.Main << '\n';
    out << lines.Reverse << '\n';
    if (usable && !more.Reverse.empty()) out << more.Reverse << '\n';
    out << lines.Either << '\n' << lines.Highest << '\n';
    for (const std::string& flip : more.Flips) out << flip << '\n';
}

std::string ReachJson(const std::optional<Observability>& reach)
{
    if (!reach) return "null";
    const Observability& o = *reach;
    const std::string transit = o.Transit ? "{\"jd\": " + JsonNumber(o.Transit->Jd) +
                                                ", \"altitude\": " +
                                                JsonNumber(o.Transit->Altitude) + "}"
                                          : "null";
    // The flip windows are worked out here from the reach of the two positions, whereas UsableJson
    // prints those stored in its Usability.
    return "{\n"
           "    \"main\": " + PositionJson(o.Main) + ",\n"
           "    \"reverse\": " + PositionJson(o.Reverse) + ",\n"
           "    \"either_hours\": " + JsonNumber(o.EitherHours) + ",\n"
           "    \"transit\": " + transit + ",\n"
           "    \"highest\": {\"jd\": " + JsonNumber(o.Highest.Jd) +
           ", \"altitude\": " + JsonNumber(o.Highest.Altitude) +
           ", \"airmass\": " + JsonAirmass(o.Highest) + "},\n"
           "    \"flip_windows\": " + FlipWindowsJson(FlipWindows(o.Main, o.Reverse)) + "\n"
           "  }";
}

std::string UsableJson(const std::optional<Usability>& usable)
{
    if (!usable) return "null";
    const Usability& u = *usable;
    return "{\n"
           "    \"main\": " + PositionJson(u.Main) + ",\n"
           "    \"reverse\": " + PositionJson(u.Reverse) + ",\n"
           "    \"either_hours\": " + JsonNumber(u.EitherHours) + ",\n"
           "    \"flip_windows\": " + FlipWindowsJson(u.Flips) + "\n"
           "  }";
}

std::string FlipWindowsJson(const std::vector<FlipWindow>& windows)
{
    std::string text = "[";
    for (const FlipWindow& w : windows) {
        // The opening bracket alone has length 1, so a greater length means that a window is
        // already written and a comma is due. No windows give [].
        if (text.size() > 1) text += ", ";
        text += "{\"from\": " + JsonString(PositionName(w.From)) +
                ", \"to\": " + JsonString(PositionName(w.To)) +
                ", \"start\": " + JsonNumber(w.StartJd) + ", \"end\": " + JsonNumber(w.EndJd) +
                "}";
    }
    return text + "]";
}

std::string ReachCsvHeader()
{
    std::string header;
    // Each name brings its own leading comma, so the result joins straight onto a header that does
    // not end in one.
    for (const char* name : ColumnNames) header += std::string(",") + name;
    return header;
}

void AppendReachFields(std::string& line, const std::optional<Observability>& reach, bool json,
                       const TimeStyle* times)
{
    if (reach) {
        // For JSON a given format is dropped, so the times stay numbers whatever the caller
        // passes.
        AppendFields(line, *reach, json, json ? nullptr : times);
        return;
    }
    // One empty or null field for each name keeps a row without observability as wide as the
    // others.
    for (const char* key : ColumnNames) {
        AppendKey(line, key, json);
        if (json) line += "null";
    }
}

std::string UsableCsvHeader()
{
    std::string header;
    for (const char* name : UsableColumnNames) header += std::string(",") + name;
    return header;
}

// Unlike AppendReachFields, this passes times on as given, so a JSON caller must leave it null.
void AppendUsableFields(std::string& line, const std::optional<Usability>& usable, bool json,
                        const TimeStyle* times)
{
    // The cursor works as in AppendFields: two fields for each position, then either_usable_hours
    // as the fifth and last name, after which it is not moved on.
    const char* const* key = UsableColumnNames;
    if (!usable) {
        for (const char* name : UsableColumnNames) {
            AppendKey(line, name, json);
            if (json) line += "null";
        }
        return;
    }
    for (const PositionReach* reach : {&usable->Main, &usable->Reverse}) {
        AppendKey(line, *key++, json);
        AppendTwoDecimals(line, reach->Hours, json);
        AppendKey(line, *key++, json);
        AppendIntervals(line, *reach, json, times);
    }
    AppendKey(line, *key, json);
    AppendTwoDecimals(line, usable->EitherHours, json);
}

std::string ReachCsvFields(const std::optional<Observability>& reach)
{
    std::string fields;
    // No format is passed, so times come out in UT hours. The result begins with a comma and must
    // follow other fields.
    AppendReachFields(fields, reach, false);
    return fields;
}

std::string ReachJsonFields(const std::optional<Observability>& reach)
{
    std::string fields;
    // The result begins with a comma and has no braces, so it must follow another member inside an
    // object that the caller opens and closes.
    AppendReachFields(fields, reach, true);
    return fields;
}

}  // namespace planning
