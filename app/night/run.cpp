#include "app/night/run.h"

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
#include "app/night/plan_run.h"
#include "app/night/plot_title.h"
#include "app/night/report.h"
#include "app/night/session.h"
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

// The file a path names once folders, "." and ".." and symbolic links are resolved; a link to
// a file not yet made resolves to where that file will be.
std::filesystem::path ResolvedPath(const std::string& file, std::error_code& error)
{
    namespace fs = std::filesystem;
    fs::path path = fs::absolute(file, error);
    constexpr int MaximumLinks = 40;  // as the system follows them, then gives up
    std::error_code missing;  // a path that does not exist yet is no link
    for (int link = 0; link < MaximumLinks && !error && fs::is_symlink(path, missing); ++link) {
        const fs::path target = fs::read_symlink(path, error);
        path = target.is_absolute() ? target : path.parent_path() / target;
    }
    return error ? path : fs::weakly_canonical(path, error);
}

// Whether two paths name one file: the same resolved path, or one existing file under two
// names (a hard link).
bool SameFile(const std::string& a, const std::string& b)
{
    std::error_code error;
    if (std::filesystem::equivalent(a, b, error)) return true;
    error.clear();
    const std::filesystem::path first = ResolvedPath(a, error);
    if (error) return a == b;
    const std::filesystem::path second = ResolvedPath(b, error);
    if (error) return a == b;
    return first == second;
}

// Two outputs naming one file would leave only the last one written: the command line is
// refused instead, naming both options and the file.
std::optional<std::string> SharedOutputFile(const Options& options)
{
    const std::pair<const char*, const std::string*> outputs[] = {
        {"--png", &options.Png},
        {"--svg", &options.Svg},
        {"--chart-png", &options.ChartPng},
        {"--chart-svg", &options.ChartSvg},
        {"--season-csv", &options.SeasonCsv},
        {"--season-png", &options.SeasonPng},
        {"--season-svg", &options.SeasonSvg},
        {"--plan-csv", &options.PlanCsv}};
    for (std::size_t i = 0; i < std::size(outputs); ++i) {
        for (std::size_t j = i + 1; j < std::size(outputs); ++j) {
            const std::string& first = *outputs[i].second;
            const std::string& second = *outputs[j].second;
            if (first.empty() || second.empty() || !SameFile(first, second)) continue;
            return std::string(outputs[i].first) + " and " + outputs[j].first +
                   " name the same file \"" + second + "\"";
        }
    }
    // Writing the plan over the list it was made from would lose the list.
    if (options.TargetsFile && !options.PlanCsv.empty() &&
        SameFile(*options.TargetsFile, options.PlanCsv))
        return "--targets and --plan-csv name the same file \"" + options.PlanCsv + "\"";
    return std::nullopt;
}

void WriteMessages(std::ostream& err, const std::vector<std::string>& messages)
{
    for (const std::string& message : messages) err << message << '\n';
}

// The name catalogue of the places tried for the restriction files (--dir first, but not
// alone), read only when a name is looked up.
std::shared_ptr<catalogue::CatalogueSource> NameCatalogue(const Options& options,
                                                          planning::RestrictionPlaces places)
{
    places.Dir = options.Dir;
    return std::make_shared<catalogue::CatalogueSource>(catalogue::CatalogueFolders(places));
}

// --resolve: the designation and coordinates alone, or why there are none.
int RunResolve(const Options& options, catalogue::CatalogueSource& names, std::ostream& out,
               std::ostream& err)
{
    const std::optional<catalogue::Resolution> found = names.Resolve(*options.Resolve);
    if (!names.Get()) {
        err << "orvel_night: " << names.Error() << '\n';
        return ExitFailure;
    }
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

// Says once why lines given by name were refused when there is no catalogue at all.
void ReportMissingCatalogue(const std::vector<planning::PreparedTarget>& targets,
                            catalogue::CatalogueSource& names, std::ostream& err)
{
    for (const planning::PreparedTarget& target : targets) {
        if (target.Reason != planning::UnknownNameReason) continue;
        if (!names.Get()) err << "orvel_night: " << names.Error() << '\n';
        return;
    }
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

int RunTyped(const Options& options, const FoundFolder& folder, std::ostream& out,
             std::ostream& err, const planning::Clock& clock,
             const planning::TimeZoneSource& zone,
             const std::optional<SingleReport::ResolvedName>& resolved)
{
    // The plot window is created first and reads its tables; the planner runs on without them.
    planning::RecordingMessageBoxes messages;
    planning::RestrictionTableSet tables;
    int status = LoadTables(folder.ToRead, tables, messages) ? ExitOk : ExitFailure;

    const std::optional<PlannerState> state = PlanEvening(
        FirstEvening(options, clock, zone), options.Ra, options.Dec, options.Plot, messages);
    WriteMessages(err, messages.Messages);
    if (!state) {
        // The JSON report still shows the window as the refusal leaves it, with the message.
        if (options.Json) {
            const SpinDate evening = FirstEvening(options, clock, zone);
            const PlannerState refused =
                RefusedEveningState(evening, options.Ra, options.Dec, options.Plot);
            SingleReport report = MakeReport(refused, PaintCaptions(Picture(
                refused, MakePlotView(options.Width), tables)), messages.Messages);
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
    picture.TrackTimes = !options.Bare;
    const planning::AccessibilityCaptions captions = PaintCaptions(picture);
    const std::optional<std::string> title =
        options.Bare ? std::nullopt
                     : std::optional<std::string>(
                           PlotTitle(*state, picture.TargetPlotted, targetName));

    if (!options.Png.empty() || !options.Svg.empty() || !options.ChartPng.empty() ||
        !options.ChartSvg.empty()) {
        GuiApplicationScope application;
        for (const auto& [file, save] :
             {std::pair{&options.Png, &SavePng}, std::pair{&options.Svg, &SaveSvg}}) {
            if (file->empty()) continue;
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

    if ((!options.SeasonPng.empty() || !options.SeasonSvg.empty() ||
         !options.SeasonCsv.empty()) &&
        !WriteSeasonOutputs(options, *state, tables, err, targetName))
        status = ExitFailure;

    SingleReport report = MakeReport(*state, captions, messages.Messages);
    report.RestrictionFolder = folder.Found.string();
    const planning::TargetNight target = TargetNightOf(*state);
    report.Reach = ReachFor(tables, target, state->Entry.TargetValid);
    if (state->Entry.TargetValid)
        report.PlaceOfDate = {target.TargetRa, target.TargetDec, state->Tonight.TonightJd};
    report.Limits = options.Limits;
    report.Resolved = resolved;
    if (report.Reach) {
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
    messages.Messages.clear();

    const TargetsFileText file = ReadTargetsFile(*options.TargetsFile);
    if (!file.Text) {
        err << file.Error << '\n';
        return ExitFailure;
    }
    const TargetList list = ReadTargets(*file.Text, *options.TargetsFile);
    WriteMessages(err, list.Errors);
    if (!list.Errors.empty()) status = ExitFailure;
    WriteMessages(err, list.Warnings);  // columns left out: said, but not a failure
    const std::vector<PreparedTarget> targets =
        PrepareTargets(list.Targets, catalogue::TargetNameResolver(names));
    ReportMissingCatalogue(targets, *names, err);

    // The CSV header comes once the first evening is accepted (JSON lines have none).
    bool headerWritten = options.Json;
    auto writeHeader = [&] {
        if (!headerWritten) WriteBatchHeader(out);
        headerWritten = true;
    };
    planning::BatchRowWriter writer(out, options.Json);
    const bool planned = PlanBatch(
        FirstEvening(options, clock, zone), options.Nights, tables, targets, messages,
        [&](const BatchRow& row) {
            writeHeader();
            writer.Write(row);
        },
        options.Limits);
    if (planned) writeHeader();
    WriteMessages(err, messages.Messages);
    return planned ? status : ExitFailure;
}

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
    const Options& options = *parsed.Parsed;
    if (options.Help) {
        out << UsageText(options.Command);
        return ExitOk;
    }
    if (const std::optional<std::string> shared = SharedOutputFile(options)) {
        err << "orvel_night: " << *shared << "\n\n" << UsageText(options.Command);
        return ExitUsage;
    }
    const std::shared_ptr<catalogue::CatalogueSource> names = NameCatalogue(options, places);
    if (options.Resolve) return RunResolve(options, *names, out, err);
    std::optional<catalogue::Resolution> named;
    if (options.Name) {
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
    if (options.TargetsFile && options.Plan)
        return RunPlan(options, folder->ToRead, out, err, clock, zone,
                       catalogue::TargetNameResolver(names), names.get());
    return options.TargetsFile ? RunBatch(options, *folder, out, err, clock, zone, names)
                               : RunSingle(options, *folder, out, err, clock, zone, named);
}

int FinishOutput(std::ostream& out, std::ostream& err, int status, int failedWith)
{
    errno = 0;
    out.flush();
    if (out && failedWith == 0) return status;
    const int code = failedWith != 0 ? failedWith : errno;
    err << "orvel_night: cannot write to standard output";
    if (code != 0) err << ": " << std::strerror(code);
    err << '\n';
    return ExitFailure;
}

StandardOutputBuffer::~StandardOutputBuffer()
{
    sync();
}

StandardOutputBuffer::int_type StandardOutputBuffer::overflow(int_type c)
{
    if (traits_type::eq_int_type(c, traits_type::eof()))
        return sync() == 0 ? traits_type::not_eof(c) : traits_type::eof();
    pending_.push_back(traits_type::to_char_type(c));
    if (pending_.size() >= Capacity && sync() != 0) return traits_type::eof();
    return c;
}

std::streamsize StandardOutputBuffer::xsputn(const char* text, std::streamsize count)
{
    pending_.append(text, static_cast<std::size_t>(count));
    if (pending_.size() >= Capacity && sync() != 0) return 0;
    return count;
}

int StandardOutputBuffer::sync()
{
    std::size_t done = 0;
    while (done < pending_.size() && failedWith_ == 0) {
        const ssize_t written = ::write(STDOUT_FILENO, pending_.data() + done, pending_.size() - done);
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) failedWith_ = written < 0 ? errno : EIO;
        else done += static_cast<std::size_t>(written);
    }
    pending_.clear();
    if (failedWith_ == 0) return 0;
    errno = failedWith_;
    return -1;
}

int RunNight(const std::vector<std::string>& args, std::ostream& out, std::ostream& err)
{
    const planning::SystemClock clock;
    const planning::SystemTimeZone zone;
    return RunNight(args, out, err, clock, zone,
                    ui::SystemRestrictionPlaces(ui::RunningProgramFile()));
}

}  // namespace night
