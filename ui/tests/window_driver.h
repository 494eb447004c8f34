// Drives the planner's two windows as the program creates them, offscreen, with a fixed clock
// and zone: the window tests and the command-line tool's tests (which compare against the
// windows) share it.
#pragma once

#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "evening/tests/fixed_clock.h"
#include "catalogue/catalogue_source.h"
#include "ui/w_orvel_pointing.h"
#include "ui/w_pointingsplot.h"

namespace window_test {

// Records the boxes; WhileShown runs inside each box, as the events that arrive while a modal
// box is open (a held spin button's steps) run inside its event loop.
struct RecordingBoxes : planning::RecordingMessageBoxes {
    std::function<void()> WhileShown;
    void ShowMessage(const std::string& text) override
    {
        RecordingMessageBoxes::ShowMessage(text);
        if (WhileShown) WhileShown();
    }
};

// Both windows as the program creates them.
struct Planner {
    explicit Planner(LocalTimeReading now, TimeZoneReading zone = Utc,
                     std::filesystem::path directory = ORVEL_DATA_DIR)
        : clock(now), timeZone(zone),
          settings(settingsDir.filePath(QStringLiteral("orvel.ini")), QSettings::IniFormat)
    {
        main = std::make_unique<Tw_orvel_pointing>(clock, timeZone, messages, settings);
        planning::RestrictionPlaces places;
        places.Dir = directory;
        plot = new Tw_pointingsplot(main.get(), messages, places, "orvel_obsplanner");
        main->w_pointingsplot = plot;
        main->SetNameCatalogue(catalogue::CatalogueSource::FromFile(
            std::filesystem::path(ORVEL_DATA_DIR) / catalogue::CatalogueFileName));
    }

    // Shows the main window, lets the start-up timer expire and processes the target entry
    // that every computation of the night schedules.
    void Start()
    {
        main->show();
        main->Timer1.Fire();
        FireTimer2();
    }

    // A session saved or opened as the window does it (on another thread), waited for: true
    // when it was written or shown.
    bool SaveSession(const std::string& file)
    {
        return main->SaveSession(file) && main->WaitForSession();
    }
    bool OpenSession(const std::string& file)
    {
        return main->OpenSession(file) && main->WaitForSession();
    }

    // Delivers the target timer's expiry when it is running.
    void FireTimer2()
    {
        if (main->Timer2.Enabled())
            main->Timer2.Fire();
    }

    // Replaces the edit's text by typing (UTF-8; a character beyond ASCII, such as a degree
    // sign, arrives as a key event with that text, as from a keyboard layout that has it).
    void Type(ui::Edit* edit, const std::string& text)
    {
        edit->selectAll();
        edit->del();
        for (const QChar c : QString::fromStdString(text)) {
            if (c.unicode() < 128)
                QTest::keyClick(edit, c.toLatin1());
            else
                QTest::sendKeyEvent(QTest::Click, edit, Qt::Key_unknown, QString(c),
                                    Qt::NoModifier);
        }
    }

    // Types the target, processes it and ticks "Plot Object" when asked and possible.
    void Target(const std::string& ra, const std::string& dec, bool plotted)
    {
        Type(main->TargetRAedit, ra);
        Type(main->TargetDecedit, dec);
        FireTimer2();
        if (plotted != main->PltObjChkbox->isChecked() && main->PltObjChkbox->isEnabled())
            QTest::mouseClick(main->PltObjChkbox, Qt::LeftButton);
    }

    // Paints the plot as the screen would, which writes the four accessibility labels.
    void Paint() { plot->pointingscanvas->grab(); }

    std::string Spins() const
    {
        return std::to_string(main->ObsYearSpnEdit->Value()) + "-" +
               std::to_string(main->ObsMonthSpnEdit->Value()) + "-" +
               std::to_string(main->ObsDaySpnEdit->Value());
    }

    FixedClock clock;
    FixedZone timeZone;
    RecordingBoxes messages;
    // A settings file of its own, empty at first, removed with the planner.
    QTemporaryDir settingsDir;
    QSettings settings;
    std::unique_ptr<Tw_orvel_pointing> main;
    Tw_pointingsplot* plot;
};

}  // namespace window_test
