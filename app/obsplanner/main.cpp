// orvel_obsplanner: the observing-night planner for the telescope at La Silla.
//
// Start-up order: the main window first, then the plot window (hidden; it reads the two
// restriction files from the working directory), then the message loop. The main window
// shows the plot window 200 ms after it is itself shown.

#include <QApplication>
#include <QDir>

#include "ui/controls.h"
#include "planning/startup.h"
#include "ui/w_orvel_pointing.h"
#include "ui/w_pointingsplot.h"

int main(int argc, char* argv[])
{
    QApplication application(argc, argv);
    const QString title = QStringLiteral("orvel_obsplanner");
    QApplication::setApplicationName(title);

    planning::SystemClock clock;
    planning::SystemTimeZone zone;
    ui::QtMessageBoxes messages;

    Tw_orvel_pointing w_orvel_pointing(clock, zone, messages);
    // A child window of the main window: closing the main window ends the program.
    auto* w_pointingsplot = new Tw_pointingsplot(&w_orvel_pointing, messages,
                                                 QDir::currentPath().toStdString(),
                                                 title.toStdString());
    w_orvel_pointing.w_pointingsplot = w_pointingsplot;

    w_orvel_pointing.show();
    return QApplication::exec();
}
