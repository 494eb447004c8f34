/*
 * Writes the events of a finished search in three forms: an aligned table for reading, CSV with a
 * header row, and a JSON array that can sit inside a larger document. Each form walks the events
 * in the order it is given and changes nothing, so sorting belongs to the search, and the table
 * depends on it for its night headings. A value an event lacks, such as a flip time or an airmass,
 * becomes a dash in the table, an empty field in the CSV and null in the JSON. The search's
 * warnings appear in none of them, so a caller has to report those separately.
 */
#include "events/event_report.h"

#include <algorithm>
#include <cmath>

#include "evening/night.h"
#include "evening/time_format.h"
#include "text/format.h"
#include "text/json_text.h"
#include "targets/target_list.h"

namespace events {

namespace {

using planning::Format;
using planning::JsonNumber;

using planning::DisplayWidth;
using planning::Padded;

// "04:25" UT, to the nearest minute, as the plan writes its times.
std::string UtClock(double jd)
{
    return planning::ClockText(planning::UtHoursOfJd(jd));
}

std::string DateText(const planning::SpinDate& date)
{
    return Format("%04d-%02d-%02d", date.Year, date.Month, date.Day);
}

// Two decimals for the table alone; the CSV has its own lambda, with three decimals and an empty
// field instead of the dash.
std::string AirmassText(const std::optional<double>& airmass)
{
    return airmass ? Format("%.2f", *airmass) : std::string("-");
}

std::string PositionText(const std::optional<planning::MountPosition>& position)
{
    return position ? planning::PositionName(*position) : "-";
}

}  // namespace

std::string EventsText(const EventSearch& search)
{
    if (search.Events.empty()) return "No event in the range.\n";
    // Starts at 4, the length of the heading "Name", so short names cannot pull the column in
    // under it.
    std::size_t nameWidth = 4;
    for (const FoundEvent& e : search.Events)
        nameWidth = std::max(nameWidth, DisplayWidth(e.Name));
    // The gaps here mirror the field widths in the row format below; a width changed in one has to
    // be changed in the other.
    const std::string columns =
        "  " + Padded("Name", nameWidth) +
        "  Cycle  Mid BJD_TDB      Mid    Block        \u03c3 min  Status          Pos      "
        "Flip   Usable  Altitude start/mid/end  Airmass          Moon        Lost\n";
    std::string text;
    const FoundEvent* previous = nullptr;
    for (const FoundEvent& e : search.Events) {
        // Exact comparison of doubles works because events of one night carry a copy of the same
        // start value. Events must arrive grouped by night, or a night's heading would be
        // repeated.
        if (!previous || previous->NightStartJd != e.NightStartJd) {
            text += "Evening " + DateText(e.Evening) + ", night " + UtClock(e.NightStartJd) +
                    "-" + UtClock(e.NightEndJd) + " UT\n" + columns;
        }
        previous = &e;
        // Widths are minimums: a cycle of more than five characters shifts its row instead of
        // being cut. 14 is the length of "full with flip", and the missing flip is padded to the
        // five characters of hh:mm. The percentage is rounded, so a fraction of 0.996 prints as
        // 100 % on a partial event; Status and Lost still tell the two apart.
        text += "  " + Padded(e.Name, nameWidth) +
                Format("  %5lld", static_cast<long long>(e.Cycle)) +
                Format("  %15.5f", e.MidBjdTdb) + "  " + UtClock(e.MidJd) + "  " +
                UtClock(e.StartJd) + "-" + UtClock(e.EndJd) + Format("  %5.1f", e.SigmaMinutes) +
                "  " + Padded(EventStatusText(e.Status), 14) + "  " +
                Padded(PositionText(e.Position), 7) +
                "  " + (e.FlipJd ? UtClock(*e.FlipJd) : std::string("-    ")) +
                Format("  %4.0f %%", e.UsableFraction * 100) +
                Format("  %5.1f\u00b0 %5.1f\u00b0 %5.1f\u00b0", e.Start.Altitude, e.Middle.Altitude,
                       e.End.Altitude) +
                "     " +
                Format("%-5s %-5s %-5s", AirmassText(e.Start.Airmass).c_str(),
                       AirmassText(e.Middle.Airmass).c_str(), AirmassText(e.End.Airmass).c_str()) +
                Format("  %5.1f\u00b0 %4.2f", e.MoonDistance, e.MoonIlluminated) + "  " +
                (e.LostParts ? EventPartsText(e.LostParts) : std::string("-")) + "\n";
    }
    text +=
        "Times: hh:mm UT. Block: the event with its baseline and \u03c3 either side. Flip: when to "
        "change position.\n"
        "Usable: the fraction of the block. Moon: distance and illuminated fraction at the "
        "mid-time. Lost: the parts not wholly usable.\n";
    return text;
}

std::string EventsCsv(const EventSearch& search)
{
    // The names must keep the order in which the loop appends its fields. With no events this
    // header is the whole result.
    std::string csv =
        "evening,name,cycle,mid_bjd_tdb,mid_jd,start_jd,end_jd,mid_ut,start_ut,end_ut,"
        "sigma_minutes,status,position,flip_jd,flip_ut,usable_fraction,lost,start_altitude,"
        "mid_altitude,end_altitude,start_airmass,mid_airmass,end_airmass,moon_distance,"
        "moon_illuminated,night_start_jd,night_end_jd\n";
    const auto airmass = [](const std::optional<double>& x) {
        return x ? Format("%.3f", *x) : std::string();
    };
    for (const FoundEvent& e : search.Events) {
        std::string lost = EventPartsText(e.LostParts);
        // The parts come joined by ", ", which would split the field; "ingress, egress" becomes
        // "ingress; egress" and needs no quotes.
        std::replace(lost.begin(), lost.end(), ',', ';');
        csv += DateText(e.Evening) + ',';
        // The name is free text from the target list, so it goes through the CSV field writer,
        // unlike the numbers and fixed words around it.
        planning::AppendCsvField(csv, e.Name);
        // Six decimals of a day resolve about 0.09 s. The clock fields carry no date, so a block
        // across midnight UT ends at a smaller hh:mm than it starts; the Julian dates keep the
        // order.
        csv += Format(",%lld,%.6f,%.6f,%.6f,%.6f,", static_cast<long long>(e.Cycle), e.MidBjdTdb,
                      e.MidJd, e.StartJd, e.EndJd) +
               UtClock(e.MidJd) + ',' + UtClock(e.StartJd) + ',' + UtClock(e.EndJd) +
               Format(",%.2f,", e.SigmaMinutes) + EventStatusText(e.Status) + ',' +
               (e.Position ? planning::PositionName(*e.Position) : "") + ',' +
               (e.FlipJd ? Format("%.6f", *e.FlipJd) : std::string()) + ',' +
               (e.FlipJd ? UtClock(*e.FlipJd) : std::string()) +
               Format(",%.4f,", e.UsableFraction) + lost +
               Format(",%.2f,%.2f,%.2f,", e.Start.Altitude, e.Middle.Altitude, e.End.Altitude) +
               airmass(e.Start.Airmass) + ',' + airmass(e.Middle.Airmass) + ',' +
               airmass(e.End.Airmass) +
               Format(",%.2f,%.3f,%.6f,%.6f\n", e.MoonDistance, e.MoonIlluminated, e.NightStartJd,
                      e.NightEndJd);
    }
    return csv;
}

// The opening bracket is not indented, so it can follow a key on the caller's line, and no newline
// follows the closing one.
std::string EventsJsonArray(const EventSearch& search, int indent)
{
    // An indent of 2 puts the events at 4 spaces and the closing bracket at 2; a negative indent
    // counts as 0.
    const std::string in(static_cast<std::size_t>(std::max(indent, 0)) + 2, ' ');
    const std::string close(static_cast<std::size_t>(std::max(indent, 0)), ' ');
    const auto optional = [](const std::optional<double>& x) {
        return x ? JsonNumber(*x) : std::string("null");
    };
    std::string json = "[";
    for (std::size_t k = 0; k < search.Events.size(); ++k) {
        const FoundEvent& e = search.Events[k];
        // The separator goes before each event, which leaves no comma after the last one.
        json += k == 0 ? "\n" : ",\n";
        // The altitude and airmass arrays run start, middle, end. Only the name is escaped; the
        // status and position words are quoted as they are, so they must stay free of quotes and
        // backslashes.
        json += in + "{\"name\": " + planning::JsonString(e.Name) +
                ", \"cycle\": " + std::to_string(e.Cycle) +
                ", \"mid_bjd_tdb\": " + JsonNumber(e.MidBjdTdb) +
                ", \"mid_jd\": " + JsonNumber(e.MidJd) +
                ", \"start_jd\": " + JsonNumber(e.StartJd) +
                ", \"end_jd\": " + JsonNumber(e.EndJd) +
                ", \"sigma_minutes\": " + JsonNumber(e.SigmaMinutes) + ", \"status\": \"" +
                EventStatusText(e.Status) + "\", \"position\": " +
                (e.Position ? std::string("\"") + planning::PositionName(*e.Position) + "\""
                            : std::string("null")) +
                ", \"flip_jd\": " + optional(e.FlipJd) +
                ", \"usable_fraction\": " + JsonNumber(e.UsableFraction) + ", \"altitude\": [" +
                JsonNumber(e.Start.Altitude) + ", " + JsonNumber(e.Middle.Altitude) + ", " +
                JsonNumber(e.End.Altitude) + "], \"airmass\": [" + optional(e.Start.Airmass) +
                ", " + optional(e.Middle.Airmass) + ", " + optional(e.End.Airmass) +
                "], \"moon_distance\": " + JsonNumber(e.MoonDistance) +
                ", \"moon_illuminated\": " + JsonNumber(e.MoonIlluminated) + "}";
    }
    json += search.Events.empty() ? "]" : "\n" + close + "]";
    return json;
}

}  // namespace events
