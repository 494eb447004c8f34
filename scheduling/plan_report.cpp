#include "scheduling/plan_report.h"

#include <algorithm>
#include <cmath>

#include "text/format.h"
#include "text/json_text.h"
#include "evening/night.h"
#include "targets/target_list.h"

namespace scheduling {

namespace {

using planning::Format;
using planning::JsonNumber;

// Characters of UTF-8 text as a terminal shows them: every byte but continuation bytes.
std::size_t DisplayWidth(const std::string& text)
{
    return static_cast<std::size_t>(
        std::count_if(text.begin(), text.end(), [](char c) { return (c & 0xC0) != 0x80; }));
}

std::string Padded(const std::string& text, std::size_t width)
{
    const std::size_t shown = DisplayWidth(text);
    return shown >= width ? text : text + std::string(width - shown, ' ');
}

// UT hours of the day with two decimals; a time that rounds to 24.00 is 0.00 of the next day.
double UtHours(double jd)
{
    const double hours = std::round(planning::UtHoursOfJd(jd) * 100) / 100;
    return hours >= 24 ? hours - 24 : hours;
}

std::string UtText(double jd)
{
    return Format("%5.2f", UtHours(jd));
}

// Parameters as the options take them: whole numbers bare, others with up to three decimals.
std::string Number(double value)
{
    std::string text = Format("%.3f", value);
    text.erase(text.find_last_not_of('0') + 1);
    if (!text.empty() && text.back() == '.') text.pop_back();
    return text;
}

}  // namespace

const char* PositionText(MountPosition position)
{
    return position == MountPosition::Main ? "main" : "reverse";
}

std::string PlanText(const PlanInput& input, const Plan& plan)
{
    const PlanParameters& p = input.Parameters;
    std::string text = "Plan: night " + Format("%.2f-%.2f", UtHours(input.NightStartJd),
                                               UtHours(input.NightEndJd))
                       + " UT, from "
                       + Format("%.2f", UtHours(std::max(input.PlanStartJd, input.NightStartJd)))
                       + " UT\n";
    text += "Flip " + Number(p.FlipMinutes) + " min, slew " + Number(p.SlewDegPerS)
            + " deg/s, overhead " + Number(p.OverheadMinutes) + " min, duration "
            + Number(p.DefaultDurationMinutes) + " min\n";

    std::size_t nameWidth = 4;
    for (const PlanBlock& block : plan.Blocks)
        nameWidth = std::max(nameWidth, DisplayWidth(input.Targets[block.Target].Name));
    if (plan.Blocks.empty()) {
        text += "No target can be scheduled.\n";
    } else {
        text += "  # " + Padded("Name", nameWidth)
                + "  Pos      Start UT  End UT  Alt start  Alt end  Transition\n";
        for (std::size_t k = 0; k < plan.Blocks.size(); ++k) {
            const PlanBlock& b = plan.Blocks[k];
            text += Format("%3zu ", k + 1) + Padded(input.Targets[b.Target].Name, nameWidth)
                    + "  " + Padded(PositionText(b.Position), 7) + "  " + UtText(b.StartJd)
                    + "     " + UtText(b.EndJd) + Format("  %8.1f°  %6.1f°  %6.1f min", b.StartAltitude,
                                                         b.EndAltitude, b.TransitionMinutes)
                    + (b.Flip ? "  flip" : "") + "\n";
        }
    }
    text += "Flips: " + std::to_string(plan.Flips) + "\n";
    text += "Scheduled by priority:";
    for (int i = 0; i < PriorityCount; ++i)
        if (plan.ListedByPriority[i] > 0)
            text += Format(" %d: %d of %d;", i + 1, plan.ScheduledByPriority[i],
                           plan.ListedByPriority[i]);
    if (text.back() == ';') text.pop_back();
    text += "\n";
    if (!plan.Unscheduled.empty()) {
        text += "Unscheduled:\n";
        for (const UnscheduledTarget& u : plan.Unscheduled)
            text += "  " + input.Targets[u.Target].Name + ": " + ReasonText(u.Reason) + "\n";
    }
    return text;
}

std::string PlanCsv(const PlanInput& input, const Plan& plan)
{
    std::string csv =
        "order,name,position,start_ut,end_ut,start_jd,end_jd,start_altitude,end_altitude,"
        "transition_minutes,flip,mid_airmass,reason\n";
    for (std::size_t k = 0; k < plan.Blocks.size(); ++k) {
        const PlanBlock& b = plan.Blocks[k];
        csv += std::to_string(k + 1) + ',';
        planning::AppendCsvField(csv, input.Targets[b.Target].Name);
        csv += ',';
        csv += PositionText(b.Position);
        csv += Format(",%.2f,%.2f,%.6f,%.6f,%.2f,%.2f,%.2f,%s,", UtHours(b.StartJd), UtHours(b.EndJd), b.StartJd, b.EndJd, b.StartAltitude,
                      b.EndAltitude, b.TransitionMinutes, planning::JsonBool(b.Flip));
        if (b.MidAirmass) csv += Format("%.3f", *b.MidAirmass);
        csv += ",\n";
    }
    for (const UnscheduledTarget& u : plan.Unscheduled) {
        csv += ',';
        planning::AppendCsvField(csv, input.Targets[u.Target].Name);
        csv += ",,,,,,,,,,,";
        csv += ReasonText(u.Reason);
        csv += '\n';
    }
    return csv;
}

std::string PlanJson(const PlanInput& input, const Plan& plan, int indent)
{
    const std::string in(static_cast<std::size_t>(std::max(indent, 0)) + 2, ' ');
    const std::string close(static_cast<std::size_t>(std::max(indent, 0)), ' ');
    const PlanParameters& p = input.Parameters;
    std::string json = "{\n";
    json += in + "\"night\": {\"start\": " + JsonNumber(input.NightStartJd)
            + ", \"end\": " + JsonNumber(input.NightEndJd) + "},\n";
    json += in + "\"plan_start\": " + JsonNumber(std::max(input.PlanStartJd, input.NightStartJd))
            + ",\n";
    json += in + "\"parameters\": {\"flip_minutes\": " + JsonNumber(p.FlipMinutes)
            + ", \"slew_deg_per_s\": " + JsonNumber(p.SlewDegPerS)
            + ", \"overhead_minutes\": " + JsonNumber(p.OverheadMinutes)
            + ", \"duration_minutes\": " + JsonNumber(p.DefaultDurationMinutes) + "},\n";
    json += in + "\"blocks\": [";
    for (std::size_t k = 0; k < plan.Blocks.size(); ++k) {
        const PlanBlock& b = plan.Blocks[k];
        json += k == 0 ? "\n" : ",\n";
        json += in + "  {\"name\": " + planning::JsonString(input.Targets[b.Target].Name)
                + ", \"position\": \"" + PositionText(b.Position) + "\", \"start\": "
                + JsonNumber(b.StartJd) + ", \"end\": " + JsonNumber(b.EndJd)
                + ", \"transition_minutes\": " + JsonNumber(b.TransitionMinutes)
                + ", \"flip\": " + planning::JsonBool(b.Flip)
                + ", \"start_altitude\": " + JsonNumber(b.StartAltitude)
                + ", \"end_altitude\": " + JsonNumber(b.EndAltitude) + ", \"mid_airmass\": "
                + (b.MidAirmass ? JsonNumber(*b.MidAirmass) : std::string("null")) + "}";
    }
    json += plan.Blocks.empty() ? "],\n" : "\n" + in + "],\n";
    json += in + "\"unscheduled\": [";
    for (std::size_t k = 0; k < plan.Unscheduled.size(); ++k) {
        const UnscheduledTarget& u = plan.Unscheduled[k];
        json += k == 0 ? "\n" : ",\n";
        json += in + "  {\"name\": " + planning::JsonString(input.Targets[u.Target].Name)
                + ", \"reason\": \"" + ReasonText(u.Reason) + "\"}";
    }
    json += plan.Unscheduled.empty() ? "],\n" : "\n" + in + "],\n";
    json += in + "\"flips\": " + std::to_string(plan.Flips) + ",\n";
    json += in + "\"scheduled_by_priority\": {";
    for (int i = 0; i < PriorityCount; ++i)
        json += Format("%s\"%d\": [%d, %d]", i == 0 ? "" : ", ", i + 1,
                       plan.ScheduledByPriority[i], plan.ListedByPriority[i]);
    json += "}\n" + close + "}";
    return json;
}

}  // namespace scheduling
