/*
 * Reads the planner's command line into options to run with, or into a text to print and an exit
 * code. Arguments meant for Qt are dropped first, then QCommandLineParser reads the rest. The
 * checks run in a fixed order and the first failure ends the reading, with the usage added after
 * its message. Options is filled at the very end, so a result without it tells the caller to print
 * and stop.
 */
#include "platform/planner_options.h"

#include <QCommandLineParser>

namespace ui {

namespace {

const char* const Usage =
    "Usage: orvel_obsplanner [--session FILE] [--targets FILE] [--dir DIR]\n"
    "The observing-night planner for the ORVEL telescope at La Silla.\n"
    "\n"
    "  --session FILE  open a saved session (evening, limits, telescope, targets, plan)\n"
    "  --targets FILE  load a CSV list of name,ra,dec into the target table\n"
    "  --dir DIR       folder of the two restriction files (default: the first of the\n"
    "                  folder chosen before, the working folder, ~/.local/share/orvel and\n"
    "                  the installed share/orvel that holds them)\n"
    "  -h, --help      print this text and exit\n";

// The arguments without those that Qt's application object takes (-platform offscreen,
// -style=fusion, -reverse, ...), so that the command line can be read before it is created: a
// command line that cannot be read ends the program even where no display can be opened.
QStringList WithoutQtOptions(const QStringList& arguments)
{
    // These options take a value, either joined by an equals sign or as the next argument. The
    // names are held without their dash.
    static const QStringList withValue = {
        "platform", "platformpluginpath", "platformtheme", "plugin", "qwindowgeometry",
        "qwindowicon", "qwindowtitle", "session", "display", "geometry", "style", "stylesheet",
        "qmljsdebugger"};
    static const QStringList flags = {"reverse", "widgetcount", "nograb", "dograb", "sync"};
    QStringList kept;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString& argument = arguments[i];
        // The program's name and double-dash arguments are kept, so --session stays the planner's
        // own option while -session is taken as Qt's.
        if (i == 0 || !argument.startsWith(QLatin1Char('-')) || argument.startsWith("--")) {
            kept << argument;
            continue;
        }
        // The name ends at the equals sign: -style=fusion gives style.
        const QString name = argument.mid(1).section(QLatin1Char('='), 0, 0);
        if (withValue.contains(name)) {
            // For "-platform offscreen" both arguments go; for "-platform=offscreen" just the one.
            // If the value is missing at the end, the index passes the end and the loop stops.
            if (!argument.contains(QLatin1Char('='))) ++i;  // its value follows
        } else if (!flags.contains(name)) {
            // An unknown single-dash argument stays, so that -h works and a mistyped option is
            // reported by the parser.
            kept << argument;
        }
    }
    return kept;
}

}  // namespace

PlannerCommandLine ReadPlannerCommandLine(const QStringList& arguments)
{
    QCommandLineParser parser;
    const QCommandLineOption help({QStringLiteral("h"), QStringLiteral("help")},
                                  QStringLiteral("Print the usage."));
    const QCommandLineOption targets(QStringLiteral("targets"), QStringLiteral("Targets file."),
                                     QStringLiteral("FILE"));
    const QCommandLineOption session(QStringLiteral("session"), QStringLiteral("Session file."),
                                     QStringLiteral("FILE"));
    const QCommandLineOption dir(QStringLiteral("dir"), QStringLiteral("Restriction files."),
                                 QStringLiteral("DIR"));
    parser.addOptions({help, targets, session, dir});

    PlannerCommandLine result;
    // Leaves Options empty, which marks the result as one to print.
    const auto fail = [&](const QString& error) {
        result.Text = "orvel_obsplanner: " + error.toStdString() + "\n\n" + Usage;
        result.ExitCode = PlannerExitUsage;
        return result;
    };
    // parse, unlike process, reports an error to the caller and does not end the program itself.
    if (!parser.parse(WithoutQtOptions(arguments))) return fail(parser.errorText());
    if (!parser.positionalArguments().isEmpty())
        return fail(QStringLiteral("unexpected argument '%1'")
                        .arg(parser.positionalArguments().constFirst()));
    // Help is answered before the checks for repeated and empty values, and ExitCode keeps its 0.
    if (parser.isSet(help)) {
        result.Text = Usage;
        return result;
    }
    // The parser accepts a repeated option and value() would give the last one, so repeats are
    // refused here.
    for (const QCommandLineOption* option : {&targets, &session, &dir})
        if (parser.values(*option).size() > 1)
            return fail("--" + option->names().constFirst() + " given more than once");
    PlannerOptions options;
    if (parser.isSet(dir)) {
        options.Dir = parser.value(dir).toStdString();
        // An empty Dir means that no folder was given, so an explicitly empty --dir cannot be
        // passed on.
        if (options.Dir.empty()) return fail(QStringLiteral("--dir needs a folder"));
    }
    if (parser.isSet(targets)) options.TargetsFile = parser.value(targets).toStdString();
    if (parser.isSet(session)) options.SessionFile = parser.value(session).toStdString();
    if (options.SessionFile && options.SessionFile->empty())
        return fail(QStringLiteral("--session needs a file"));
    if (options.TargetsFile && options.TargetsFile->empty())
        return fail(QStringLiteral("--targets needs a file"));
    result.Options = std::move(options);
    return result;
}

}  // namespace ui
