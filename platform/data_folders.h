// The machine's folders the planner works with: where the restriction files may be, and where
// exports start. Read through QStandardPaths, so that XDG_DATA_HOME and the like are honoured.
#pragma once

#include <filesystem>

#include "mount/restriction_folders.h"

namespace ui {

// The planner's folder among the user's data: $XDG_DATA_HOME/orvel (~/.local/share/orvel).
std::filesystem::path UserDataFolder();

// The user's documents folder (~/Documents, or the home folder when there is none).
std::filesystem::path DocumentsFolder();

// The running program's file, from the system; empty when it cannot be told.
std::filesystem::path RunningProgramFile();

// The working folder, the user's data folder and the installed data folder beside
// `programFile`; no --dir and no chosen folder yet.
planning::RestrictionPlaces SystemRestrictionPlaces(const std::filesystem::path& programFile);

}  // namespace ui
