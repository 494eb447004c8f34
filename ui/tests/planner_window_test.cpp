// The planner's two windows driven as the observer drives them, offscreen: spin-edit clicks,
// typing, the timers fired by hand, and the labels read back.
#include <QAbstractItemView>
#include <QApplication>
#include <QCalendarWidget>
#include <QCheckBox>
#include <QPushButton>
#include <QToolButton>
#include <QMouseEvent>
#include <QPalette>
#include <QTest>
#include <QTimer>
#include <QMessageBox>

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ui/limits_row.h"
#include "ui/tests/window_driver.h"
#include "evening/tonight.h"
#include "drawing/recording_canvas.h"

namespace {

using window_test::At;
using window_test::LocalTimeReading;
using window_test::Planner;
using window_test::TimeZoneReading;
using window_test::TimeZoneState;
using window_test::Utc;

TEST(PlannerStartUp, ChoosesTheEveningFromTheClockAndZone)
{
    struct Row {
        const char* name;
        LocalTimeReading local;
        TimeZoneReading zone;
        const char* evening;
    };
    const Row rows[] = {
        {"10:59 UT on the first of a month is the evening before", At(2011, 3, 1, 10, 59), Utc,
         "2011-2-28"},
        {"11:00 UT is that day's evening", At(2011, 3, 1, 11, 0), Utc, "2011-3-1"},
        {"early on New Year's day is the old year's last evening", At(2011, 1, 1, 5), Utc,
         "2010-12-31"},
        {"bias and daylight bias: local 20:00 is 23:00 UT", At(2011, 3, 1, 20),
         {240, -60, TimeZoneState::Daylight}, "2011-3-1"},
        {"local 07:00 with bias 240 is exactly 11:00 UT", At(2011, 3, 1, 7),
         {240, -60, TimeZoneState::Standard}, "2011-3-1"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Planner planner(row.local, row.zone);
        planner.Start();
        EXPECT_EQ(planner.Spins(), row.evening);
        EXPECT_TRUE(planner.messages.Messages.empty());
    }
}

TEST(PlannerStartUp, FillsTheLabelsAndPlacesThePlotWindow)
{
    Planner planner(At(2010, 5, 15, 22));
    // Showing the main window starts the one-shot start-up timer.
    planner.main->show();
    EXPECT_TRUE(planner.main->Timer1.Enabled());
    EXPECT_EQ(planner.main->Timer1.Interval(), 200);
    planner.Start();
    Tw_orvel_pointing& w = *planner.main;
    EXPECT_FALSE(w.Timer1.Enabled());

    EXPECT_EQ(w.windowTitle().toStdString(), "ORVEL Observations Planner");
    EXPECT_TRUE(w.windowState() & Qt::WindowMaximized);
    // Local midnight at 70.73755 degrees west is 0.19649 day after 0h UT of the next day.
    EXPECT_EQ(w.TonightJDlbl->Caption(), "JD 2455332.6965");
    EXPECT_EQ(w.TonightUTClabel->Caption(), "UT 2010- 5-16.1965");
    EXPECT_EQ(w.SidTimeLbl->Caption().rfind("Sidereal Time [h] = ", 0), 0u);
    EXPECT_EQ(w.NightintervalLbl->Caption().rfind("Nautical night UT [h]: ", 0), 0u);
    EXPECT_GT(w.NightStartJd, w.TonightJd - 0.5);
    EXPECT_LT(w.NightStartJd, w.TonightJd);
    EXPECT_GT(w.NightEndJd, w.TonightJd);
    EXPECT_EQ(w.ObsLongLbl->Caption(), "Longitude [deg] = W  70.73755");
    EXPECT_EQ(w.ObsLatLbl->Caption(), "Latitude [deg] =         -29.25768");

    // The start-up entry "12 0 0", "-0 0 0" is processed right after the night.
    EXPECT_EQ(w.TargetRAedit->Text(), "12  0  0");
    EXPECT_EQ(w.TargetDecedit->Text(), "-0  0  0");
    EXPECT_EQ(w.TargetRa, 180.0);
    EXPECT_EQ(w.TargetDec, 0.0);
    EXPECT_TRUE(w.TargetValid);
    EXPECT_TRUE(w.PltObjChkbox->isEnabled());
    EXPECT_FALSE(w.PltObjChkbox->isChecked());

    // The plot window stays on top over the lower left quarter of the main window.
    const QRect outer = w.frameGeometry();
    const QRect placed = planner.plot->frameGeometry();
    EXPECT_TRUE(planner.plot->isVisible());
    EXPECT_TRUE(planner.plot->windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_EQ(placed.left(), 0);
    EXPECT_EQ(placed.top(), outer.height() / 2);
    // Half the main window's width, or the plot window's minimum where that is more.
    if (outer.width() / 2 >= drawing::MinimumOuterWidth)
        EXPECT_EQ(placed.width(), outer.width() / 2);
    else
        EXPECT_EQ(planner.plot->width(), planner.plot->minimumWidth());
    // The same for the height, whose minimum keeps the readout under the paint box in view.
    const int designHeight = outer.height() - outer.height() / 2 - 7;
    if (designHeight - (placed.height() - planner.plot->height()) >= planner.plot->minimumHeight())
        EXPECT_EQ(placed.height(), designHeight);
    else
        EXPECT_EQ(planner.plot->height(), planner.plot->minimumHeight());
}

TEST(PlannerDates, SpinEditsRollOverAndNormalise)
{
    struct Row {
        const char* name;
        const char* start;  // evening as "Y-M-D"
        ui::SpinEdit* (*spin)(Tw_orvel_pointing&);
        int steps;          // +1 up button, -1 down button
        const char* after;
    };
    auto month = [](Tw_orvel_pointing& w) { return w.ObsMonthSpnEdit; };
    auto day = [](Tw_orvel_pointing& w) { return w.ObsDaySpnEdit; };
    auto year = [](Tw_orvel_pointing& w) { return w.ObsYearSpnEdit; };
    const Row rows[] = {
        {"month 12 up is January of the next year", "2010-12-15", +month, +1, "2011-1-15"},
        {"month 1 down is December of the year before", "2010-1-15", +month, -1, "2009-12-15"},
        {"day 32 of a 31-day month is the first of the next", "2010-5-31", +day, +1, "2010-6-1"},
        {"day 0 is the last of the month before", "2010-3-1", +day, -1, "2010-2-28"},
        {"31 April is the first of May", "2010-4-30", +day, +1, "2010-5-1"},
        {"30 February of a leap year", "2012-2-29", +day, +1, "2012-3-1"},
        {"29 February of a common year", "2013-2-28", +day, +1, "2013-3-1"},
        {"year up keeps month and day", "2010-5-15", +year, +1, "2011-5-15"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        int y = 0, m = 0, d = 0;
        ASSERT_EQ(std::sscanf(row.start, "%d-%d-%d", &y, &m, &d), 3);
        // Start the evening before 11h UT of the next day.
        Planner planner(At(y, m, d, 23));
        planner.Start();
        ASSERT_EQ(planner.Spins(), row.start);
        ui::SpinEdit* spin = row.spin(*planner.main);
        if (row.steps > 0)
            spin->stepUp();
        else
            spin->stepDown();
        EXPECT_EQ(planner.Spins(), row.after);
        // The night computed is the new evening's: its UT date is the day after.
        int ay = 0, am = 0, ad = 0;
        std::sscanf(row.after, "%d-%d-%d", &ay, &am, &ad);
        planning::RecordingMessageBoxes none;
        EXPECT_EQ(planner.main->TonightJd,
                  planning::ComputeTonightDates(ay, am, ad, 70.73755, none)->TonightJd);
        // A computation of the night schedules the target processing at once.
        EXPECT_TRUE(planner.main->Timer2.Enabled());
        EXPECT_EQ(planner.main->Timer2.Interval(), 1);
    }
}

TEST(PlannerDates, CalendarAndTonightButtonsGoThroughTheChangePath)
{
    // The clock's evening is day 0 of March: the last of February once computed.
    Planner planner(At(2011, 3, 1, 5));
    planner.Start();
    Tw_orvel_pointing& w = *planner.main;
    ASSERT_EQ(planner.Spins(), "2011-2-28");
    EXPECT_EQ(w.CalendarBtn->geometry().topLeft(), QPoint(284, 190));
    EXPECT_LT(w.CalendarBtn->geometry().right(), w.TonightBtn->x());
    EXPECT_LT(w.TonightBtn->geometry().right(), 544);

    const auto expectNightOf = [&](int year, int month, int day) {
        planning::RecordingMessageBoxes none;
        EXPECT_EQ(w.TonightJd,
                  planning::ComputeTonightDates(year, month, day, 70.73755, none)->TonightJd);
        // As after any computation of the night, the entry is processed right after it.
        EXPECT_TRUE(w.Timer2.Enabled());
        EXPECT_EQ(w.Timer2.Interval(), 1);
        planner.FireTimer2();
    };

    // The calendar opens on the evening shown; picking a day computes that evening once, with no
    // stop at a mixed date (28 February, then year 2012 and month 5, would be a day in March).
    QTest::mouseClick(w.CalendarBtn, Qt::LeftButton);
    ASSERT_TRUE(w.DatePicker->isVisible());
    QCalendarWidget* calendar = w.DatePicker->Calendar;
    EXPECT_EQ(calendar->selectedDate(), QDate(2011, 2, 28));
    EXPECT_EQ(calendar->minimumDate(), QDate(1801, 1, 1));
    EXPECT_EQ(calendar->maximumDate(), QDate(2099, 12, 31));
    calendar->setSelectedDate(QDate(2012, 5, 31));
    QTest::keyClick(calendar->findChild<QAbstractItemView*>(), Qt::Key_Return);
    EXPECT_FALSE(w.DatePicker->isVisible());
    EXPECT_EQ(planner.Spins(), "2012-5-31");
    expectNightOf(2012, 5, 31);

    QTest::mouseClick(w.CalendarBtn, Qt::LeftButton);
    calendar->setSelectedDate(QDate(1999, 2, 1));
    QTest::keyClick(calendar->findChild<QAbstractItemView*>(), Qt::Key_Return);
    EXPECT_EQ(planner.Spins(), "1999-2-1");
    expectNightOf(1999, 2, 1);

    // "Tonight" goes back to the clock's evening, as at start-up.
    QTest::mouseClick(w.TonightBtn, Qt::LeftButton);
    EXPECT_EQ(planner.Spins(), "2011-2-28");
    expectNightOf(2011, 2, 28);
    EXPECT_TRUE(planner.messages.Messages.empty());
}

TEST(PlannerDates, RefusedYearGoesBackToTheLastAcceptedEvening)
{
    Planner planner(At(1801, 1, 1, 23));
    planner.Start();
    Tw_orvel_pointing& w = *planner.main;
    ASSERT_EQ(planner.Spins(), "1801-1-1");
    const std::string jd = w.TonightJDlbl->Caption();
    const std::string night = w.NightintervalLbl->Caption();
    const double start = w.NightStartJd;

    w.ObsYearSpnEdit->stepDown();  // 1800 is outside the range of the calendar routines

    ASSERT_EQ(planner.messages.Messages.size(), 1u);
    EXPECT_EQ(planner.messages.Messages[0], "Computes JD only between 1801 and 2099.");
    EXPECT_EQ(planner.Spins(), "1801-1-1");
    EXPECT_EQ(w.TonightJDlbl->Caption(), jd);
    EXPECT_EQ(w.NightintervalLbl->Caption(), night);
    EXPECT_EQ(w.NightStartJd, start);
    EXPECT_TRUE(w.DateEventsEnabled);

    // The planner is not stuck: the next change is computed as usual.
    w.ObsDaySpnEdit->stepUp();
    EXPECT_EQ(planner.Spins(), "1801-1-2");
    EXPECT_EQ(planner.messages.Messages.size(), 1u);
    EXPECT_GT(w.NightStartJd, start);
}

TEST(PlannerDates, HeldYearSpinShowsOneRefusalBoxAtATime)
{
    Planner planner(At(1801, 1, 1, 23));
    planner.Start();
    Tw_orvel_pointing& w = *planner.main;
    // While the first box is open the spin, held down, steps four more times.
    int repeats = 4;
    planner.messages.WhileShown = [&] {
        while (repeats > 0) {
            --repeats;
            w.ObsYearSpnEdit->stepDown();
        }
    };
    w.ObsYearSpnEdit->stepDown();
    EXPECT_EQ(repeats, 0);
    EXPECT_EQ(planner.messages.Messages,
              std::vector<std::string>{"Computes JD only between 1801 and 2099."});
    EXPECT_EQ(planner.Spins(), "1801-1-1");

    // Once it is closed, the next refused step has its box again.
    planner.messages.WhileShown = nullptr;
    w.ObsYearSpnEdit->stepDown();
    EXPECT_EQ(planner.messages.Messages.size(), 2u);
}

TEST(PlannerDates, RefusedYearAtStartUpKeepsTheDesignCaptions)
{
    Planner planner(At(2100, 6, 1, 23));
    planner.main->show();
    planner.main->Timer1.Fire();
    ASSERT_EQ(planner.messages.Messages.size(), 1u);
    EXPECT_EQ(planner.main->TonightJDlbl->Caption(), "Tonight JD");
    EXPECT_EQ(planner.main->TonightUTClabel->Caption(), "Tonight UTC");
    EXPECT_EQ(planner.main->NightintervalLbl->Caption(), "Night interval");
}

TEST(PlannerTarget, TypedCoordinatesAreProcessedOnceAfterTheLastKeystroke)
{
    Planner planner(At(2010, 5, 15, 22));
    planner.Start();
    Tw_orvel_pointing& w = *planner.main;

    planner.Type(w.TargetRAedit, "123015");
    // Every keystroke restarted the one-second timer; nothing was processed yet.
    EXPECT_TRUE(w.Timer2.Enabled());
    EXPECT_EQ(w.Timer2.Interval(), 1000);
    EXPECT_EQ(w.TargetRAedit->Text(), "123015");

    planner.FireTimer2();
    EXPECT_EQ(w.Timer2.Interval(), 1000);
    EXPECT_EQ(w.TargetRAedit->Text(), "12 30 15");
    EXPECT_DOUBLE_EQ(w.TargetRa, 15 * (12 + 30 / 60.0 + 15 / 3600.0));
    // The rewrite raised change events that did not restart the timer.
    EXPECT_FALSE(w.Timer2.Enabled());
    EXPECT_TRUE(w.TargetRAedit->hasSelectedText());
    EXPECT_EQ(w.TargetRAedit->selectedText(), w.TargetRAedit->text());
}

TEST(PlannerTarget, AcceptanceShowsInTheLabelsAndTheCheckBox)
{
    struct Row {
        const char* ra;
        const char* dec;
        const char* raShown;   // the edit's text afterwards
        const char* decShown;
        bool raAccepted, decAccepted;
    };
    const Row rows[] = {
        {"12.5", "-29 15 30", "12 30  0", "-29 15 30", true, true},
        {"12 59 59.6", "-0 30 0", "13  0  0", "-0 30  0", true, true},
        {"23 59 59.6", "88 59 59", " 0  0  0", " 88 59 59", true, true},
        {"24 0 0", "5", "24 0 0", "  5  0  0", false, true},
        {"12 0 0", "89 0 0", "12  0  0", "89 0 0", true, false},
        {"12 x 0", "--5", "12 x 0", "--5", false, false},
    };
    Planner planner(At(2010, 5, 15, 22));
    planner.Start();
    Tw_orvel_pointing& w = *planner.main;
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.ra) + " / " + row.dec);
        planner.Type(w.TargetRAedit, row.ra);
        planner.Type(w.TargetDecedit, row.dec);
        planner.FireTimer2();
        EXPECT_EQ(w.TargetRAedit->Text(), row.raShown);
        EXPECT_EQ(w.TargetDecedit->Text(), row.decShown);
        EXPECT_EQ(w.RAlbl->FontColor() == Qt::black, row.raAccepted);
        EXPECT_EQ(w.RAlbl->FontColor() == Qt::red, !row.raAccepted);
        EXPECT_EQ(w.DecLbl->FontColor() == Qt::black, row.decAccepted);
        EXPECT_EQ(w.TargetValid, row.raAccepted && row.decAccepted);
        EXPECT_EQ(w.PltObjChkbox->isEnabled(), row.raAccepted && row.decAccepted);
    }
}

TEST(PlannerTarget, DateChangeProcessesAPendingEntryRightAfterTheNight)
{
    Planner planner(At(2010, 5, 15, 22));
    planner.Start();
    Tw_orvel_pointing& w = *planner.main;
    planner.Type(w.TargetRAedit, "6");
    ASSERT_EQ(w.Timer2.Interval(), 1000);
    w.ObsDaySpnEdit->stepUp();
    EXPECT_TRUE(w.Timer2.Enabled());
    EXPECT_EQ(w.Timer2.Interval(), 1);
    planner.FireTimer2();
    EXPECT_EQ(w.TargetRAedit->Text(), " 6  0  0");
}

TEST(PlannerTarget, CatalogueFormsAndRefusalReasons)
{
    struct Row {
        const char* ra;
        const char* dec;
        const char* raShown;  // the edit's text afterwards
        const char* decShown;
        const char* raReason;  // the edit's tooltip; empty when accepted
        const char* decReason;
        const char* reasonLine;  // the line below the edits
    };
    const Row rows[] = {
        {"05:35:17", "-05:23:28", " 5 35 17", " -5 23 28", "", "", ""},
        {"5h35m17s", "-5d23m28s", " 5 35 17", " -5 23 28", "", "", ""},
        {"5 35 17", "-5\u00b023\u203228\u2033", " 5 35 17", " -5 23 28", "", "", ""},
        {"5 35 17", "-5\u00b023'28\"", " 5 35 17", " -5 23 28", "", "", ""},
        {"24 0 0", "-5d23m28s", "24 0 0", " -5 23 28", "RA must be 0 to 23 59 59.9, e.g. 5 35 17",
         "", "RA must be 0 to 23 59 59.9, e.g. 5 35 17"},
        {"5 35 17", "89", " 5 35 17", "89", "", "Dec must be above \u221289 and below +89",
         "Dec must be above \u221289 and below +89"},
        {"x", "", "x", "", "RA: \"x\" is not a number", "Type the Dec as d m s, e.g. -5 23 28",
         "RA: \"x\" is not a number"},
    };
    Planner planner(At(2010, 5, 15, 22));
    planner.Start();
    Tw_orvel_pointing& w = *planner.main;
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.ra) + " / " + row.dec);
        planner.Type(w.TargetRAedit, row.ra);
        planner.Type(w.TargetDecedit, row.dec);
        planner.FireTimer2();
        EXPECT_EQ(w.TargetRAedit->Text(), row.raShown);
        EXPECT_EQ(w.TargetDecedit->Text(), row.decShown);
        EXPECT_EQ(w.TargetRAedit->toolTip().toStdString(), row.raReason);
        EXPECT_EQ(w.TargetDecedit->toolTip().toStdString(), row.decReason);
        EXPECT_EQ(w.EntryReasonLbl->Caption(), row.reasonLine);
        EXPECT_EQ(w.EntryReasonLbl->FontColor(), Qt::red);
        // Both reasons in the line's tooltip, one a line.
        const std::string both = std::string(row.raReason) +
                                 (*row.raReason && *row.decReason ? "\n" : "") + row.decReason;
        EXPECT_EQ(w.EntryReasonLbl->toolTip().toStdString(), both);
        EXPECT_EQ(w.TargetValid, !*row.raReason && !*row.decReason);
        // Right of "(J2000)", within the target column.
        EXPECT_GT(w.EntryReasonLbl->x(), w.Label6->geometry().right());
        EXPECT_LE(w.EntryReasonLbl->geometry().right(), 860);
    }
}

TEST(PlannerTarget, ReturnAppliesAtOnceAndPendingTimesAreGreyed)
{
    Planner planner(At(2010, 5, 15, 22));
    planner.Start();
    Tw_orvel_pointing& w = *planner.main;
    planner.Target("5 35 17", "-5 23 28", true);
    planner.Paint();
    ui::Label* const times[] = {w.ObjRevInHourlbl, w.ObjMainInHourlbl, w.ObjRevOutHourlbl,
                                w.ObjMainOutHourlbl};
    std::vector<std::string> captions;
    for (const ui::Label* label : times) {
        EXPECT_TRUE(label->isEnabled());
        captions.push_back(label->Caption());
    }

    // Typing leaves the previous target's times greyed, their texts as they were.
    planner.Type(w.TargetRAedit, "17 45 40");
    EXPECT_TRUE(w.TargetPending());
    EXPECT_TRUE(w.Timer2.Enabled());
    for (std::size_t i = 0; i < std::size(times); ++i) {
        EXPECT_FALSE(times[i]->isEnabled());
        EXPECT_EQ(times[i]->Caption(), captions[i]);
        EXPECT_NE(times[i]->palette().color(QPalette::Disabled, QPalette::WindowText),
                  QColor(Qt::black));
    }

    // Return processes at once, as the timer would have a second later.
    QTest::keyClick(w.TargetRAedit, Qt::Key_Return);
    EXPECT_EQ(w.TargetRAedit->Text(), "17 45 40");
    EXPECT_DOUBLE_EQ(w.TargetRa, 15 * (17 + 45 / 60.0 + 40 / 3600.0));
    EXPECT_FALSE(w.Timer2.Enabled());
    EXPECT_FALSE(w.TargetPending());
    for (const ui::Label* label : times) EXPECT_TRUE(label->isEnabled());

    // Return in the Dec edit too; a refused entry is processed and shown at once as well.
    planner.Type(w.TargetDecedit, "95");
    QTest::keyClick(w.TargetDecedit, Qt::Key_Enter);
    EXPECT_EQ(w.DecLbl->FontColor(), Qt::red);
    EXPECT_FALSE(w.TargetValid);
    EXPECT_FALSE(w.TargetPending());
    EXPECT_FALSE(w.Timer2.Enabled());
}

TEST(PlannerTrack, TickingPlotObjectFillsTheFourTimesAndFollowsTheDate)
{
    Planner planner(At(2010, 5, 15, 22));
    planner.Start();
    Tw_orvel_pointing& w = *planner.main;
    planner.Type(w.TargetRAedit, "5 35 17");
    planner.Type(w.TargetDecedit, "-5 23 28");
    planner.FireTimer2();
    ASSERT_TRUE(w.PltObjChkbox->isEnabled());

    planner.Paint();
    EXPECT_EQ(w.ObjMainInHourlbl->Caption(), "Main-In UT [h]:");
    EXPECT_EQ(w.ObjMainOutHourlbl->Caption(), "Main-Out UT [h]:");
    EXPECT_EQ(w.ObjRevInHourlbl->Caption(), "Reverse-In UT [h]:");
    EXPECT_EQ(w.ObjRevOutHourlbl->Caption(), "Reverse-Out UT [h]:");

    QTest::mouseClick(w.PltObjChkbox, Qt::LeftButton);
    ASSERT_TRUE(w.PltObjChkbox->isChecked());
    planner.Paint();
    // In mid-May Orion sets in the evening: at least one of the four times is found, and each
    // label either carries a time after its caption or stays bare.
    const std::string labels[] = {w.ObjRevInHourlbl->Caption(), w.ObjRevOutHourlbl->Caption(),
                                  w.ObjMainInHourlbl->Caption(), w.ObjMainOutHourlbl->Caption()};
    int withTime = 0;
    for (const std::string& label : labels)
        withTime += label.size() > 20 && label.find('.') != std::string::npos;
    EXPECT_GE(withTime, 1);

    // The next evening's times differ by about four minutes of sidereal drift.
    const std::string before = labels[0] + labels[1] + labels[2] + labels[3];
    w.ObsDaySpnEdit->stepUp();
    planner.FireTimer2();
    planner.Paint();
    const std::string after = w.ObjRevInHourlbl->Caption() + w.ObjRevOutHourlbl->Caption() +
                              w.ObjMainInHourlbl->Caption() + w.ObjMainOutHourlbl->Caption();
    EXPECT_NE(before, after);

    QTest::mouseClick(w.PltObjChkbox, Qt::LeftButton);
    planner.Paint();
    EXPECT_EQ(w.ObjRevInHourlbl->Caption(), "Reverse-In UT [h]:");
    EXPECT_EQ(w.ObjRevOutHourlbl->Caption(), "Reverse-Out UT [h]:");
    EXPECT_EQ(w.ObjMainInHourlbl->Caption(), "Main-In UT [h]:");
    EXPECT_EQ(w.ObjMainOutHourlbl->Caption(), "Main-Out UT [h]:");
}

// On the evening 2026-12-15 the Orion nebula and M31 leave the four labels equally bare; the
// group tells them apart: one is reachable all night, the other never.
TEST(PlannerReach, GroupTellsAllNightFromNeverAndHidesForAnInvalidTarget)
{
    Planner planner(At(2026, 12, 15, 22));
    planner.Start();
    Tw_orvel_pointing& w = *planner.main;
    auto lines = [&w] {
        return std::vector<std::string>{w.ReachMainLbl->Caption(), w.ReachReverseLbl->Caption(),
                                        w.ReachEitherLbl->Caption(),
                                        w.ReachHighestLbl->Caption()};
    };

    planner.Target("5 35 17", "-5 23 28", true);
    planner.Paint();
    EXPECT_EQ(w.ObjMainInHourlbl->Caption(), "Main-In UT [h]:");
    EXPECT_EQ(w.ObjMainOutHourlbl->Caption(), "Main-Out UT [h]:");
    ASSERT_FALSE(w.ReachGroup->isHidden());
    EXPECT_EQ(w.ReachGroup->title().toStdString(), "Reachable tonight");
    // Under the "Limits" controls, in the target column, as tall as its lines.
    EXPECT_EQ(w.ReachGroup->pos(), QPoint(544, 212));
    EXPECT_EQ(w.ReachGroup->width(), 316);
    EXPECT_GT(w.ReachGroup->y(), w.LimitsRow->geometry().bottom());
    EXPECT_GE(w.ReachGroup->contentsRect().bottom(),
              w.ReachHighestLbl->geometry().bottom());
    // Transit at 4.67 UT, 90 - |-29.26 + 5.39| degrees up (the place of date in 2026 lies
    // 1.4 minutes of right ascension east of the J2000 place: the transit is that much later).
    EXPECT_EQ(lines(), (std::vector<std::string>{
                           "Main: all night (7.99 h)", "Reverse: all night (7.99 h)",
                           "Either: 7.99 h", "Highest: 4.67 UT, h 66.1\u00b0, airmass 1.09"}));

    // Shown whenever the target is valid, with "Plot Object" ticked or not.
    planner.Target("0 42 44", "41 16 9", false);
    planner.Paint();
    EXPECT_EQ(w.ObjMainInHourlbl->Caption(), "Main-In UT [h]:");
    ASSERT_FALSE(w.ReachGroup->isHidden());
    // M31 culminated before the night began: highest at its start, low in the north.
    EXPECT_EQ(lines(), (std::vector<std::string>{
                           "Main: never", "Reverse: never", "Either: 0.00 h",
                           "Highest: 0.64 UT, h 18.4\u00b0, airmass 3.14"}));

    planner.Target("24 0 0", "41 16 9", false);
    planner.Paint();
    EXPECT_TRUE(w.ReachGroup->isHidden());
}

TEST(PlotWindow, MissingRestrictionFileIsReportedAndThePlannerRunsOn)
{
    const std::filesystem::path empty =
        std::filesystem::temp_directory_path() / "orvel_window_test_empty";
    std::filesystem::create_directories(empty);
    Planner planner(At(2010, 5, 15, 22), Utc, empty);
    ASSERT_EQ(planner.messages.Messages.size(), 1u);
    EXPECT_EQ(planner.messages.Messages[0],
              "orvel_pointingrestrictions_main.dat was found in none of these folders:\n  " +
                  empty.string() + " (--dir)\n\nChoose the folder that holds both files.");
    EXPECT_TRUE(planner.plot->MainRestrictions().empty());
    EXPECT_TRUE(planner.plot->ReverseRestrictions().empty());
    EXPECT_TRUE(planner.plot->RestrictionFolder.empty());
    planner.Start();
    EXPECT_EQ(planner.Spins(), "2010-5-15");
    planner.Paint();
}

TEST(PlotWindow, TheMainWindowsToggleHidesAndShowsIt)
{
    Planner planner(At(2010, 5, 15, 22));
    planner.Start();
    QPushButton* toggle = planner.main->PlotWindowBtn;
    ASSERT_TRUE(planner.plot->isVisible());
    EXPECT_TRUE(toggle->isChecked());
    QTest::mouseClick(toggle, Qt::LeftButton);
    EXPECT_FALSE(planner.plot->isVisible());
    EXPECT_FALSE(toggle->isChecked());
    QTest::mouseClick(toggle, Qt::LeftButton);
    EXPECT_TRUE(planner.plot->isVisible());
    // Closed from its own title bar, the toggle follows.
    planner.plot->close();
    EXPECT_FALSE(toggle->isChecked());
}

TEST(PlotWindow, AFolderChosenForTheRestrictionFilesIsRememberedAndUsedFromThenOn)
{
    const QTemporaryDir scratch;
    const std::filesystem::path work = scratch.filePath("work").toStdString();
    const std::filesystem::path elsewhere = scratch.filePath("elsewhere").toStdString();
    std::filesystem::create_directories(work);
    std::filesystem::create_directories(elsewhere);
    const std::filesystem::path data = ORVEL_DATA_DIR;
    QSettings settings(scratch.filePath("orvel.ini"), QSettings::IniFormat);
    window_test::FixedClock clock(At(2010, 5, 15, 22));
    window_test::FixedZone zone(Utc);
    planning::RestrictionPlaces places;
    places.Working = work;

    // First run: nothing found; a folder without the files, then the shipped folder, chosen.
    {
        planning::RecordingMessageBoxes messages;
        messages.FolderAnswers = {elsewhere.string(), data.string()};
        Tw_orvel_pointing main(clock, zone, messages, settings);
        main.w_pointingsplot = new Tw_pointingsplot(&main, messages, places, "orvel_obsplanner");
        ASSERT_EQ(messages.Messages.size(), 2u);  // the second box lists the chosen folder first
        EXPECT_NE(messages.Messages[1].find(elsewhere.string() +
                                            " (the folder chosen in the planner)\n  " +
                                            work.string() + " (the working folder)"),
                  std::string::npos)
            << messages.Messages[1];
        EXPECT_EQ(main.w_pointingsplot->RestrictionFolder, data.lexically_normal());
        EXPECT_FALSE(main.w_pointingsplot->MainRestrictions().empty());
    }
    // Next run: the remembered folder, without a box.
    {
        planning::RecordingMessageBoxes messages;
        Tw_orvel_pointing main(clock, zone, messages, settings);
        main.w_pointingsplot = new Tw_pointingsplot(&main, messages, places, "orvel_obsplanner");
        EXPECT_TRUE(messages.Messages.empty());
        EXPECT_EQ(main.w_pointingsplot->RestrictionFolder, data.lexically_normal());
        EXPECT_FALSE(main.w_pointingsplot->ReverseRestrictions().empty());
    }
}

TEST(MessageBoxes, ComeOutAboveThePlotWindowThatStaysOnTop)
{
    // The planner's own boxes: each is looked at once it is up, then closed.
    Planner planner(At(2010, 5, 15, 22));
    planner.Start();
    ASSERT_TRUE(planner.plot->isVisible());
    ASSERT_TRUE(planner.plot->windowFlags() & Qt::WindowStaysOnTopHint);
    ui::QtMessageBoxes boxes;
    struct Seen {
        QWidget* parent = nullptr;
        bool onTop = false;
        QString caption, text;
        QMessageBox::Icon icon = QMessageBox::NoIcon;
    };
    const auto showAndClose = [](const std::function<void()>& show) {
        Seen seen;
        QTimer::singleShot(0, [&seen] {
            QMessageBox* box = nullptr;
            for (QWidget* w : QApplication::topLevelWidgets())
                if (auto* b = qobject_cast<QMessageBox*>(w); b != nullptr && b->isVisible())
                    box = b;
            ASSERT_NE(box, nullptr);
            seen = {box->parentWidget(), bool(box->windowFlags() & Qt::WindowStaysOnTopHint),
                    box->windowTitle(), box->text(), box->icon()};
            box->accept();
        });
        show();
        return seen;
    };

    const Seen error =
        showAndClose([&] { boxes.ShowError("orvel_obsplanner", "File not found."); });
    EXPECT_EQ(error.parent, planner.plot);
    EXPECT_TRUE(error.onTop);
    EXPECT_EQ(error.caption, "orvel_obsplanner");
    EXPECT_EQ(error.text, "File not found.");
    EXPECT_EQ(error.icon, QMessageBox::Critical);

    // Without the plot window on the screen, a box belongs to the active window.
    planner.plot->hide();
    const Seen message = showAndClose([&] { boxes.ShowMessage("Computes JD only between"); });
    EXPECT_NE(message.parent, planner.plot);
    EXPECT_TRUE(message.onTop);
    EXPECT_EQ(message.icon, QMessageBox::Information);
}

TEST(PlotWindow, LaysOutFromItsWidthAndReadsTheCursor)
{
    Planner planner(At(2010, 5, 15, 22));
    planner.Start();
    Tw_pointingsplot& p = *planner.plot;
    p.resize(912 - 2 * Tw_pointingsplot::BorderWidth, 500);
    EXPECT_EQ(p.pointingscanvas->width(), 900);
    EXPECT_EQ(p.pointingscanvas->height(), 432);
    EXPECT_EQ(p.Layout.HaToX(0), 450);
    EXPECT_EQ(p.Layout.DecToY(0), 202);
    EXPECT_EQ(p.AltitudeCircles.size(), 5u);

    // A window squeezed below its minimum keeps a plot rectangle (its 16-bit width never wraps)
    // wide enough for its labels.
    // At its least, the outer width is the minimum both as the window system reports it (with
    // its own frame) and as the classic borders count it, the larger of the two frames deciding.
    p.resize(10, 10);
    EXPECT_GE(p.frameGeometry().width(), drawing::MinimumOuterWidth);
    EXPECT_GE(p.OuterWidth(), drawing::MinimumOuterWidth);
    EXPECT_EQ(std::min(p.frameGeometry().width(), p.OuterWidth()), drawing::MinimumOuterWidth);
    EXPECT_EQ(p.Layout.PlotWidth, p.OuterWidth() - 112);
    EXPECT_GT(p.Layout.PlotHeight, 0);
    p.resize(912 - 2 * Tw_pointingsplot::BorderWidth, 500);

    auto moveTo = [&](int x, int y) {
        QMouseEvent move(QEvent::MouseMove, QPointF(x, y),
                         p.pointingscanvas->mapToGlobal(QPointF(x, y)), Qt::NoButton, Qt::NoButton,
                         Qt::NoModifier);
        QApplication::sendEvent(p.pointingscanvas, &move);
    };
    moveTo(450, 202);
    EXPECT_EQ(p.CursorX, 450);
    EXPECT_EQ(p.cursor().shape(), Qt::CrossCursor);
    EXPECT_EQ(p.kursorDecLbl->Caption(), "Dec [deg] =    0.0");
    moveTo(10, 10);
    EXPECT_EQ(p.CursorX, -999);
    EXPECT_EQ(p.kursorHAlbl->Caption(), "HA [deg] =");
    EXPECT_EQ(p.cursor().shape(), Qt::ArrowCursor);
}

// Beside the design's four labels: the hour angle in hours and the regions holding the point,
// both back to their bare captions, with the design's, when the mouse leaves the paint box.
TEST(PlotWindow, ReadoutAddsHoursAndRegionsAndClearsWhenTheMouseLeaves)
{
    Planner planner(At(2010, 5, 15, 22));
    planner.Start();
    Tw_pointingsplot& p = *planner.plot;
    p.resize(912 - 2 * Tw_pointingsplot::BorderWidth, 500);
    auto moveTo = [&](int x, int y) {
        QMouseEvent move(QEvent::MouseMove, QPointF(x, y),
                         p.pointingscanvas->mapToGlobal(QPointF(x, y)), Qt::NoButton, Qt::NoButton,
                         Qt::NoModifier);
        QApplication::sendEvent(p.pointingscanvas, &move);
    };
    struct Case {
        int x, y;
        const char* hours;
        const char* region;
    };
    // Column x reads hour angle (x - 50.5) / 2 - 200, row y declination (382 - y) / 2 - 90. The
    // shipped regions both hold the meridian at the equator and neither reaches +80.
    const Case cases[] = {
        {450, 202, "HA [h] = -0h 01m", "Region: both"},
        {481, 42, "HA [h] = 1h 01m", "Region: neither"},
        {50, 300, "HA [h] = -13h 21m", "Region: neither"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "(" << c.x << ", " << c.y << ")");
        moveTo(c.x, c.y);
        EXPECT_EQ(p.CursorHoursLbl->Caption(), c.hours);
        EXPECT_EQ(p.CursorRegionLbl->Caption(), c.region);
    }
    moveTo(450, 202);
    EXPECT_EQ(p.kursorDecLbl->Caption(), "Dec [deg] =    0.0");  // the design's text as it was

    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(p.pointingscanvas, &leave);
    EXPECT_EQ(p.CursorX, -999);
    EXPECT_EQ(p.cursor().shape(), Qt::ArrowCursor);
    EXPECT_EQ(p.kursorHAlbl->Caption(), "HA [deg] =");
    EXPECT_EQ(p.kursorDecLbl->Caption(), "Dec [deg] =");
    EXPECT_EQ(p.kursorAlbl->Caption(), "A [deg] = ");
    EXPECT_EQ(p.kursorhLbl->Caption(), "h [deg] = ");
    EXPECT_EQ(p.CursorHoursLbl->Caption(), "HA [h] =");
    EXPECT_EQ(p.CursorRegionLbl->Caption(), "Region:");
}

// The legend names the outlines' colours under the paint box, right-aligned, clear of the
// readout's labels at their longest and inside the window, at the minimum width and wider.
TEST(PlotWindow, LegendNamesTheOutlineColoursBesideTheReadout)
{
    Planner planner(At(2010, 5, 15, 22));
    planner.Start();
    Tw_pointingsplot& p = *planner.plot;
    auto colourOf = [](QWidget* swatch) { return swatch->palette().color(QPalette::Window); };
    EXPECT_EQ(p.MainLegendLbl->Caption(), "main region");
    EXPECT_EQ(colourOf(p.MainLegendSwatch), QColor(128, 0, 128));
    EXPECT_EQ(p.ReverseLegendLbl->Caption(), "reverse region");
    EXPECT_EQ(colourOf(p.ReverseLegendSwatch), QColor(0, 128, 128));

    p.kursorHAlbl->SetCaption("HA [deg] =  -200.0");
    p.kursorDecLbl->SetCaption("Dec [deg] =  -90.0");
    p.kursorAlbl->SetCaption("A [deg] =  269.9");
    p.kursorhLbl->SetCaption("h [deg] =  -90.0");
    p.CursorHoursLbl->SetCaption("HA [h] = -13h 21m");
    p.CursorRegionLbl->SetCaption("Region: not reverse (main undetermined)");
    const std::vector<QWidget*> parts = {
        p.kursorHAlbl,         p.kursorDecLbl,    p.kursorAlbl,       p.kursorhLbl,
        p.CursorHoursLbl,      p.CursorRegionLbl, p.MainLegendSwatch, p.MainLegendLbl,
        p.ReverseLegendSwatch, p.ReverseLegendLbl};
    for (const int outer : {drawing::MinimumOuterWidth, 1600}) {
        SCOPED_TRACE(testing::Message() << "outer width " << outer);
        p.resize(outer - 2 * Tw_pointingsplot::BorderWidth, 10);  // as short as it goes
        const QRect box = p.pointingscanvas->geometry();
        for (std::size_t i = 0; i < parts.size(); ++i) {
            const QRect r = parts[i]->geometry();
            EXPECT_GT(r.top(), box.bottom()) << i;
            EXPECT_LE(r.right(), box.right()) << i;
            for (std::size_t j = i + 1; j < parts.size(); ++j)
                EXPECT_FALSE(r.intersects(parts[j]->geometry())) << i << " and " << j;
        }
        EXPECT_EQ(p.ReverseLegendLbl->geometry().right(), box.right() - 2);
        EXPECT_LE(p.ReverseLegendLbl->geometry().bottom(), p.height());  // the rows stay in view
        EXPECT_EQ(p.MainLegendLbl->x(), p.ReverseLegendLbl->x());
        EXPECT_LT(p.MainLegendSwatch->geometry().right(), p.MainLegendLbl->x());
    }
}

// The window paints the track's whole UT hours and arrowhead after the design's steps.
TEST(PlotWindow, TrackCarriesItsHoursInTheWindow)
{
    Planner planner(At(2010, 5, 15, 22));
    planner.Start();
    planner.Target("5 35 17", "-5 23 28", true);
    drawing::RecordingCanvas canvas;
    planner.plot->pointingscanvasPaint(canvas);
    std::vector<std::string> hours;
    for (const drawing::CanvasOp& text : canvas.Texts())
        if (text.FontRgb == drawing::clBlue) hours.push_back(text.Text);
    // The night of 2010-5-15 runs from 22.88 to 10.43 UT; the track runs out at the right edge,
    // and 06:00 to 08:00 show at both ends, where the axis shows the same hour angles twice.
    EXPECT_EQ(hours, (std::vector<std::string>{"23", "0", "1", "2", "3", "4", "5", "6", "6", "7",
                                               "7", "8", "8", "9", "10"}));
}

TEST(PlotWindow, PaintsTheSamePictureOnAnyCanvas)
{
    Planner planner(At(2010, 5, 15, 22));
    planner.Start();
    drawing::RecordingCanvas canvas;
    planner.plot->pointingscanvasPaint(canvas);
    EXPECT_FALSE(canvas.Ops.empty());
}

}  // namespace
