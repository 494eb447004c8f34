/*
 * Renders a planned run as a text table, a CSV or a JSON value by calling the single-night
 * formatter for each night and adding what only the run knows: the evening a night belongs to, the
 * totals per target and the completion per priority. Nights are matched to evenings and targets to
 * names by index alone, so the labels must be in the run's order. A label list that is too short
 * gives placeholders rather than a read past its end.
 */
#include "scheduling/run_report.h"

#include <algorithm>

#include "text/format.h"
#include "text/json_text.h"

namespace scheduling {

namespace {

using planning::Format;
using planning::JsonNumber;

std::string Minutes(double minutes)
{
    return Format("%.0f", minutes);
}

// Returns a reference, so the fallback has to be static: a local string would be gone before the
// caller reads it.
const std::string& EveningOf(const RunLabels& labels, std::size_t k)
{
    static const std::string none = "?";
    return k < labels.Evenings.size() ? labels.Evenings[k] : none;
}

// The fallback counts from one, so the target at index 2 without a name shows as "#3".
std::string NameOf(const RunLabels& labels, std::size_t i)
{
    return i < labels.Names.size() ? labels.Names[i] : "#" + std::to_string(i + 1);
}

std::string MarkText(const LogMark& mark)
{
    return "Logged: " + EveningText(mark.Year, mark.Month, mark.Day) + " " + mark.Name + ", " +
           Format("%g", mark.Minutes) + " min " + LogStatusText(mark.Status) + "\n";
}

// Compares text, not dates, so an evening label matches only when it is spelled the way
// EveningText spells it.
bool OnEvening(const LogMark& mark, const std::string& evening)
{
    return EveningText(mark.Year, mark.Month, mark.Day) == evening;
}

}  // namespace

std::string RunText(const RunPlan& run, const RunLabels& labels, const UtcOffsets& local)
{
    std::string text;
    for (std::size_t k = 0; k < run.Nights.size(); ++k) {
        if (k > 0) text += '\n';
        text += "Evening " + EveningOf(labels, k) + '\n' +
                PlanText(run.Nights[k].Input, run.Nights[k].Plan, local);
        if (k == 0)
            for (const LogMark& mark : labels.Logged)
                if (OnEvening(mark, EveningOf(labels, 0))) text += MarkText(mark);
    }
    text += '\n';
    // The negation of the test used for the first evening, so with at least one night each mark is
    // printed exactly once.
    for (const LogMark& mark : labels.Logged)
        if (!OnEvening(mark, EveningOf(labels, 0))) text += MarkText(mark);
    // For a run without nights, size() - 1 wraps to the largest size_t, which EveningOf answers
    // with "?".
    text += "Run: " + std::to_string(run.Nights.size()) + " evenings from " +
            EveningOf(labels, 0) + " to " + EveningOf(labels, run.Nights.size() - 1) + "\n";
    // Six is the length of the heading "Target", so the column is never narrower than its title.
    std::size_t width = 6;
    for (std::size_t i = 0; i < run.Targets.size(); ++i)
        width = std::max(width, NameOf(labels, i).size());
    // The * in the format takes its width as an int, so a size_t must not be passed there.
    const int w = static_cast<int>(width);
    text += Format("%-*s  Prio  Requested  Planned   Done  Complete\n", w, "Target");
    for (std::size_t i = 0; i < run.Targets.size(); ++i) {
        const RunTarget& t = run.Targets[i];
        text += Format("%-*s  %4d  %9s  %7s  %5s  %s\n", w, NameOf(labels, i).c_str(), t.Priority,
                       Minutes(t.RequestedMinutes).c_str(), Minutes(t.PlannedMinutes).c_str(),
                       Minutes(t.DoneMinutes).c_str(), t.Complete ? "yes" : "no");
    }
    text += "Completed per priority:";
    for (int p = 0; p < PriorityCount; ++p)
        if (run.ListedByPriority[p] > 0)
            text += Format(" %d: %d/%d", p + 1, run.Score.Completed[p], run.ListedByPriority[p]);
    text += Format("\nFlips %d, airmass sum %.2f\n", run.Score.Flips, run.Score.AirmassSum);
    return text;
}

std::string RunCsv(const RunPlan& run, const RunLabels& labels, const UtcOffsets& local)
{
    std::string csv;
    for (std::size_t k = 0; k < run.Nights.size(); ++k) {
        const std::string night = PlanCsv(run.Nights[k].Input, run.Nights[k].Plan, local);
        std::size_t start = 0;
        bool header = true;
        while (start < night.size()) {
            std::size_t end = night.find('\n', start);
            // A last line without a line break ends at the end of the text; start then moves past
            // the size and the loop stops.
            if (end == std::string::npos) end = night.size();
            // The first line of each night is its column header. It is written for the first night
            // only, with "evening" as the added column, while every later line gets that night's
            // date in front.
            if (!header || k == 0)
                csv += (header ? std::string("evening,") : EveningOf(labels, k) + ",") +
                       night.substr(start, end - start) + '\n';
            header = false;
            start = end + 1;
        }
    }
    return csv;
}

std::string RunJson(const RunPlan& run, const RunLabels& labels, int indent,
                    const UtcOffsets& local)
{
    // A negative indent counts as 0 here, since converted to size_t it would ask for an enormous
    // string. With indent 2, members are indented by 4 and the closing brace by 2.
    const std::string in(static_cast<std::size_t>(std::max(indent, 0)) + 2, ' ');
    const std::string close(static_cast<std::size_t>(std::max(indent, 0)), ' ');
    std::string json = "{\n" + in + "\"nights\": [";
    for (std::size_t k = 0; k < run.Nights.size(); ++k) {
        // The night's object starts at indent + 4 columns, the same depth that is handed to
        // PlanJson for the nested plan.
        json += (k == 0 ? "\n" : ",\n") + in + "  {\"evening\": " +
                planning::JsonString(EveningOf(labels, k)) + ", \"plan\": " +
                PlanJson(run.Nights[k].Input, run.Nights[k].Plan, indent + 4, local) + "}";
    }
    // An empty list closes on the line it opened on, as "[]"; otherwise the bracket gets a line of
    // its own.
    json += run.Nights.empty() ? "],\n" : "\n" + in + "],\n";
    json += in + "\"targets\": [";
    for (std::size_t i = 0; i < run.Targets.size(); ++i) {
        const RunTarget& t = run.Targets[i];
        json += (i == 0 ? "\n" : ",\n") + in + "  {\"name\": " +
                planning::JsonString(NameOf(labels, i)) +
                ", \"total_minutes\": " + JsonNumber(t.RequestedMinutes) +
                ", \"planned_minutes\": " + JsonNumber(t.PlannedMinutes) +
                ", \"done_minutes\": " + JsonNumber(t.DoneMinutes) +
                ", \"complete\": " + planning::JsonBool(t.Complete) + "}";
    }
    json += run.Targets.empty() ? "],\n" : "\n" + in + "],\n";
    json += in + "\"completed_by_priority\": {";
    // Tracks the first entry written rather than p == 0, because priorities without targets are
    // skipped: if only priority 3 is listed, its entry must not begin with a comma.
    bool first = true;
    for (int p = 0; p < PriorityCount; ++p) {
        if (run.ListedByPriority[p] == 0) continue;
        json += (first ? "" : ", ") + Format("\"%d\": [%d, %d]", p + 1, run.Score.Completed[p],
                                             run.ListedByPriority[p]);
        first = false;
    }
    json += "}\n" + close + "}";
    return json;
}

}  // namespace scheduling
