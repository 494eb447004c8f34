/*
 * Chooses the folder that supplies the restriction files. The places become an ordered list
 * without repeats, the list is searched for the main file, and the folder found is turned into the
 * form used to name its files. The same list feeds the message when the search fails, so it shows
 * exactly what was tried.
 */
#include "mount/restriction_folders.h"

#include <system_error>

#include "mount/restrictions.h"

namespace planning {

namespace {

// Two spellings of one folder ("data" and "data/", or a path through a link) count once.
bool SameFolder(const std::filesystem::path& a, const std::filesystem::path& b)
{
    std::error_code error;
    // Fails for folders that do not exist; the normalized spelling then decides.
    if (std::filesystem::equivalent(a, b, error)) return true;
    return a.lexically_normal() == b.lexically_normal();
}

}  // namespace

std::vector<RestrictionFolder> RestrictionFolders(const RestrictionPlaces& places)
{
    if (!places.Dir.empty()) return {{places.Dir, "--dir"}};
    // The order is the precedence, since the search stops at the first match.
    const RestrictionFolder candidates[] = {
        {places.Chosen, "the folder chosen in the planner"},
        {places.Working, "the working folder"},
        {places.UserData, "your data folder"},
        {places.Installed, "the installed data folder"},
    };
    std::vector<RestrictionFolder> folders;
    for (const RestrictionFolder& candidate : candidates) {
        if (candidate.Path.empty()) continue;
        bool seen = false;
        for (const RestrictionFolder& folder : folders)
            seen = seen || SameFolder(folder.Path, candidate.Path);
        // A repeated folder keeps its first, higher-ranked role in the message.
        if (!seen) folders.push_back(candidate);
    }
    return folders;
}

std::optional<std::filesystem::path> FindRestrictionFolder(
    const std::vector<RestrictionFolder>& folders)
{
    for (const RestrictionFolder& folder : folders) {
        // Present under the name is enough: a file that cannot be read is then reported as
        // such rather than passed over for another folder's.
        std::error_code error;
        const std::filesystem::file_status status =
            std::filesystem::status(folder.Path / MainRestrictionsFile, error);
        if (!std::filesystem::exists(status)) continue;
        const std::filesystem::path absolute = std::filesystem::absolute(folder.Path, error);
        // If no absolute path can be formed, the folder is used as given.
        return (error ? folder.Path : absolute).lexically_normal();
    }
    return std::nullopt;
}

std::filesystem::path FolderToRead(const std::filesystem::path& found,
                                   const RestrictionPlaces& places)
{
    // The found path is absolute by now, so it is compared as a folder, not as text. Under --dir
    // the full path stays, even when it is the working folder.
    if (places.Dir.empty() && !places.Working.empty() && SameFolder(found, places.Working))
        return {};
    return found;
}

std::string NoRestrictionFolderMessage(const std::vector<RestrictionFolder>& folders)
{
    std::string message =
        std::string(MainRestrictionsFile) + " was found in none of these folders:";
    for (const RestrictionFolder& folder : folders)
        message += "\n  " + folder.Path.string() + " (" + folder.Role + ")";
    if (folders.empty()) message += "\n  (none)";
    return message;
}

std::filesystem::path InstalledDataFolder(const std::filesystem::path& programFile)
{
    if (programFile.empty()) return {};
    // Worked on the text alone: /usr/bin/tool gives /usr/bin/../share/orvel, then
    // /usr/share/orvel, whether or not it exists.
    return (programFile.parent_path() / ".." / "share" / "orvel").lexically_normal();
}

}  // namespace planning
