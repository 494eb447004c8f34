// orvel_obsplanner: the observing-night planner for the telescope at La Silla.
//
// Start-up order: the command line (an unknown option ends the program before any window
// opens), the main window, then the plot window (hidden; it reads the two restriction files
// from --dir, else from the first of the folder chosen before, the working folder, the user's
// data folder and the installed data folder that holds them), the session of --session, the targets file of --targets,
// then the message loop.
// The main window shows the plot window 200 ms after it is itself shown.

#include <QApplication>
#include <QDir>
#include <QSettings>

#include <cstdio>

#include "evening/startup.h"
#include "catalogue/catalogue_source.h"
#include "ui/file_dialogs.h"
#include "ui/controls.h"
#include "platform/data_folders.h"
#include "platform/planner_options.h"
#include "ui/target_panel.h"
#include "ui/w_orvel_pointing.h"
#include "ui/w_pointingsplot.h"

int main(int argc, char* argv[])
{
    // Read before the application object, which needs a display.
    QStringList arguments;
    for (int i = 0; i < argc; ++i) arguments << QString::fromLocal8Bit(argv[i]);
    const ui::PlannerCommandLine commandLine =
        ui::ReadPlannerCommandLine(arguments);
    if (!commandLine.Options) {
        std::fputs(commandLine.Text.c_str(), commandLine.ExitCode == 0 ? stdout : stderr);
        return commandLine.ExitCode;
    }

    QApplication application(argc, argv);
    const QString title = QStringLiteral("orvel_obsplanner");
    QApplication::setApplicationName(title);

    planning::SystemClock clock;
    planning::SystemTimeZone zone;
    ui::QtMessageBoxes messages;
    // What the planner remembers between runs, in the user's configuration folder.
    QSettings settings(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("orvel"),
                       title);

    Tw_orvel_pointing w_orvel_pointing(clock, zone, messages, settings);
    // A child window of the main window: closing the main window ends the program.
    planning::RestrictionPlaces places = ui::SystemRestrictionPlaces(
        QCoreApplication::applicationFilePath().toStdString());
    places.Dir = commandLine.Options->Dir;
    auto* w_pointingsplot =
        new Tw_pointingsplot(&w_orvel_pointing, messages, places, title.toStdString());
    w_orvel_pointing.w_pointingsplot = w_pointingsplot;
    w_orvel_pointing.SetNameCatalogue(std::make_shared<catalogue::CatalogueSource>(
        catalogue::CatalogueFolders(places)));

    if (!places.Installed.empty())
        w_orvel_pointing.TargetTablePanel->ExamplesFolder = places.Installed / "examples";
    ui::PrepareFileDialogs();
    w_orvel_pointing.show();
    if (commandLine.Options->SessionFile) {
        // Read on another thread; a targets file given as well replaces its list, so it waits.
        w_orvel_pointing.OpenSession(*commandLine.Options->SessionFile);
        if (commandLine.Options->TargetsFile) w_orvel_pointing.WaitForSession();
    }
    if (commandLine.Options->TargetsFile)
        w_orvel_pointing.TargetTablePanel->OpenTargetsFile(*commandLine.Options->TargetsFile);
    return QApplication::exec();
}
