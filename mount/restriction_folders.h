// Where the two restriction files are looked for: the folder given on the command line, else
// the folder chosen in the window, the working folder, the user's data folder and the data
// folder installed beside the programs. The places come from the caller, so that the lookup is
// the same in both programs and in tests with scratch folders.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace planning {

// The candidate folders; an empty path is a place that does not apply.
struct RestrictionPlaces {
    std::filesystem::path Dir;        // --dir: when given, the only folder looked in
    std::filesystem::path Chosen;     // the folder chosen in the window, remembered
    std::filesystem::path Working;    // the working folder
    std::filesystem::path UserData;   // $XDG_DATA_HOME/orvel
    std::filesystem::path Installed;  // <bin>/../share/orvel
};

// One folder to look in, and what it is, for the message that lists them.
struct RestrictionFolder {
    std::filesystem::path Path;
    std::string Role;  // "--dir", "the working folder", ...
};

// The folders in the order they are looked in: --dir alone when it is given (a folder asked for
// by name is never replaced by another); otherwise the chosen, working, user and installed
// folders, each once.
std::vector<RestrictionFolder> RestrictionFolders(const RestrictionPlaces& places);

// The first folder that holds the main restriction file, made absolute; it supplies both files.
// None when no folder holds it.
std::optional<std::filesystem::path> FindRestrictionFolder(
    const std::vector<RestrictionFolder>& folders);

// The folder as the reader is to name its files: empty for the working folder, whose files are
// named without a folder as they always were; else `found` itself.
std::filesystem::path FolderToRead(const std::filesystem::path& found,
                                   const RestrictionPlaces& places);

// The message for a lookup that found nothing: the file and every folder tried, one a line.
//   orvel_pointingrestrictions_main.dat was found in none of these folders:
//     /home/ana (the working folder)
//     ...
std::string NoRestrictionFolderMessage(const std::vector<RestrictionFolder>& folders);

// The installed data folder for a program file in <prefix>/bin: <prefix>/share/orvel.
std::filesystem::path InstalledDataFolder(const std::filesystem::path& programFile);

}  // namespace planning
