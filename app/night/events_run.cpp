/*
 * Runs the event search for a target list and reports what it finds as text or JSON, with a CSV
 * file on request. RunEvents loads the tables, reads the list, settles the range, searches and
 * then writes. Some failures end the run at once; others are kept in the exit status while the
 * report is still written.
 */
#include "app/night/events_run.h"

#include "app/night/outputs.h"
#include "app/night/plan_run.h"
#include "app/night/run.h"
#include "app/night/session.h"
#include "events/event_finder.h"
#include "events/event_report.h"
#include "text/format.h"
#include "text/json_text.h"
#include "text/messages.h"

namespace night {

namespace {

std::string RangeDateText(const SpinDate& date)
{
    return planning::Format("%04d-%02d-%02d", date.Year, date.Month, date.Day);
}

}  // namespace

planning::SeasonRange EventsRangeOf(const Options& options, const SpinDate& evening)
{
    // Given ends are passed on as they are; RunEvents has the range judged by EventRangeRefusal
    // before searching.
    if (options.EventsFrom && options.EventsTo) return {*options.EventsFrom, *options.EventsTo};
    if (options.EventsFrom)
        return {*options.EventsFrom, planning::SemesterOf(*options.EventsFrom).To};
    if (options.EventsTo)
        return {planning::SemesterOf(*options.EventsTo).From, *options.EventsTo};
    return planning::SemesterOf(evening);
}

int RunEvents(const Options& options, const std::filesystem::path& restrictionFolder,
              std::ostream& out, std::ostream& err, const planning::Clock& clock,
              const planning::TimeZoneSource& zone, const planning::NameResolver& resolve,
              catalogue::CatalogueSource* names)
{
    planning::RecordingMessageBoxes messages;
    planning::RestrictionTableSet tables;
    // A failed load does not stop the run; it is remembered in the status returned at the end.
    int status = LoadTables(restrictionFolder, tables, messages) ? ExitOk : ExitFailure;
    for (const std::string& message : messages.Messages) err << message << '\n';
    // Emptied so that the check after the search sees the search's own messages; otherwise these
    // would be printed twice.
    messages.Messages.clear();

    bool failed = false;
    // TargetsFile must be set. No list at all ends the run, while `failed` beside a list lets the
    // run go on with a failing status.
    const std::optional<std::vector<planning::PreparedTarget>> list =
        ReadTargetList(*options.TargetsFile, resolve, names, err, failed);
    if (!list) return ExitFailure;
    if (failed) status = ExitFailure;

    const planning::SeasonRange range =
        EventsRangeOf(options, FirstEvening(options, clock, zone));
    // The usage status replaces any failure noted so far, and nothing has been written to `out`
    // yet.
    if (const std::string refusal = events::EventRangeRefusal(range); !refusal.empty()) {
        err << "orvel_night: " << refusal << "\n\n" << UsageText(options.Command);
        return ExitUsage;
    }

    std::vector<events::EventTarget> targets;
    std::size_t periodic = 0;
    // Refused targets are left out of the search and of the periodic count, but stay in `list` to
    // be reported below. Of five targets with one refused, four are searched.
    for (const planning::PreparedTarget& target : *list) {
        if (!target.Entry.TargetValid) continue;
        targets.push_back({target.Name, target.Entry.TargetRa, target.Entry.TargetDec,
                           target.Columns});
        if (events::HasPeriodicEvent(target.Columns)) ++periodic;
    }
    const events::EventSearch search =
        events::FindEvents(targets, tables, options.Limits, range, messages);
    // A message from the search makes the run fail; a warning is printed and leaves the status
    // alone.
    for (const std::string& message : messages.Messages) err << message << '\n';
    if (!messages.Messages.empty()) status = ExitFailure;
    for (const std::string& warning : search.Warnings)
        err << "orvel_night: warning: " << warning << '\n';
    // This also happens when every periodic target was refused. The report follows all the same.
    if (periodic == 0)
        err << "orvel_night: warning: " << *options.TargetsFile
            << " lists no periodic target (columns epoch and period)\n";

    if (options.Json) {
        out << "{\n  \"from\": " << planning::JsonString(RangeDateText(range.From))
            << ",\n  \"to\": " << planning::JsonString(RangeDateText(range.To))
            << ",\n  \"night\": \"" << planning::NightChoiceName(options.Limits.Night)
            << "\",\n  \"refused\": [";
        // Valid targets are skipped, so the place in the list cannot tell which entry is the first
        // written; the flag picks the separator instead.
        bool first = true;
        for (const planning::PreparedTarget& target : *list) {
            if (target.Entry.TargetValid) continue;
            out << (first ? "\n    " : ",\n    ") << "{\"name\": "
                << planning::JsonString(target.Name)
                << ", \"reason\": " << planning::JsonString(target.Reason) << "}";
            first = false;
        }
        // With nothing refused the bracket closes on the same line, as "refused": [], and
        // otherwise on a line of its own.
        out << (first ? "],\n" : "\n  ],\n") << "  \"warnings\": [";
        for (std::size_t i = 0; i < search.Warnings.size(); ++i)
            out << (i ? ", " : "") << planning::JsonString(search.Warnings[i]);
        out << "],\n  \"events\": " << events::EventsJsonArray(search, 2) << "\n}\n";
    } else {
        // One target reads "1 periodic target"; 0 and 2 take the plural.
        out << "Events of " << periodic << " periodic target" << (periodic == 1 ? "" : "s")
            << ", evenings " << RangeDateText(range.From) << " to " << RangeDateText(range.To)
            << " ("
            << planning::NightChoiceName(options.Limits.Night) << " night)\n"
            << events::EventsText(search);
        for (const planning::PreparedTarget& target : *list)
            if (!target.Entry.TargetValid)
                out << "Refused: " << target.Name << ": " << target.Reason << '\n';
    }

    // The CSV comes in addition to either form of report. The report has gone to `out` by now, so
    // a failed write changes just the status.
    if (!options.EventsCsv.empty()) {
        if (const auto failure =
                OutputBatch::WriteText(options.EventsCsv, events::EventsCsv(search))) {
            err << "orvel_night: " << failure->Message() << '\n';
            status = ExitFailure;
        }
    }
    return status;
}

}  // namespace night
