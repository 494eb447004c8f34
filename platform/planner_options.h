// The planner's command line: --targets FILE, --session FILE, --dir DIR and --help, read with
// Qt's parser.
#pragma once

#include <QStringList>

#include <optional>
#include <string>

namespace ui {

struct PlannerOptions {
    std::optional<std::string> TargetsFile;  // --targets: a list to load at start
    std::optional<std::string> SessionFile;  // --session: a session to open at start (before
                                             // --targets, whose list then replaces its own)
    std::string Dir;  // --dir: folder of the restriction files; empty: looked for
};

// What to do: run with Options, or print Text (to standard output for --help, else to standard
// error) and end with ExitCode (0 for --help, 2 for a command line that cannot be read).
struct PlannerCommandLine {
    std::optional<PlannerOptions> Options;
    std::string Text;
    int ExitCode = 0;
};

inline constexpr int PlannerExitUsage = 2;

// Reads the arguments as main receives them (the program's name first; Qt's own single-dash
// options, such as -platform offscreen, are passed over).
PlannerCommandLine ReadPlannerCommandLine(const QStringList& arguments);

}  // namespace ui
