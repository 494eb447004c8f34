// The file dialog through which the planner opens and saves its sessions.
#pragma once

#include <string>

class QSettings;

namespace ui {

// The file dialog for a session to open or to save: above the plot window that stays on top,
// starting in the folder last used (remembered in `settings`, else the documents folder). A
// path, or empty when cancelled. A save offers `suggested` as the file's name.
enum class SessionDialog { Open, Save };
std::string ChooseSessionFile(QSettings& settings, SessionDialog kind,
                              const std::string& suggested = "session.json");

}  // namespace ui
