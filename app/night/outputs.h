// Every file orvel_night writes, in one place: checked against one another and against every
// file the run reads before anything is computed, and written together at the end or not at
// all.
#pragma once

#include <filesystem>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "app/night/options.h"
#include "mount/restriction_folders.h"
#include "platform/atomic_file.h"

namespace night {

// Whether a path stands for standard output: "-", /dev/stdout, /dev/fd/1 or /proc/self/fd/1.
bool IsStandardOutput(const std::string& file);

// One output of the options: the option that names it, its file, and whether it is text
// (standard output may take it).
struct OutputOption {
    const char* Option;
    std::string* File;
    bool Text;
};
std::vector<OutputOption> OutputOptions(Options& options);

// Every name of standard output written as "-", so that the checks and the writers see one.
void NameStandardOutput(Options& options);

// Why the outputs cannot be written as the options give them (the usage's exit status), none
// when they can: an image to standard output, two outputs naming one file.
//   --png cannot go to standard output: an image needs a file
//   --png and --svg name the same file "x.png"
std::optional<std::string> OutputProblem(const Options& options);

// A file the run reads, and what it is ("the restriction file", "the targets file", "the
// name catalogue").
struct InputFile {
    std::filesystem::path Path;
    std::string What;
};
// The restriction files of the folder they are found in, the targets file and every name
// catalogue the run may read.
std::vector<InputFile> InputFiles(const Options& options, planning::RestrictionPlaces places);

// An output naming a file the run reads, through links and "..", or none:
//   --png names the restriction file "DIR/orvel_pointingrestrictions_main.dat", which is read
std::optional<std::string> OutputNamingInput(const Options& options,
                                             const std::vector<InputFile>& inputs);

// Every output of a run, alive while it computes: files are written beside their places and
// standard output's texts held; Commit puts them all in place once all were written, and
// none when one failed.
class OutputBatch {
public:
    explicit OutputBatch(std::ostream& out);
    ~OutputBatch();
    OutputBatch(const OutputBatch&) = delete;
    OutputBatch& operator=(const OutputBatch&) = delete;

    // Returns the run's status, or ExitFailure when an output could not be put in place
    // (said on `err`).
    int Commit(int status, std::ostream& err);

    // Text for an output: held for standard output when `file` is "-", else written into the
    // batch (the current one of this thread; without one, at once).
    static std::optional<ui::WriteFailure> WriteText(const std::string& file,
                                                     std::string_view text);

private:
    ui::WriteBatch files_;
    std::ostream& out_;
    std::string standardOutput_;
    OutputBatch* outer_;
};

}  // namespace night
