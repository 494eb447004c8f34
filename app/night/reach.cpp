/*
 * Turns an observability into the forms the outputs need: text lines, a nested JSON object, and a
 * flat set of columns for CSV or JSON. ReachFor supplies the optional result that the writers
 * take, and each writer handles its absence in its own way. The flat forms share FieldsOf, whose
 * order is tied to ColumnNames by position, and round numbers to two decimals. The nested object
 * gives instants as Julian dates where the flat one gives UT hours.
 */
#include "app/night/reach.h"

#include <cstddef>
#include <iterator>
#include <vector>

#include "app/night/json_text.h"
#include "app/night/targets_csv.h"
#include "astro/horizon.h"
#include "planning/format.h"
#include "planning/night.h"

namespace night {

namespace {

using planning::Observability;
using planning::PositionReach;
using planning::TargetPoint;

// The appended columns, in their order.
constexpr const char* ColumnNames[] = {
    "main_status",  "main_hours", "main_intervals", "reverse_status", "reverse_hours",
    "reverse_intervals", "either_hours", "transit_ut", "transit_alt", "highest_ut",
    "highest_alt", "highest_airmass"};

std::string TwoDecimals(double value)
{
    return planning::Format("%.2f", value);
}

std::string UtHours(double jd)
{
    return TwoDecimals(planning::UtHoursOfJd(jd));
}

// A column's value, set or not (CSV: empty field; JSON: null).
struct Field {
    std::optional<std::string> Csv, Json;
};

// A number is spelled alike in CSV and JSON, so one text fills both; none leaves both unset.
Field Number(std::optional<std::string> text)
{
    return {text, text};
}

// The JSON side gets its quotes here, while the CSV side stays plain until ReachCsvFields passes
// it through CsvField.
Field Text(const std::string& text)
{
    return {text, JsonString(text)};
}

// The twelve fields of an observability, in ColumnNames' order.
std::vector<Field> FieldsOf(const Observability& o)
{
    // JSON gets a list of pairs in UT hours: intervals from 1.5 to 3 and from 4 to 5.25 become
    // [[1.50, 3.00], [4.00, 5.25]], and a position without intervals gives [].
    auto intervals = [](const PositionReach& reach) {
        std::string json;
        for (const planning::ReachInterval& i : reach.Intervals)
            json += (json.empty() ? "[" : ", [") + UtHours(i.Start.Jd) + ", " + UtHours(i.End.Jd) +
                    "]";
        return Field{planning::IntervalsUtText(reach, "-", ";"), "[" + json + "]"};
    };
    auto airmass = [](const TargetPoint& p) {
        return Number(p.Airmass ? std::optional(TwoDecimals(*p.Airmass)) : std::nullopt);
    };
    // The order must follow ColumnNames: ReachJsonFields pairs the two by index, and the CSV
    // header is built apart from its fields. Without a transit both transit columns stay unset.
    return {Text(planning::StatusText(o.Main.Status)),
            Number(TwoDecimals(o.Main.Hours)),
            intervals(o.Main),
            Text(planning::StatusText(o.Reverse.Status)),
            Number(TwoDecimals(o.Reverse.Hours)),
            intervals(o.Reverse),
            Number(TwoDecimals(o.EitherHours)),
            Number(o.Transit ? std::optional(UtHours(o.Transit->Jd)) : std::nullopt),
            Number(o.Transit ? std::optional(TwoDecimals(o.Transit->Altitude)) : std::nullopt),
            Number(UtHours(o.Highest.Jd)),
            Number(TwoDecimals(o.Highest.Altitude)),
            airmass(o.Highest)};
}

std::string JsonAirmass(const TargetPoint& p)
{
    return p.Airmass ? JsonNumber(*p.Airmass) : "null";
}

std::string PositionJson(const PositionReach& reach)
{
    // The first interval opens with a newline and later ones with a comma and a newline, so that
    // no comma trails the list.
    std::string intervals;
    for (const planning::ReachInterval& i : reach.Intervals)
        intervals += std::string(intervals.empty() ? "\n" : ",\n") +
                     "      {\"start\": " + JsonNumber(i.Start.Jd) +
                     ", \"end\": " + JsonNumber(i.End.Jd) +
                     ", \"start_altitude\": " + JsonNumber(i.Start.Altitude) +
                     ", \"end_altitude\": " + JsonNumber(i.End.Altitude) +
                     ", \"start_airmass\": " + JsonAirmass(i.Start) +
                     ", \"end_airmass\": " + JsonAirmass(i.End) + "}";
    // A filled list closes its bracket on a line of its own; an empty one closes at once as [].
    return "{\"status\": " + JsonString(planning::StatusText(reach.Status)) +
           ", \"hours\": " + JsonNumber(reach.Hours) + ", \"intervals\": [" + intervals +
           (intervals.empty() ? "]}" : "\n    ]}");
}

}  // namespace

std::optional<Observability> ReachFor(const planning::RestrictionTableSet& tables,
                                      const planning::TargetNight& night, bool targetValid)
{
    return planning::ObservabilityFor(tables, night, astro::SiteLatitude, targetValid);
}

void WriteReachText(std::ostream& out, const std::optional<Observability>& reach)
{
    // Without an observability nothing is written, not even the heading.
    if (!reach) return;
    const planning::ReachLines lines = planning::ReachLinesFor(*reach);
    out << "Reachable tonight\n"
        << lines.Main << '\n'
        << lines.Reverse << '\n'
        << lines.Either << '\n'
        << lines.Highest << '\n';
}

std::string ReachJson(const std::optional<Observability>& reach)
{
    if (!reach) return "null";
    const Observability& o = *reach;
    // A missing transit becomes null as a whole, whereas the highest point is written each time
    // and only its airmass can be null.
    const std::string transit = o.Transit ? "{\"jd\": " + JsonNumber(o.Transit->Jd) +
                                                ", \"altitude\": " +
                                                JsonNumber(o.Transit->Altitude) + "}"
                                          : "null";
    return "{\n"
           "    \"main\": " + PositionJson(o.Main) + ",\n"
           "    \"reverse\": " + PositionJson(o.Reverse) + ",\n"
           "    \"either_hours\": " + JsonNumber(o.EitherHours) + ",\n"
           "    \"transit\": " + transit + ",\n"
           "    \"highest\": {\"jd\": " + JsonNumber(o.Highest.Jd) +
           ", \"altitude\": " + JsonNumber(o.Highest.Altitude) +
           ", \"airmass\": " + JsonAirmass(o.Highest) + "}\n"
           "  }";
}

std::string ReachCsvHeader()
{
    // Each name is led by a comma, so the result can be put straight after a header that already
    // has columns.
    std::string header;
    for (const char* name : ColumnNames) header += std::string(",") + name;
    return header;
}

std::string ReachCsvFields(const std::optional<Observability>& reach)
{
    // One comma for each column makes as many empty fields, which keeps the row as wide as the
    // header.
    if (!reach) return std::string(std::size(ColumnNames), ',');
    std::string fields;
    for (const Field& field : FieldsOf(*reach)) fields += "," + CsvField(field.Csv.value_or(""));
    return fields;
}

std::string ReachJsonFields(const std::optional<Observability>& reach)
{
    // Default-made fields hold no text, so a missing observability still yields every key, each
    // with null.
    const std::vector<Field> fields = reach ? FieldsOf(*reach) : std::vector<Field>(
                                                                     std::size(ColumnNames));
    std::string text;
    for (std::size_t i = 0; i < fields.size(); ++i)
        text += std::string(", \"") + ColumnNames[i] + "\": " + fields[i].Json.value_or("null");
    return text;
}

}  // namespace night
