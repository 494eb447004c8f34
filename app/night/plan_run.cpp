/*
 * Plans the observing of a target list for one evening or a run of evenings and reports it as text
 * or JSON, with CSV, chart and PDF files on request. RunPlan loads the restriction tables and the
 * list, finds the evening's nautical night and builds the first night's input; then it plans that
 * night itself or hands the input to PlanObservingRun. What makes planning impossible ends the run
 * at once, while lesser failures set the exit status and let the remaining outputs be made.
 * Results go to `out`, messages to `err`.
 */
#include "app/night/plan_run.h"

#include <cmath>

#include "app/night/chart_export.h"
#include "app/night/outputs.h"
#include "app/night/plot_export.h"
#include "app/night/run.h"
#include "app/night/session.h"
#include "astro/horizon.h"
#include "text/format.h"
#include "text/json_text.h"
#include "text/messages.h"
#include "targets/night_target.h"
#include "mount/observability.h"
#include "targets/target_list.h"
#include "evening/tonight.h"
#include "scheduling/plan_input.h"
#include "scheduling/plan_report.h"
#include "scheduling/run_input.h"
#include "scheduling/run_report.h"
#include "text/text_file.h"
#include "platform/atomic_file.h"
#include "platform/picture_files.h"
#include "platform/site_zone.h"
#include "platform/sheet_pdf.h"
#include "drawing/night_sheet.h"
#include "mount/night_chart.h"

#include <QLocale>

namespace night {

namespace {

// The chart of a plan draws at most this many of the list's targets (in list order): beyond
// that the curves fill the chart and say nothing.
constexpr std::size_t MaxChartCurves = 500;

void WritePlanMessages(std::ostream& err, const std::vector<std::string>& messages)
{
    for (const std::string& message : messages) err << message << '\n';
}

// The numbers are not padded, so 7 March 2025 reads 2025-3-7 in the text and the JSON; the
// pictures format their own evening as 2025-03-07.
std::string EveningText(const planning::TonightDates& tonight)
{
    return std::to_string(tonight.EveningYear) + "-" + std::to_string(tonight.EveningMonth) + "-" +
           std::to_string(tonight.EveningDay);
}

// The night's chart with every target of the list over it and the plan's lane, into the files
// of --chart-png and --chart-svg, and the night sheet into the file of --sheet-pdf; false when
// one could not be written (said on `err`).
bool WritePlanPictures(const Options& options, const planning::TonightDates& tonight,
                       const scheduling::PlanInput& input, const scheduling::Plan& plan,
                       const std::vector<planning::PreparedTarget>& targets,
                       const scheduling::UtcOffsets& local, std::ostream& err)
{
    // Qt needs an application object for drawing, so this one is made before the pictures and
    // lives until the function returns.
    GuiApplicationScope application;
    // Shared by the chart, which holds a pointer to it, and by the night sheet, so it must be
    // complete before either is made and outlive both.
    planning::NightChartData data;
    data.Sky = planning::ComputeNightSky(tonight.TonightJd,
                                         {input.NightStartJd, input.NightEndJd},
                                         astro::SiteLongitudeWest, astro::SiteLatitude);
    if (options.Limits.MinAltitude) data.LimitAltitudes.push_back(*options.Limits.MinAltitude);
    // The chart's limits are altitudes, so an airmass is converted first: airmass 2 lies near 30
    // degrees. With both limits given, two altitudes are passed on.
    if (options.Limits.MaxAirmass)
        data.LimitAltitudes.push_back(planning::AltitudeOfAirmass(*options.Limits.MaxAirmass));
    const std::string evening = planning::Format("%04d-%02d-%02d", tonight.EveningYear,
                                                 tonight.EveningMonth, tonight.EveningDay);
    // Remembers a failure without stopping, so that one file that cannot be written does not keep
    // the others from being tried.
    bool written = true;
    if (!options.ChartPng.empty() || !options.ChartSvg.empty()) {
        drawing::NightChartPicture chart;
        chart.Width = options.ChartWidth;
        chart.Height = options.ChartHeight;
        chart.Data = &data;
        // Reads TargetsFile without a test: the caller must have a list, as RunPlan does.
        chart.Title = "Observatory La Silla, ORVEL - evening " + evening + " - plan of " +
                      std::filesystem::path(*options.TargetsFile).filename().string();
        chart.UtcOffsetSeconds = local;
        chart.Lane = drawing::PlanLaneOf(input, plan);
        // The curves cover the span of the Sun's data, so that they share the time range of the
        // sky they are drawn over.
        chart.Overlay = drawing::ListOverlay(input, plan, data.Sky.Sun.SpanStartJd,
                                             data.Sky.Sun.SpanEndJd, MaxChartCurves);
        // Pairs each file with the function that saves its format; both get the same picture, and
        // an empty name skips its format.
        for (const auto& [file, save] : {std::pair{&options.ChartPng, &SaveChartPng},
                                         std::pair{&options.ChartSvg, &SaveChartSvg}}) {
            if (file->empty()) continue;
            if (const std::optional<std::string> error = save(chart, *file)) {
                err << "orvel_night: " << *error << '\n';
                written = false;
            }
        }
    }
    if (!options.SheetPdf.empty()) {
        // Refused targets are collected from the prepared list, and the sheet receives them as
        // "name: reason" lines.
        std::vector<std::string> refused;
        for (const planning::PreparedTarget& target : targets)
            if (!target.Entry.TargetValid) refused.push_back(target.Name + ": " + target.Reason);
        const drawing::NightSheet sheet = drawing::MakeNightSheet(
            "La Silla, ORVEL", evening, input, plan, data, local, refused);
        const QByteArray pdf = ui::SheetPdf(sheet, ui::SheetPageSize(QLocale()));
        // An empty PDF means that making it failed. It becomes an error text here, so that no
        // empty file is written and both kinds of failure are reported alike.
        const std::optional<std::string> error =
            pdf.isEmpty() ? std::optional<std::string>("cannot make the night sheet's PDF")
                          : ui::WriteImageFile("PDF", options.SheetPdf, pdf);
        if (error) {
            err << "orvel_night: " << *error << '\n';
            written = false;
        }
    }
    return written;
}

// The JSON's first members: the evening and the refused lines of the list.
void WriteJsonHeading(std::ostream& out, const std::string& evening,
                      const std::vector<planning::PreparedTarget>& targets)
{
    // Opens the JSON object and leaves it open after a comma: the caller must add one more member,
    // "plan" or "run", and the closing brace.
    out << "{\n  \"evening\": " << planning::JsonString(evening) << ",\n  \"refused\": [";
    bool first = true;
    for (const planning::PreparedTarget& target : targets) {
        if (target.Entry.TargetValid) continue;
        // The separator goes before each entry, so no comma trails the last one. With nothing
        // refused, `first` stays true and the list closes on its own line as [].
        out << (first ? "\n    " : ",\n    ") << "{\"name\": "
            << planning::JsonString(target.Name)
            << ", \"reason\": " << planning::JsonString(target.Reason) << "}";
        first = false;
    }
    out << (first ? "],\n" : "\n  ],\n");
}

void WriteRefused(std::ostream& out, const std::vector<planning::PreparedTarget>& targets)
{
    for (const planning::PreparedTarget& target : targets)
        if (!target.Entry.TargetValid)
            out << "Refused: " << target.Name << ": " << target.Reason << '\n';
}

// The night log read and counted into the run, false when it cannot be read or a mark is refused
// (each error said on `err`): a run is not planned from half a log.
bool ReadLogInto(const std::string& file, scheduling::ListRunInput& run, std::ostream& err)
{
    const planning::TextFileRead read =
        planning::ReadTextFileBounded(file, scheduling::MaxNightLogSize);
    if (!read.Text) {
        err << "orvel_night: " << file << ": cannot read the night log: " << read.Reason << '\n';
        return false;
    }
    const scheduling::NightLogRead log = scheduling::ReadNightLog(*read.Text, file);
    std::vector<std::string> errors = log.Errors;
    // Marks are counted only from a log read without errors. The counting changes `run` itself, so
    // it has to come before the run is planned.
    if (errors.empty()) errors = scheduling::CountLogInto(run, log.Log, file);
    for (const std::string& error : errors) err << "orvel_night: " << error << '\n';
    return errors.empty();
}

// The observing run of --nights N (and of a night log): the first night's input as the single
// evening's plan has it, the further nights' inputs computed once each, the run planned, then
// the outputs. Returns the exit status, `status` unless the run fails.
int PlanObservingRun(const Options& options, const std::vector<planning::PreparedTarget>& targets,
                     const planning::TonightDates& first, scheduling::PlanInput firstInput,
                     const std::vector<std::size_t>& accepted,
                     const planning::RestrictionTableSet& tables, const scheduling::UtcOffsets& local,
                     std::ostream& out, std::ostream& err, int status)
{
    // Takes over the first night's input by move; the caller's copy must not be used afterwards.
    // `accepted` has to be the list filled while that same input was built.
    scheduling::ListRunInput run = scheduling::ListRunInputFor(
        targets, first, std::move(firstInput), accepted, options.Nights, tables,
        options.PlanParameters, options.Limits);
    // Printed before the error test, so the messages are seen even when the run cannot be planned.
    WritePlanMessages(err, run.Messages);
    if (!run.Error.empty()) {
        err << "orvel_night: " << run.Error << '\n';
        return ExitFailure;
    }
    if (!options.LogFile.empty() && !ReadLogInto(options.LogFile, run, err)) return ExitFailure;
    // A reference into `run`, which therefore has to live until the last output is written.
    const scheduling::RunLabels& labels = run.Labels;
    const scheduling::RunPlan plan = scheduling::PlanRun(run.Input);

    if (options.Json) {
        WriteJsonHeading(out, EveningText(first), targets);
        out << "  \"run\": " << scheduling::RunJson(plan, labels, 2, local) << "\n}\n";
    } else {
        out << scheduling::RunText(plan, labels, local);
        WriteRefused(out, targets);
    }
    // The CSV is written beside the text or the JSON, not instead of it. Its failure changes the
    // status alone; what `out` has received stays.
    if (!options.PlanCsv.empty()) {
        if (const auto failure =
                OutputBatch::WriteText(options.PlanCsv, scheduling::RunCsv(plan, labels, local))) {
            err << "orvel_night: " << failure->Message() << '\n';
            status = ExitFailure;
        }
    }
    return status;
}

}  // namespace

int RunPlan(const Options& options, const std::filesystem::path& restrictionFolder,
            std::ostream& out, std::ostream& err,
            const planning::Clock& clock, const planning::TimeZoneSource& zone,
            const planning::NameResolver& resolve, catalogue::CatalogueSource* names)
{
    planning::RecordingMessageBoxes messages;
    planning::RestrictionTableSet tables;
    // Tables that fail to load do not end the run: the plan is still made and the exit status
    // tells of the failure.
    int status = LoadTables(restrictionFolder, tables, messages) ? ExitOk : ExitFailure;
    WritePlanMessages(err, messages.Messages);
    // The same recorder serves the evening's dates below; without clearing it, the tables'
    // messages would be printed twice.
    messages.Messages.clear();

    bool failed = false;
    const std::optional<std::vector<planning::PreparedTarget>> list =
        ReadTargetList(*options.TargetsFile, resolve, names, err, failed);
    // Two degrees of failure: no list at all ends the run, while `failed` with a list lets the
    // targets that were read be planned and only marks the status.
    if (!list) return ExitFailure;
    if (failed) status = ExitFailure;
    const std::vector<planning::PreparedTarget>& targets = *list;

    const SpinDate evening = FirstEvening(options, clock, zone);
    const auto tonight = planning::ComputeTonightDates(evening.Year, evening.Month, evening.Day,
                                                      astro::SiteLongitudeWest, messages);
    WritePlanMessages(err, messages.Messages);
    if (!tonight) return ExitFailure;
    const planning::NightInterval night = planning::FindNauticalNight(
        tonight->TonightJd, astro::SiteLongitudeWest, astro::SiteLatitude);
    // Written as a negated test so that a NaN limit also counts as no night, since comparisons
    // with NaN are false. An end equal to the start is refused as well.
    if (!(night.NightStartJd > planning::NotSetLimit && night.NightEndJd > night.NightStartJd)) {
        err << "orvel_night: no nautical night on the evening " << EveningText(*tonight) << '\n';
        return ExitFailure;
    }

    std::vector<std::string> repeats;
    std::vector<std::size_t> accepted;
    // Fills `accepted` and `repeats` along with the input. The first is needed only by a run of
    // several evenings or with a log, the second becomes warnings that leave the status as it is.
    scheduling::PlanInput input =
        PlanInputFor(targets, tonight->TonightJd, night, tables, options.PlanParameters,
                     &accepted, options.Limits, &repeats);
    for (const std::string& repeat : repeats) err << "orvel_night: warning: " << repeat << '\n';
    if (options.PlanStartSeconds) {
        const double start = NightInstantAt(night, *options.PlanStartSeconds);
        // The start must fall before the night's end, and one before the night is moved up to its
        // beginning. For a night from JD 2460000.48 to 2460000.90, a start at .45 becomes .48, .60
        // stays, and .90 is refused as a usage error.
        if (start >= night.NightEndJd) {
            err << "orvel_night: --plan-start is after the night's end ("
                << planning::Format("%.2f", planning::UtHoursOfJd(night.NightEndJd)) << " UT)\n\n"
                << UsageText();
            return ExitUsage;
        }
        input.PlanStartJd = std::max(start, night.NightStartJd);
    }
    const scheduling::UtcOffsets local = ui::SiteUtcOffsets();
    // A run of several evenings, or one read with the night log: the run's outputs. One evening
    // without a log keeps the single plan's outputs as they always were.
    if (options.Nights > 1 || !options.LogFile.empty())
        return PlanObservingRun(options, targets, *tonight, std::move(input), accepted, tables,
                                local, out, err, status);
    // From here on there is one evening and no log, and `input` has not been moved from, so the
    // outputs below may still read it.
    const scheduling::Plan plan = scheduling::PlanNight(input);

    if (options.Json) {
        WriteJsonHeading(out, EveningText(*tonight), targets);
        out << "  \"plan\": " << scheduling::PlanJson(input, plan, 2, local) << "\n}\n";
    } else {
        out << "Evening " << EveningText(*tonight) << '\n' << scheduling::PlanText(input, plan, local);
        WriteRefused(out, targets);
    }

    // Asked for here, so that a run without pictures does not create the application object.
    if (!options.ChartPng.empty() || !options.ChartSvg.empty() || !options.SheetPdf.empty())
        if (!WritePlanPictures(options, *tonight, input, plan, targets, local, err))
            status = ExitFailure;

    // Tried even when a picture failed; `status` keeps the earlier failure, since nothing here
    // sets it back.
    if (!options.PlanCsv.empty()) {
        if (const auto failure =
                OutputBatch::WriteText(options.PlanCsv, scheduling::PlanCsv(input, plan, local))) {
            err << "orvel_night: " << failure->Message() << '\n';
            status = ExitFailure;
        }
    }
    return status;
}

}  // namespace night
