/*
 * Turns a finished plan into a text table, CSV rows or a JSON object; nothing is scheduled or
 * changed here. The three writers work alike: they walk the blocks in order, then the unscheduled
 * targets, and append to one string. Blocks and unscheduled entries hold only an index into the
 * input's targets, so the input must be the one the plan was made from, with its targets in the
 * same order. Small helpers format clocks, coordinates and missing values, and each writer marks
 * an absent value in its own way.
 */
#include "scheduling/plan_report.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "evening/night.h"
#include "targets/target_list.h"
#include "text/format.h"
#include "text/json_text.h"
#include "evening/time_format.h"

namespace scheduling {

namespace {

using planning::Format;
using planning::JsonNumber;

using planning::DisplayWidth;
using planning::Padded;

// UT hours of the day with two decimals; a time that rounds to 24.00 is 0.00 of the next day.
double UtHours(double jd)
{
    // Rounding comes before the wrap: 23.996 h becomes 24.00 and then 0.00. Testing the unrounded
    // value would let "24.00" through.
    const double hours = std::round(planning::UtHoursOfJd(jd) * 100) / 100;
    return hours >= 24 ? hours - 24 : hours;
}

// Parameters as the options take them: whole numbers bare, others with up to three decimals.
std::string Number(double value)
{
    // The decimal point stops the stripping of zeros, so whole numbers keep theirs: 180 gives
    // "180.000", then "180.", then "180", while 2.5 gives "2.500" and then "2.5".
    std::string text = Format("%.3f", value);
    text.erase(text.find_last_not_of('0') + 1);
    if (!text.empty() && text.back() == '.') text.pop_back();
    return text;
}

// "04:25" UT, to the nearest minute.
std::string UtClock(double jd)
{
    return planning::ClockText(planning::UtHoursOfJd(jd));
}

// Local hh:mm; empty when the zone is not known.
std::string LocalClock(double jd, const UtcOffsets& local)
{
    if (!local) return {};
    // The offset is in seconds and may hold part of an hour, hence the division by 3600.0: 19800 s
    // adds 5.5 h. The sum is not brought back into one day here; 23.5 h UT with 7200 s passes 25.5
    // to ClockText.
    return planning::ClockText(planning::UtHoursOfJd(jd) + local(jd) / 3600.0);
}

// A missing airmass becomes "-" so that the table's column is never blank; the CSV and JSON
// writers have their own forms for it.
std::string AirmassText(const std::optional<double>& airmass)
{
    return airmass ? Format("%.2f", *airmass) : std::string("-");
}

std::string LineText(std::size_t line)
{
    return line > 0 ? std::to_string(line) : std::string();
}

}  // namespace

std::string HoursText(double degrees)
{
    // fmod keeps the sign of its argument, so a negative angle needs the 24 h added: -15 degrees
    // gives -1 h and then 23 h.
    double hours = std::fmod(degrees / 15, 24.0);
    if (hours < 0) hours += 24;
    // The time is rounded once, to whole tenths of a second, and only then split, so the seconds
    // never show as 60.0. For 83.633 degrees this is 200719 tenths, or 05:34:31.9. A value just
    // under 24 h can round up to 864000 tenths, which the next line turns into 00:00:00.0.
    long tenths = std::lround(hours * 36000);
    if (tenths >= 24L * 36000) tenths -= 24L * 36000;
    return Format("%02ld:%02ld:%04.1f", tenths / 36000, tenths / 600 % 60, tenths % 600 / 10.0);
}
std::string DegreesText(double degrees)
{
    // Rounding the absolute value to whole seconds before splitting carries correctly into minutes
    // and degrees. The sign is printed separately because the degrees field alone would lose it:
    // -0.5 gives 1800 s and "-00:30:00".
    const long seconds = std::lround(std::abs(degrees) * 3600);
    return Format("%c%02ld:%02ld:%02ld", degrees < 0 ? '-' : '+', seconds / 3600, seconds / 60 % 60,
                  seconds % 60);
}

// These words are also written to the CSV and JSON as they are, so changing one changes those
// formats too.
const char* PositionText(MountPosition position)
{
    return position == MountPosition::Main ? "main" : "reverse";
}

std::string PlanText(const PlanInput& input, const Plan& plan, const UtcOffsets& local)
{
    // The heading shows the later of the plan's start and the night's start, so a plan asked for
    // before the night begins reads as starting with it.
    const PlanParameters& p = input.Parameters;
    std::string text = "Plan: night " + Format("%.2f-%.2f", UtHours(input.NightStartJd),
                                               UtHours(input.NightEndJd))
                       + " UT, from "
                       + Format("%.2f", UtHours(std::max(input.PlanStartJd, input.NightStartJd)))
                       + " UT\n";
    text += "Flip " + Number(p.FlipMinutes) + " min, slew " + Number(p.SlewDegPerS)
            + " deg/s, overhead " + Number(p.OverheadMinutes) + " min, duration "
            + Number(p.DefaultDurationMinutes) + " min, placement "
            + (p.Placement == PlanPlacement::Earliest ? "earliest" : "best airmass") + "\n";

    // Starts at 4, the width of the heading "Name", and grows to the widest scheduled name.
    // Unscheduled names are not in the table and do not count.
    std::size_t nameWidth = 4;
    for (const PlanBlock& block : plan.Blocks)
        nameWidth = std::max(nameWidth, DisplayWidth(input.Targets[block.Target].Name));
    if (plan.Blocks.empty()) {
        text += "No target can be scheduled.\n";
    } else {
        text += "  # " + Padded("Name", nameWidth)
                + "  Pos      UT           Local        Altitude start/mid/end  "
                  "Airmass           Block  Transition\n";
        for (std::size_t k = 0; k < plan.Blocks.size(); ++k) {
            const PlanBlock& b = plan.Blocks[k];
            const PlanTarget& t = input.Targets[b.Target];
            const std::string localText =
                local ? LocalClock(b.StartJd, local) + "-" + LocalClock(b.EndJd, local)
                      : std::string("-          ");
            // The order counts from 1. "flip" reports a change of position before the block, "flip
            // inside" one during it, so a row can carry both. The strings behind the c_str() calls
            // live until the end of the whole statement, long enough for Format to read them.
            text += Format("%3zu ", k + 1) + Padded(t.Name, nameWidth) + "  "
                    + Padded(PositionText(b.Position), 7) + "  " + UtClock(b.StartJd) + "-"
                    + UtClock(b.EndJd) + "  " + localText + "  "
                    + Format("%5.1f° %5.1f° %5.1f°", b.StartAltitude, b.MidAltitude,
                             b.EndAltitude)
                    + "     "
                    + Format("%-5s %-5s %-5s", AirmassText(b.StartAirmass).c_str(),
                             AirmassText(b.MidAirmass).c_str(), AirmassText(b.EndAirmass).c_str())
                    + Format("  %5.2f  %6.1f min", b.BlockAirmass, b.TransitionMinutes)
                    + (b.Flip ? "  flip" : "") + (b.Pinned ? "  pinned" : "")
                    + (b.FlipJd ? "  flip inside at " + UtClock(*b.FlipJd) + " UT to "
                                      + PositionText(b.EndPosition)
                                : std::string())
                    + "\n";
            // The indent matches the row above: 4 characters for the order, the name's width and 2
            // spaces, so this line begins under "Pos".
            text += "    " + std::string(nameWidth, ' ') + "  "
                    + (t.Line > 0 ? "line " + std::to_string(t.Line) + ", " : std::string())
                    + "J2000 " + HoursText(t.RaJ2000) + " " + DegreesText(t.DecJ2000)
                    + ", of date " + HoursText(t.Night.TargetRa) + " "
                    + DegreesText(t.Night.TargetDec) + "\n";
        }
        text += "Times: hh:mm UT and local";
        text += local ? "\n" : " (the site's zone is not known)\n";
    }
    text += "Flips: " + std::to_string(plan.Flips) + "\n";
    text += "Airmass sum: " + Format("%.2f", plan.AirmassSum) + "\n";
    // Priorities with no listed target are skipped, but one with listed targets and none scheduled
    // still shows, as in " 1: 2 of 3; 5: 0 of 1". Index i holds priority i + 1.
    text += "Scheduled by priority:";
    for (int i = 0; i < PriorityCount; ++i)
        if (plan.ListedByPriority[i] > 0)
            text += Format(" %d: %d of %d;", i + 1, plan.ScheduledByPriority[i],
                           plan.ListedByPriority[i]);
    // Drops the separator after the last entry. With no targets listed the text ends in a colon,
    // which stays.
    if (text.back() == ';') text.pop_back();
    text += "\n";
    if (!plan.Unscheduled.empty()) {
        text += "Unscheduled:\n";
        for (const UnscheduledTarget& u : plan.Unscheduled)
            text += "  " + input.Targets[u.Target].Name + ": " + ReasonText(u.Reason) + "\n";
    }
    return text;
}

std::string PlanCsv(const PlanInput& input, const Plan& plan, const UtcOffsets& local)
{
    // The header names 26 columns. The block rows and the unscheduled rows below are built by hand
    // to match, so a new column has to be added in all three places.
    std::string csv =
        "order,name,line,position,start_ut,end_ut,start_local,end_local,start_jd,end_jd,"
        "ra_j2000,dec_j2000,ra_of_date,dec_of_date,start_altitude,mid_altitude,end_altitude,"
        "start_airmass,mid_airmass,end_airmass,block_airmass,transition_minutes,flip,reason,"
        "pinned,flip_jd\n";
    auto airmass = [](const std::optional<double>& x) {
        return x ? Format("%.3f", *x) : std::string();
    };
    for (std::size_t k = 0; k < plan.Blocks.size(); ++k) {
        const PlanBlock& b = plan.Blocks[k];
        const PlanTarget& t = input.Targets[b.Target];
        csv += std::to_string(k + 1) + ',';
        // The name is free text and goes through the CSV helper; the other fields of a block are
        // numbers, clock times or fixed words.
        planning::AppendCsvField(csv, t.Name);
        csv += ',' + LineText(t.Line) + ',' + PositionText(b.Position) + ',' + UtClock(b.StartJd)
               + ',' + UtClock(b.EndJd) + ',' + LocalClock(b.StartJd, local) + ','
               + LocalClock(b.EndJd, local);
        // This piece brings its own leading and trailing comma, so the airmass fields follow
        // directly.
        csv += Format(",%.6f,%.6f,%.5f,%.5f,%.5f,%.5f,%.2f,%.2f,%.2f,", b.StartJd, b.EndJd,
                      t.RaJ2000, t.DecJ2000, t.Night.TargetRa, t.Night.TargetDec,
                      b.StartAltitude, b.MidAltitude, b.EndAltitude);
        csv += airmass(b.StartAirmass) + ',' + airmass(b.MidAirmass) + ',' + airmass(b.EndAirmass);
        // The two commas in a row leave the reason column empty, since a scheduled block has none.
        // The last comma opens flip_jd, which is empty without a flip inside.
        csv += Format(",%.3f,%.2f,%s,,%s,", b.BlockAirmass, b.TransitionMinutes,
                      planning::JsonBool(b.Flip), planning::JsonBool(b.Pinned));
        csv += (b.FlipJd ? Format("%.6f", *b.FlipJd) : std::string()) + '\n';
    }
    for (const UnscheduledTarget& u : plan.Unscheduled) {
        const PlanTarget& t = input.Targets[u.Target];
        csv += ',';
        planning::AppendCsvField(csv, t.Name);
        // The order is left empty, and 21 commas lead from line, column 3, to reason, column 24.
        // The two commas after the reason leave pinned and flip_jd empty.
        csv += ',' + LineText(t.Line) + std::string(21, ',');
        csv += ReasonText(u.Reason);
        csv += ",,\n";
    }
    return csv;
}

std::string PlanJson(const PlanInput& input, const Plan& plan, int indent, const UtcOffsets& local)
{
    // A negative indent counts as 0, because converting it to an unsigned size would ask for an
    // enormous string. With the default of 2, members get 4 spaces and the closing brace 2.
    const std::string in(static_cast<std::size_t>(std::max(indent, 0)) + 2, ' ');
    const std::string close(static_cast<std::size_t>(std::max(indent, 0)), ' ');
    const PlanParameters& p = input.Parameters;
    auto optional = [](const std::optional<double>& x) {
        return x ? JsonNumber(*x) : std::string("null");
    };
    auto localJson = [&](double jd) {
        return local ? planning::JsonString(LocalClock(jd, local)) : std::string("null");
    };
    // The opening brace has no indent and the closing one no line end, so the caller can put the
    // object straight after its key.
    std::string json = "{\n";
    json += in + "\"night\": {\"start\": " + JsonNumber(input.NightStartJd)
            + ", \"end\": " + JsonNumber(input.NightEndJd) + "},\n";
    json += in + "\"plan_start\": " + JsonNumber(std::max(input.PlanStartJd, input.NightStartJd))
            + ",\n";
    json += in + "\"parameters\": {\"flip_minutes\": " + JsonNumber(p.FlipMinutes)
            + ", \"slew_deg_per_s\": " + JsonNumber(p.SlewDegPerS)
            + ", \"overhead_minutes\": " + JsonNumber(p.OverheadMinutes)
            + ", \"duration_minutes\": " + JsonNumber(p.DefaultDurationMinutes)
            + ", \"placement\": \"" + (p.Placement == PlanPlacement::Earliest ? "earliest" : "best")
            + "\"},\n";
    json += in + "\"blocks\": [";
    for (std::size_t k = 0; k < plan.Blocks.size(); ++k) {
        const PlanBlock& b = plan.Blocks[k];
        const PlanTarget& t = input.Targets[b.Target];
        // The separator goes before each entry, so no comma follows the last one, which JSON would
        // not allow.
        json += k == 0 ? "\n" : ",\n";
        json += in + "  {\"name\": " + planning::JsonString(t.Name)
                + ", \"line\": " + (t.Line > 0 ? std::to_string(t.Line) : std::string("null"))
                + ", \"position\": \"" + PositionText(b.Position) + "\", \"start\": "
                + JsonNumber(b.StartJd) + ", \"end\": " + JsonNumber(b.EndJd)
                + ", \"start_ut\": \"" + UtClock(b.StartJd) + "\", \"end_ut\": \""
                + UtClock(b.EndJd) + "\", \"start_local\": " + localJson(b.StartJd)
                + ", \"end_local\": " + localJson(b.EndJd)
                + ", \"ra_j2000\": " + JsonNumber(t.RaJ2000)
                + ", \"dec_j2000\": " + JsonNumber(t.DecJ2000)
                + ", \"ra_of_date\": " + JsonNumber(t.Night.TargetRa)
                + ", \"dec_of_date\": " + JsonNumber(t.Night.TargetDec)
                + ", \"transition_minutes\": " + JsonNumber(b.TransitionMinutes)
                + ", \"flip\": " + planning::JsonBool(b.Flip)
                + ", \"start_altitude\": " + JsonNumber(b.StartAltitude)
                + ", \"mid_altitude\": " + JsonNumber(b.MidAltitude)
                + ", \"end_altitude\": " + JsonNumber(b.EndAltitude)
                + ", \"start_airmass\": " + optional(b.StartAirmass)
                + ", \"mid_airmass\": " + optional(b.MidAirmass)
                + ", \"end_airmass\": " + optional(b.EndAirmass)
                + ", \"block_airmass\": " + JsonNumber(b.BlockAirmass)
                + ", \"pinned\": " + planning::JsonBool(b.Pinned)
                + ", \"flip_jd\": " + optional(b.FlipJd) + "}";
    }
    // An empty list closes on the same line as "[]"; otherwise the bracket gets its own line.
    json += plan.Blocks.empty() ? "],\n" : "\n" + in + "],\n";
    json += in + "\"unscheduled\": [";
    for (std::size_t k = 0; k < plan.Unscheduled.size(); ++k) {
        const UnscheduledTarget& u = plan.Unscheduled[k];
        const PlanTarget& t = input.Targets[u.Target];
        json += k == 0 ? "\n" : ",\n";
        // The reason is put between the quotes without escaping, unlike the name, so the reason
        // texts must hold no quotes or backslashes.
        json += in + "  {\"name\": " + planning::JsonString(t.Name)
                + ", \"line\": " + (t.Line > 0 ? std::to_string(t.Line) : std::string("null"))
                + ", \"reason\": \"" + ReasonText(u.Reason) + "\"}";
    }
    json += plan.Unscheduled.empty() ? "],\n" : "\n" + in + "],\n";
    json += in + "\"flips\": " + std::to_string(plan.Flips) + ",\n";
    json += in + "\"airmass_sum\": " + JsonNumber(plan.AirmassSum) + ",\n";
    json += in + "\"scheduled_by_priority\": {";
    // Each value is the pair scheduled, listed: "1": [2, 3] means two of three. Unlike the text
    // table, priorities without targets are written too, as [0, 0], so every key is present.
    for (int i = 0; i < PriorityCount; ++i)
        json += Format("%s\"%d\": [%d, %d]", i == 0 ? "" : ", ", i + 1,
                       plan.ScheduledByPriority[i], plan.ListedByPriority[i]);
    json += "}\n" + close + "}";
    return json;
}

}  // namespace scheduling
