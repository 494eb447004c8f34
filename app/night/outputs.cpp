/*
 * Keeps the run's outputs apart from one another and from its inputs, then releases them together.
 * OutputOptions turns the output options into rows that the checks walk; OutputProblem and
 * OutputNamingInput compare paths through SameFile, the latter against the list InputFiles builds.
 * NameStandardOutput has to run before writing, because WriteText takes "-" alone for standard
 * output. While an OutputBatch is current on the thread, WriteText collects such texts in it, and
 * Commit prints them after the files are in place.
 */
#include "app/night/outputs.h"

#include <iostream>
#include <system_error>

#include "app/night/run.h"
#include "catalogue/catalogue.h"
#include "catalogue/catalogue_source.h"
#include "mount/restrictions.h"

namespace night {

namespace {

// The innermost batch of this thread, null when there is none. A batch keeps the one before it in
// outer_ and puts it back when it ends, so nested batches must end in reverse order.
thread_local OutputBatch* CurrentOutputs = nullptr;

// The file a path names once folders, "." and ".." and symbolic links are resolved; a link to
// a file not yet made resolves to where that file will be.
std::filesystem::path ResolvedPath(const std::string& file, std::error_code& error)
{
    namespace fs = std::filesystem;
    fs::path path = fs::absolute(file, error);
    constexpr int MaximumLinks = 40;  // as the system follows them, then gives up
    std::error_code missing;  // a path that does not exist yet is no link
    // Links are followed by hand because weakly_canonical leaves a link to a missing file under
    // its own name, and an output through such a link would then not match its target.
    for (int link = 0; link < MaximumLinks && !error && fs::is_symlink(path, missing); ++link) {
        const fs::path target = fs::read_symlink(path, error);
        // A relative target counts from the link's folder, not the working directory: /a/x
        // pointing to ../b/y becomes /a/../b/y, later shortened to /b/y.
        path = target.is_absolute() ? target : path.parent_path() / target;
    }
    return error ? path : fs::weakly_canonical(path, error);
}

// Whether two paths name one file: both standard output, the same resolved path, or one
// existing file under two names (a hard link).
bool SameFile(const std::string& a, const std::string& b)
{
    if (IsStandardOutput(a) || IsStandardOutput(b))
        return IsStandardOutput(a) && IsStandardOutput(b);
    std::error_code error;
    // Finds hard links, which resolved names cannot show, but needs files that exist; otherwise
    // the resolved names decide below.
    if (std::filesystem::equivalent(a, b, error)) return true;
    error.clear();
    const std::filesystem::path first = ResolvedPath(a, error);
    if (error) return a == b;
    const std::filesystem::path second = ResolvedPath(b, error);
    if (error) return a == b;
    return first == second;
}

}  // namespace

bool IsStandardOutput(const std::string& file)
{
    return file == "-" || file == "/dev/stdout" || file == "/dev/fd/1" ||
           file == "/proc/self/fd/1";
}

// The rows point into `options`, so they must not outlive it, and writing through File changes the
// option itself.
std::vector<OutputOption> OutputOptions(Options& options)
{
    return {{"--png", &options.Png, false},
            {"--svg", &options.Svg, false},
            {"--chart-png", &options.ChartPng, false},
            {"--chart-svg", &options.ChartSvg, false},
            {"--season-csv", &options.SeasonCsv, true},
            {"--season-png", &options.SeasonPng, false},
            {"--season-svg", &options.SeasonSvg, false},
            {"--plan-csv", &options.PlanCsv, true},
            {"--sheet-pdf", &options.SheetPdf, false}};
}

void NameStandardOutput(Options& options)
{
    for (const OutputOption& output : OutputOptions(options))
        if (IsStandardOutput(*output.File)) *output.File = "-";
}

std::optional<std::string> OutputProblem(const Options& given)
{
    // A copy, since the rows need writable strings; the SheetPdf test below therefore compares
    // with the copy's address, not with that of `given`.
    Options options = given;
    const std::vector<OutputOption> outputs = OutputOptions(options);
    for (const OutputOption& output : outputs)
        if (!output.Text && IsStandardOutput(*output.File))
            return std::string(output.Option) + " cannot go to standard output: " +
                   (output.File == &options.SheetPdf ? "a PDF" : "an image") + " needs a file";
    // Two outputs naming one file would leave only the last one written.
    for (std::size_t i = 0; i < outputs.size(); ++i) {
        for (std::size_t j = i + 1; j < outputs.size(); ++j) {
            const std::string& first = *outputs[i].File;
            const std::string& second = *outputs[j].File;
            // An empty name is an option not given. Standard output counts as a file here, so
            // "--season-csv -" with "--plan-csv -" is refused too.
            if (first.empty() || second.empty() || !SameFile(first, second)) continue;
            return std::string(outputs[i].Option) + " and " + outputs[j].Option +
                   " name the same file \"" + second + "\"";
        }
    }
    return std::nullopt;
}

std::vector<InputFile> InputFiles(const Options& options, planning::RestrictionPlaces places)
{
    std::vector<InputFile> inputs;
    places.Dir = options.Dir;
    const std::optional<std::filesystem::path> folder =
        planning::FindRestrictionFolder(planning::RestrictionFolders(places));
    if (folder)
        for (const char* name :
             {planning::MainRestrictionsFile, planning::ReverseRestrictionsFile})
            inputs.push_back({*folder / name, "the restriction file"});
    if (options.TargetsFile) inputs.push_back({*options.TargetsFile, "the targets file"});
    if (!options.LogFile.empty()) inputs.push_back({options.LogFile, "the night log"});
    for (const planning::RestrictionFolder& names : catalogue::CatalogueFolders(places)) {
        std::error_code error;
        const std::filesystem::path file = names.Path / catalogue::CatalogueFileName;
        // A catalogue is listed only when it exists, while the two restriction files are listed as
        // soon as their folder is found.
        if (std::filesystem::exists(file, error)) inputs.push_back({file, "the name catalogue"});
    }
    return inputs;
}

std::optional<std::string> OutputNamingInput(const Options& given,
                                             const std::vector<InputFile>& inputs)
{
    Options options = given;
    for (const OutputOption& output : OutputOptions(options)) {
        if (output.File->empty() || IsStandardOutput(*output.File)) continue;
        for (const InputFile& input : inputs)
            if (SameFile(*output.File, input.Path.string()))
                return std::string(output.Option) + " names " + input.What + " \"" +
                       input.Path.string() + "\", which is read: it is not overwritten";
    }
    return std::nullopt;
}

OutputBatch::OutputBatch(std::ostream& out) : out_(out), outer_(CurrentOutputs)
{
    CurrentOutputs = this;
}

OutputBatch::~OutputBatch()
{
    if (CurrentOutputs == this) CurrentOutputs = outer_;
}

int OutputBatch::Commit(int status, std::ostream& err)
{
    // Steps down first, so a text written from here on goes to the outer batch or straight out.
    if (CurrentOutputs == this) CurrentOutputs = outer_;
    // A write that failed was said where it failed; then no other file is replaced either.
    if (files_.Failed()) return ExitFailure;
    if (const std::optional<ui::WriteFailure> failure = files_.Commit()) {
        err << "orvel_night: " << failure->Message() << '\n';
        return ExitFailure;
    }
    // Held texts come last: when a file fails, the returns above leave them unprinted.
    out_ << standardOutput_;
    return status;
}

std::optional<ui::WriteFailure> OutputBatch::WriteText(const std::string& file,
                                                       std::string_view text)
{
    if (file == "-") {
        if (CurrentOutputs != nullptr)
            CurrentOutputs->standardOutput_ += text;
        else
            std::cout << text;
        return std::nullopt;
    }
    return ui::WriteFileAtomically(file, text);
}

}  // namespace night
