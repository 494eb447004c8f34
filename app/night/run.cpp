/*
 * Runs the command line tool from its arguments to its exit status. RunNight parses the options,
 * checks that the outputs clash neither with each other nor with an input, and hands over to
 * RunChecked, which answers a name lookup or finds the restriction folder and starts the events,
 * plan, batch or single run. Results go to `out` and messages to `err`; a failure that still
 * leaves something to show is kept in the status while the run goes on. FinishOutput and
 * StandardOutputBuffer bring the text to the descriptor and turn a failed write into a message and
 * a failing status.
 */
#include "app/night/run.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include <unistd.h>
#include <filesystem>
#include <iterator>
#include <memory>
#include <optional>

#include "app/night/chart_export.h"
#include "app/night/season_export.h"
#include "astro/horizon.h"
#include "mount/limits.h"
#include "app/night/options.h"
#include "app/night/plot_export.h"
#include "app/night/events_run.h"
#include "app/night/plan_run.h"
#include "app/night/plot_title.h"
#include "app/night/report.h"
#include "app/night/session.h"
#include "app/night/outputs.h"
#include "catalogue/catalogue_source.h"
#include "targets/batch.h"
#include "text/messages.h"
#include "targets/reach.h"
#include "targets/target_list.h"
#include "mount/night_chart.h"
#include "mount/restriction_folders.h"
#include "platform/data_folders.h"
#include "platform/site_zone.h"

namespace night {

using planning::BatchRow;
using planning::PreparedTarget;
using planning::ReachFor;
using planning::ReadTargets;
using planning::ReadTargetsFile;
using planning::TargetsFileText;
using planning::TargetList;
using planning::WriteBatchHeader;

namespace {

void WriteMessages(std::ostream& err, const std::vector<std::string>& messages)
{
    for (const std::string& message : messages) err << message << '\n';
}

// The name catalogue of the places tried for the restriction files (--dir first, but not
// alone), read only when a name is looked up.
std::shared_ptr<catalogue::CatalogueSource> NameCatalogue(const Options& options,
                                                          planning::RestrictionPlaces places)
{
    // `places` is a copy, so adding --dir here does not change the caller's places.
    places.Dir = options.Dir;
    return std::make_shared<catalogue::CatalogueSource>(catalogue::CatalogueFolders(places));
}

// --resolve: the designation and coordinates alone, or why there are none.
int RunResolve(const Options& options, catalogue::CatalogueSource& names, std::ostream& out,
               std::ostream& err)
{
    // The lookup comes first; Get then tells two empty results apart, a catalogue that could not
    // be read and one that lacks the name.
    const std::optional<catalogue::Resolution> found = names.Resolve(*options.Resolve);
    if (!names.Get()) {
        err << "orvel_night: " << names.Error() << '\n';
        return ExitFailure;
    }
    // With --json an unknown name still prints null on `out`, besides the message and the failing
    // status.
    if (options.Json) {
        std::optional<SingleReport::ResolvedName> resolved;
        if (found)
            resolved = SingleReport::ResolvedName{found->Query, found->Designation,
                                                  found->Catalogue, found->Aliases, found->Ra,
                                                  found->Dec, found->Name};
        out << ResolvedJson(resolved) << '\n';
    } else if (found) {
        out << found->Aliases << '\t' << found->Ra << '\t' << found->Dec << '\n';
    }
    if (!found) err << "orvel_night: unknown name \"" << *options.Resolve << "\"\n";
    return found ? ExitOk : ExitFailure;
}

}  // namespace

// The file is read whole, ReadTargets splits it into targets, errors and warnings, and
// PrepareTargets looks up the names. None stands both for an unreadable file and for a list
// without a usable target. `failed` is set to true or left as it is, so the caller has to start it
// at false.
std::optional<std::vector<planning::PreparedTarget>> ReadTargetList(
    const std::string& fileName, const planning::NameResolver& resolve,
    catalogue::CatalogueSource* names, std::ostream& err, bool& failed)
{
    const TargetsFileText file = ReadTargetsFile(fileName);
    if (!file.Text) {
        err << file.Error << '\n';
        return std::nullopt;
    }
    const TargetList list = ReadTargets(*file.Text, fileName);
    WriteMessages(err, list.Errors);
    // Errors do not end the run while some target is left: the others go on, and `failed` carries
    // the skipped lines to the exit status.
    if (!list.Errors.empty()) failed = true;
    WriteMessages(err, list.Warnings);  // columns left out: said, but not a failure
    if (list.Targets.empty()) {
        // When there were errors, those printed above already explain the empty list, so this
        // message is kept for a file without any.
        if (list.Errors.empty()) err << fileName << ": the targets file lists no target\n";
        return std::nullopt;
    }
    std::vector<PreparedTarget> targets = PrepareTargets(list.Targets, resolve);
    // A name the catalogue could not be asked about is no unknown name.
    const auto byName = [](const PreparedTarget& t) { return t.Reason == planning::UnknownNameReason; };
    // The order of the tests matters: the catalogue is asked for only when some line came back as
    // an unknown name, so a list of plain coordinates does not fail over an unreadable catalogue.
    if (names && std::any_of(targets.begin(), targets.end(), byName) && !names->Get()) {
        // The full message on standard error; its first line, for each line's reason.
        const std::string error = names->Error();
        // The reason has to fit on one line: an error "X:" with more lines below it gives "name
        // catalogue unreadable: X". An error without a newline is taken whole, and the prefix
        // makes sure that back() has a character to look at.
        std::string reason = "name catalogue unreadable: " + error.substr(0, error.find('\n'));
        if (reason.back() == ':') reason.pop_back();
        err << "orvel_night: name catalogue unreadable: " << error << '\n';
        // Only the lines refused as unknown names get the new reason; a line refused for something
        // else keeps its own.
        for (PreparedTarget& target : targets)
            if (byName(target)) target.Reason = reason;
        failed = true;
    }
    return targets;
}

namespace {

// The folder of the restriction files: --dir, else the first of the places that holds the main
// file. None found: says so on `err`, listing the folders tried.
struct FoundFolder {
    std::filesystem::path Found;   // absolute, for the report
    std::filesystem::path ToRead;  // as the reader names the files
};
std::optional<FoundFolder> RestrictionFolder(const Options& options,
                                             planning::RestrictionPlaces places,
                                             std::ostream& err)
{
    places.Dir = options.Dir;
    const std::vector<planning::RestrictionFolder> folders = planning::RestrictionFolders(places);
    const std::optional<std::filesystem::path> folder = planning::FindRestrictionFolder(folders);
    if (!folder) {
        err << "orvel_night: " << planning::NoRestrictionFolderMessage(folders)
            << "\nName the folder with --dir DIR.\n";
        return std::nullopt;
    }
    return FoundFolder{*folder, planning::FolderToRead(*folder, places)};
}

// Plans one evening for one target, then writes the pictures, the season outputs and the report in
// that order. A failure in one of them sets the status without holding back the next; only a
// refused evening returns early.
int RunTyped(const Options& options, const FoundFolder& folder, std::ostream& out,
             std::ostream& err, const planning::Clock& clock,
             const planning::TimeZoneSource& zone,
             const std::optional<SingleReport::ResolvedName>& resolved)
{
    // The plot window is created first and reads its tables; the planner runs on without them.
    planning::RecordingMessageBoxes messages;
    planning::RestrictionTableSet tables;
    // Tables that fail to load make the exit status a failure, yet the planning continues and its
    // report is still written.
    int status = LoadTables(folder.ToRead, tables, messages) ? ExitOk : ExitFailure;

    const std::optional<PlannerState> state = PlanEvening(
        FirstEvening(options, clock, zone), options.Ra, options.Dec, options.Plot, messages);
    // Printed before the state is tested, so that a refusal is explained in text mode too, where
    // nothing goes to `out`.
    WriteMessages(err, messages.Messages);
    if (!state) {
        // The JSON report still shows the window as the refusal leaves it, with the message.
        if (options.Json) {
            const SpinDate evening = FirstEvening(options, clock, zone);
            // PlanEvening returned no state, so one is made from the same date and edits for the
            // report to draw on.
            const PlannerState refused =
                RefusedEveningState(evening, options.Ra, options.Dec, options.Plot);
            SingleReport report = MakeReport(refused, PaintCaptions(Picture(
                refused, MakePlotView(options.Width), tables)), messages.Messages);
            // Overrides the caption that MakeReport derived from the state's night; the other
            // captions stay as derived.
            report.NightintervalLbl = "Night interval";
            report.RestrictionFolder = folder.Found.string();
            report.Resolved = resolved;
            WriteJson(out, report);
        }
        return ExitFailure;
    }

    // A target given by name is named so in the pictures' titles.
    const std::string targetName = resolved ? resolved->Name : std::string();
    const PlotView view = MakePlotView(options.Width);
    drawing::PlotPicture picture = Picture(*state, view, tables);
    // Set before anything is painted, so that the captions and the image files come from the same
    // picture.
    picture.TrackTimes = !options.Bare;
    const planning::AccessibilityCaptions captions = PaintCaptions(picture);
    // With --bare there is no title, and the image keeps the size of the paint box without a band
    // above it.
    const std::optional<std::string> title =
        options.Bare ? std::nullopt
                     : std::optional<std::string>(
                           PlotTitle(*state, picture.TargetPlotted, targetName));

    if (!options.Png.empty() || !options.Svg.empty() || !options.ChartPng.empty() ||
        !options.ChartSvg.empty()) {
        // Created only when an image is asked for, and alive for the plot and the chart files
        // together.
        GuiApplicationScope application;
        // Both savers have the same signature, which lets the pairs of file and function share one
        // list. An empty file name means that this format was not asked for, and a failed file
        // does not keep the next from being tried.
        for (const auto& [file, save] :
             {std::pair{&options.Png, &SavePng}, std::pair{&options.Svg, &SaveSvg}}) {
            if (file->empty()) continue;
            // Only the error is used from the result; the report takes its captions from
            // PaintCaptions above, which runs even when no image is wanted.
            const ExportResult saved = save(picture, *file, title);
            if (saved.Error) {
                err << *saved.Error << '\n';
                status = ExitFailure;
            }
        }
        if (!options.ChartPng.empty() || !options.ChartSvg.empty()) {
            const planning::NightChartData data = ChartDataFor(*state, tables);
            drawing::NightChartPicture chart;
            chart.Width = options.ChartWidth;
            chart.Height = options.ChartHeight;
            // The chart keeps a pointer, so `data` has to stay in scope until the last save has
            // returned.
            chart.Data = &data;
            SetChartTitle(chart, *state, targetName);
            chart.UtcOffsetSeconds = ui::SiteUtcOffsets();
            chart.NowJd = planning::ClockJd(clock, zone);
            for (const auto& [file, save] : {std::pair{&options.ChartPng, &SaveChartPng},
                                             std::pair{&options.ChartSvg, &SaveChartSvg}}) {
                if (file->empty()) continue;
                if (const std::optional<std::string> error = save(chart, *file)) {
                    err << *error << '\n';
                    status = ExitFailure;
                }
            }
        }
    }

    // The file names are tested first, so the season is not worked out unless at least one of its
    // outputs was asked for.
    if ((!options.SeasonPng.empty() || !options.SeasonSvg.empty() ||
         !options.SeasonCsv.empty()) &&
        !WriteSeasonOutputs(options, *state, tables, err, targetName))
        status = ExitFailure;

    SingleReport report = MakeReport(*state, captions, messages.Messages);
    report.RestrictionFolder = folder.Found.string();
    const planning::TargetNight target = TargetNightOf(*state);
    // Comes before the usability, which is derived from it; an invalid target leaves both unset.
    report.Reach = ReachFor(tables, target, state->Entry.TargetValid);
    if (state->Entry.TargetValid)
        report.PlaceOfDate = {target.TargetRa, target.TargetDec, state->Tonight.TonightJd};
    report.Limits = options.Limits;
    report.Resolved = resolved;
    if (report.Reach) {
        // This depends on the evening and the limits but not on the target. The last argument
        // tells whether a least distance from the Moon is among the limits.
        const planning::UsableNight night = planning::ComputeUsableNight(
            state->Tonight.TonightJd, state->Night, options.Limits.Night,
            astro::SiteLongitudeWest, astro::SiteLatitude,
            options.Limits.MinMoonDistance.has_value());
        report.Usable = planning::ComputeUsability(tables, *report.Reach, target, options.Limits,
                                                   night, astro::SiteLatitude);
    }
    if (options.Json)
        WriteJson(out, report);
    else
        WriteText(out, report);
    return status;
}

int RunSingle(const Options& options, const FoundFolder& folder, std::ostream& out,
              std::ostream& err, const planning::Clock& clock,
              const planning::TimeZoneSource& zone,
              const std::optional<catalogue::Resolution>& named)
{
    // The catalogue's coordinates take the place of typed ones in a copy of the options, so a
    // target given by name goes through the same entry checks in RunTyped as one entered by hand.
    Options typed = options;
    if (named) {
        typed.Ra = named->Ra;
        typed.Dec = named->Dec;
    }
    std::optional<SingleReport::ResolvedName> resolved;
    if (named)
        resolved = SingleReport::ResolvedName{named->Query, named->Designation, named->Catalogue,
                                              named->Aliases, named->Ra, named->Dec, named->Name};
    return RunTyped(typed, folder, out, err, clock, zone, resolved);
}

int RunBatch(const Options& options, const FoundFolder& folder, std::ostream& out,
             std::ostream& err, const planning::Clock& clock,
             const planning::TimeZoneSource& zone,
             const std::shared_ptr<catalogue::CatalogueSource>& names)
{
    planning::RecordingMessageBoxes messages;
    planning::RestrictionTableSet tables;
    int status = LoadTables(folder.ToRead, tables, messages) ? ExitOk : ExitFailure;
    WriteMessages(err, messages.Messages);
    // These messages have been printed; if they were kept, they would come out a second time with
    // the planner's own below.
    messages.Messages.clear();

    bool failed = false;
    const std::optional<std::vector<PreparedTarget>> list = ReadTargetList(
        *options.TargetsFile, catalogue::TargetNameResolver(names), names.get(), err, failed);
    if (!list) return ExitFailure;
    // Skipped lines and failed tables both end in a failing status, but the remaining targets are
    // still planned.
    if (failed) status = ExitFailure;
    const std::vector<PreparedTarget>& targets = *list;

    // The CSV header comes once the first evening is accepted (JSON lines have none).
    bool headerWritten = options.Json;
    // Called ahead of each row and once more after the run; the flag lets only the first call
    // write. With --json the flag starts as true, so the header is never written.
    auto writeHeader = [&] {
        if (!headerWritten) WriteBatchHeader(out);
        headerWritten = true;
    };
    planning::BatchRowWriter writer(out, options.Json);
    // Rows are written as PlanBatch hands them over, while its messages are collected and printed
    // after it has returned.
    const bool planned = PlanBatch(
        FirstEvening(options, clock, zone), options.Nights, tables, targets, messages,
        [&](const BatchRow& row) {
            writeHeader();
            writer.Write(row);
        },
        options.Limits);
    // A plan that was accepted but gave no row still gets its header, so the CSV is not left
    // empty.
    if (planned) writeHeader();
    WriteMessages(err, messages.Messages);
    // A refused plan fails the run whatever came before it; otherwise the status gathered above
    // decides.
    return planned ? status : ExitFailure;
}

}  // namespace

namespace {

// The run once its outputs are known to be writable in place of nothing it reads.
int RunChecked(const Options& options, std::ostream& out, std::ostream& err,
               const planning::Clock& clock, const planning::TimeZoneSource& zone,
               const planning::RestrictionPlaces& places);

}  // namespace

int RunNight(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
             const planning::Clock& clock, const planning::TimeZoneSource& zone,
             const planning::RestrictionPlaces& places)
{
    const ParsedOptions parsed = ParseOptions(args);
    if (!parsed.Parsed) {
        err << "orvel_night: " << parsed.Error << "\n\n" << UsageText(parsed.Command);
        return ExitUsage;
    }
    // A copy that NameStandardOutput can work on; after that call the run sees it only through the
    // const `options`.
    Options given = *parsed.Parsed;
    if (given.Help) {
        out << UsageText(given.Command);
        return ExitOk;
    }
    // The outputs are checked before anything is read or computed: none may name another, nor
    // a file the run reads.
    NameStandardOutput(given);
    const Options& options = given;
    // The first problem found is the one reported: the inputs are compared only when the outputs
    // raise no problem among themselves.
    std::optional<std::string> refused = OutputProblem(options);
    if (!refused) refused = OutputNamingInput(options, InputFiles(options, places));
    if (refused) {
        err << "orvel_night: " << *refused << "\n\n" << UsageText(options.Command);
        return ExitUsage;
    }
    // The batch is in place before the run starts. RunChecked is an argument of Commit, so the run
    // has ended and its status is known by the time Commit begins.
    OutputBatch outputs(out);
    return outputs.Commit(RunChecked(options, out, err, clock, zone, places), err);
}

namespace {

int RunChecked(const Options& options, std::ostream& out, std::ostream& err,
               const planning::Clock& clock, const planning::TimeZoneSource& zone,
               const planning::RestrictionPlaces& places)
{
    const std::shared_ptr<catalogue::CatalogueSource> names = NameCatalogue(options, places);
    // A lookup needs no restriction files, so it is answered before a folder is searched for and
    // works without one.
    if (options.Resolve) return RunResolve(options, *names, out, err);
    std::optional<catalogue::Resolution> named;
    if (options.Name) {
        // A name is resolved before the folder is searched for, so a wrong name is reported first.
        // No result can also mean an unreadable catalogue, and Get chooses between the two
        // messages.
        named = names->Resolve(*options.Name);
        if (!named) {
            err << "orvel_night: "
                << (names->Get() ? "unknown name \"" + *options.Name + "\"" : names->Error())
                << '\n';
            return ExitFailure;
        }
    }
    // Without restriction files every answer would be "never": nothing is planned.
    const std::optional<FoundFolder> folder = RestrictionFolder(options, places, err);
    if (!folder) return ExitFailure;
    // The modes are tried in a fixed order: events, then the plan, then the batch, and a single
    // target when there is no targets file.
    if (options.TargetsFile && options.Events)
        return RunEvents(options, folder->ToRead, out, err, clock, zone,
                         catalogue::TargetNameResolver(names), names.get());
    if (options.TargetsFile && options.Plan)
        return RunPlan(options, folder->ToRead, out, err, clock, zone,
                       catalogue::TargetNameResolver(names), names.get());
    return options.TargetsFile ? RunBatch(options, *folder, out, err, clock, zone, names)
                               : RunSingle(options, *folder, out, err, clock, zone, named);
}

}  // namespace

// `failedWith` is the error number kept from an earlier failed write, 0 when there was none. It is
// preferred to errno, which other calls may have overwritten since. When all went well the run's
// own status passes through unchanged.
int FinishOutput(std::ostream& out, std::ostream& err, int status, int failedWith)
{
    // Cleared so that a number left by some earlier call is not given as the reason for this
    // flush.
    errno = 0;
    out.flush();
    if (out && failedWith == 0) return status;
    const int code = failedWith != 0 ? failedWith : errno;
    err << "orvel_night: cannot write to standard output";
    // Without a known number the message goes out with no reason, as strerror(0) would name no
    // error.
    if (code != 0) err << ": " << std::strerror(code);
    err << '\n';
    return ExitFailure;
}

StandardOutputBuffer::~StandardOutputBuffer()
{
    // Writes what is still pending. The result is dropped, since a destructor cannot return it, so
    // a failure has to be looked for before this, as FinishOutput does with its flush.
    sync();
}

StandardOutputBuffer::int_type StandardOutputBuffer::overflow(int_type c)
{
    // An end-of-file argument asks for a flush and carries no character; not_eof then gives a
    // value that the stream reads as success.
    if (traits_type::eq_int_type(c, traits_type::eof()))
        return sync() == 0 ? traits_type::not_eof(c) : traits_type::eof();
    pending_.push_back(traits_type::to_char_type(c));
    if (pending_.size() >= Capacity && sync() != 0) return traits_type::eof();
    return c;
}

std::streamsize StandardOutputBuffer::xsputn(const char* text, std::streamsize count)
{
    // The text is added whole and measured afterwards, so pending_ can pass Capacity for a moment:
    // if Capacity were 100, 90 bytes held and 30 added would go out together as 120.
    pending_.append(text, static_cast<std::size_t>(count));
    // A failed sync has thrown the text away, so 0 tells the stream that none of it was taken.
    if (pending_.size() >= Capacity && sync() != 0) return 0;
    return count;
}

int StandardOutputBuffer::sync()
{
    std::size_t done = 0;
    // One call may write only a part: if 4 of 10 bytes are taken, the next turn offers the other 6
    // from offset 4. An interrupted call is repeated, and a return of 0 counts as an input/output
    // error, which keeps the loop from turning without progress.
    while (done < pending_.size() && failedWith_ == 0) {
        const ssize_t written = ::write(STDOUT_FILENO, pending_.data() + done, pending_.size() - done);
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) failedWith_ = written < 0 ? errno : EIO;
        else done += static_cast<std::size_t>(written);
    }
    // Cleared after a failure too. failedWith_ is kept from then on, so later text is dropped
    // without another write, and each later sync fails with the same number.
    pending_.clear();
    if (failedWith_ == 0) return 0;
    // Set again because FinishOutput reads errno after its flush, and a sync that skipped the loop
    // would otherwise leave no reason there.
    errno = failedWith_;
    return -1;
}

// Supplies the system's clock, time zone and folders to the full form above. Clock and zone are
// passed by reference, and as locals here they outlast the run.
int RunNight(const std::vector<std::string>& args, std::ostream& out, std::ostream& err)
{
    const planning::SystemClock clock;
    const planning::SystemTimeZone zone;
    return RunNight(args, out, err, clock, zone,
                    ui::SystemRestrictionPlaces(ui::RunningProgramFile()));
}

}  // namespace night
