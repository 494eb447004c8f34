/*
 * Asks Qt for the user's folders and Linux's /proc for the running program, and fills in the
 * places where restriction files may lie. What cannot be found comes back as an empty path.
 */
#include "platform/data_folders.h"

#include <QStandardPaths>

#include <system_error>

namespace ui {

std::filesystem::path UserDataFolder()
{
    // The generic location is $XDG_DATA_HOME itself; the application's own one would add the
    // program's name, which differs between the two programs.
    const QString data = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    // Appending to an empty path would give the relative folder "orvel", which depends on the
    // working directory.
    if (data.isEmpty()) return {};
    return std::filesystem::path(data.toStdString()) / "orvel";
}

std::filesystem::path DocumentsFolder()
{
    QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (documents.isEmpty())
        documents = QStandardPaths::writableLocation(QStandardPaths::HomeLocation);
    return documents.toStdString();
}

std::filesystem::path RunningProgramFile()
{
    std::error_code error;
    std::filesystem::path file = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? std::filesystem::path() : file;
}

planning::RestrictionPlaces SystemRestrictionPlaces(const std::filesystem::path& programFile)
{
    planning::RestrictionPlaces places;
    std::error_code error;
    // With an error code this returns an empty path instead of throwing, for instance when the
    // working directory was deleted.
    places.Working = std::filesystem::current_path(error);
    places.UserData = UserDataFolder();
    places.Installed = planning::InstalledDataFolder(programFile);
    return places;
}

}  // namespace ui
