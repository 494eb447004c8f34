// The observing limits in the main window, driven offscreen: the "Limits" controls, remembered
// in the settings; the group's Usable lines; the list's usable columns and their sorting; the
// night chart's unusable stretches and limit lines.
#include <QTest>

#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "mount/observability.h"
#include "targets/target_table.h"
#include "ui/limits_row.h"
#include "ui/night_chart_widget.h"
#include "ui/target_panel.h"
#include "ui/tests/window_driver.h"

namespace {

using window_test::At;
using window_test::Planner;

// Eta Carinae on the evening of 2010-05-15: both positions reach it for hours while it sinks
// from about 60 degrees to the horizon.
struct LimitsPlanner : Planner {
    LimitsPlanner() : Planner(At(2010, 5, 15, 22))
    {
        Start();
        main->setWindowState(Qt::WindowNoState);
        main->resize(1920, 1040);
        Target("10 45 3.6", "-59 41 4", true);
        Paint();
    }

    std::vector<std::string> ReachLines() const
    {
        return {main->ReachMainLbl->Caption(), main->ReachReverseLbl->Caption(),
                main->ReachEitherLbl->Caption(), main->ReachHighestLbl->Caption()};
    }
    const planning::NightChartData& Chart() const { return main->NightChart->Data(); }
};

TEST(LimitsWindow, ControlsCutTheGroupAndTheChartAndAreRemembered)
{
    LimitsPlanner planner;
    Tw_orvel_pointing& w = *planner.main;
    ui::LimitsRow& row = *w.LimitsRow;

    // No limit: nothing usable is said or drawn beyond what is reachable.
    EXPECT_EQ(row.MinAltitudeSpin->text(), "h off");
    EXPECT_EQ(row.MaxAirmassSpin->text(), "X off");
    EXPECT_EQ(row.MoonDistanceSpin->text(), "Moon off");
    EXPECT_EQ(row.NightCombo->currentText(), "nautical night");
    const std::vector<std::string> reachable = planner.ReachLines();
    EXPECT_TRUE(w.ReachUsableMainLbl->isHidden());
    EXPECT_TRUE(w.ReachUsableReverseLbl->isHidden());
    ASSERT_TRUE(planner.Chart().Target);
    EXPECT_FALSE(planner.Chart().Target->Usable);
    EXPECT_TRUE(planner.Chart().LimitAltitudes.empty());
    const QRect bare = w.ReachGroup->geometry();

    // A minimum altitude of 40 degrees, typed as an observer would.
    row.MinAltitudeSpin->selectAll();
    QTest::keyClicks(row.MinAltitudeSpin, "40");
    QTest::keyClick(row.MinAltitudeSpin, Qt::Key_Return);
    planner.Paint();
    EXPECT_EQ(planner.ReachLines(), reachable);
    ASSERT_FALSE(w.ReachUsableMainLbl->isHidden());
    EXPECT_EQ(w.ReachUsableMainLbl->Caption().rfind("Usable: ", 0), 0u);
    EXPECT_FALSE(w.ReachUsableReverseLbl->isHidden());
    EXPECT_GT(w.ReachGroup->height(), bare.height());  // the group grows to hold the lines
    EXPECT_GE(w.ReachGroup->contentsRect().bottom(), w.ReachUsableReverseLbl->geometry().bottom());
    EXPECT_EQ(planner.Chart().LimitAltitudes, std::vector<double>{40});
    // The reached curve turns dashed where it sinks through 40 degrees.
    const std::vector<planning::CurvePiece>& pieces = planner.Chart().Target->Pieces;
    bool cut = false;
    for (std::size_t i = 1; i < pieces.size(); ++i) {
        if (pieces[i].Region == planning::Reach::Neither || pieces[i - 1].Usable == pieces[i].Usable)
            continue;
        cut = true;
        EXPECT_NEAR(pieces[i].Points.front().Altitude, 40, 0.05);
    }
    EXPECT_TRUE(cut);

    // The airmass limit's altitude joins it; the night choice and the Moon are kept too.
    row.MaxAirmassSpin->setValue(2.0);
    row.MoonDistanceSpin->setValue(30);
    row.NightCombo->setCurrentIndex(row.NightCombo->findText("astronomical night"));
    ASSERT_EQ(planner.Chart().LimitAltitudes.size(), 2u);
    EXPECT_NEAR(planner.Chart().LimitAltitudes[1], planning::AltitudeOfAirmass(2.0), 1e-9);
    planner.settings.sync();
    EXPECT_EQ(planner.settings.value("limits/minAltitude").toDouble(), 40);
    EXPECT_EQ(planner.settings.value("limits/night").toString(), "astronomical");

    // The next run of the planner starts with them.
    Tw_orvel_pointing next(planner.clock, planner.timeZone, planner.messages, planner.settings);
    const planning::ObservingLimits again = next.LimitsRow->Limits();
    EXPECT_EQ(again.MinAltitude, 40);
    EXPECT_EQ(again.MaxAirmass, 2.0);
    EXPECT_EQ(again.MinMoonDistance, 30);
    EXPECT_EQ(again.Night, planning::NightChoice::Astronomical);

    // All off again: the window is as it was, and the settings forget the limits.
    row.SetLimits({});
    row.MinAltitudeSpin->stepDown();  // a user's change, from off at the bottom: stays off
    row.MaxAirmassSpin->setValue(row.MaxAirmassSpin->minimum());
    w.LimitsRowChange();
    planner.Paint();
    EXPECT_EQ(planner.ReachLines(), reachable);
    EXPECT_TRUE(w.ReachUsableMainLbl->isHidden());
    EXPECT_EQ(w.ReachGroup->geometry(), bare);
    EXPECT_TRUE(planner.Chart().LimitAltitudes.empty());
    EXPECT_FALSE(planner.Chart().Target->Usable);
    EXPECT_FALSE(planner.settings.contains("limits/minAltitude"));
}

TEST(LimitsWindow, SettingsThatTheControlsCannotShowAreOff)
{
    struct Row {
        const char* key;
        QVariant value;
    };
    const Row rows[] = {{"limits/minAltitude", "abc"}, {"limits/minAltitude", -5},
                        {"limits/minAltitude", 95},    {"limits/maxAirmass", 0.5},
                        {"limits/maxAirmass", "nan"},  {"limits/moonDistance", 500},
                        {"limits/night", "polar"}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.key + std::string(" = ") + r.value.toString().toStdString());
        Planner planner(At(2010, 5, 15, 22));
        planner.settings.setValue(r.key, r.value);
        const planning::ObservingLimits limits = ui::ReadLimitsSettings(planner.settings);
        EXPECT_FALSE(limits.MinAltitude || limits.MaxAirmass || limits.MinMoonDistance);
        EXPECT_EQ(limits.Night, planning::NightChoice::Nautical);
    }
}

TEST(LimitsWindow, ListShowsUsableTimeAndSortsByIt)
{
    LimitsPlanner planner;
    ui::TargetPanel& panel = *planner.main->TargetTablePanel;
    const std::filesystem::path file = std::filesystem::temp_directory_path() /
                                       ("orvel_limits_test_" + std::to_string(::getpid()) + ".csv");
    std::ofstream(file) << "name,ra,dec\n"
                           "Orion nebula,5 35 17,-5 23 28\n"
                           "Eta Carinae,10 45 3.6,-59 41 4\n"
                           "Sgr A*,174540,-29 0 28\n"
                           "M 4,16 23 35,-26 31 32\n"
                           "typo,24 0 0,-30\n"
                           "Alpha Cen,14 39 36,-60 50 2\n";
    ASSERT_TRUE(panel.LoadFile(file.string()));
    std::filesystem::remove(file);

    const int either = planning::TargetColumnIndex("either_hours");
    const int hours = planning::TargetColumnIndex("usable_hours");
    const int intervals = planning::TargetColumnIndex("usable_intervals");
    ASSERT_GE(hours, 0);
    ASSERT_GE(intervals, 0);
    auto header = [&](int c) {
        return panel.Model->headerData(c, Qt::Horizontal).toString().toStdString();
    };
    EXPECT_EQ(header(hours), "Usable [h]");
    EXPECT_EQ(header(intervals), "Usable UT [h]");
    auto column = [&](int c) {
        std::vector<std::string> texts;
        for (int r = 0; r < panel.Proxy->rowCount(); ++r)
            texts.push_back(panel.Proxy->index(r, c).data().toString().toStdString());
        return texts;
    };

    // Without limits the usable time is the reachable time.
    EXPECT_EQ(column(hours), column(either));
    EXPECT_EQ(column(intervals)[1].empty(), column(either)[1] == "0.00");

    // With them it is cut, row by row, and the list sorts by it.
    planner.main->LimitsRow->MinAltitudeSpin->setValue(50);
    const std::vector<std::string> all = column(either), usable = column(hours);
    ASSERT_EQ(usable.size(), 6u);
    bool shorter = false;
    for (std::size_t r = 0; r < usable.size(); ++r) {
        SCOPED_TRACE(r);
        if (all[r].empty()) {
            EXPECT_EQ(usable[r], "");  // the refused line
            continue;
        }
        EXPECT_LE(std::stod(usable[r]), std::stod(all[r]));
        shorter = shorter || std::stod(usable[r]) < std::stod(all[r]);
    }
    EXPECT_TRUE(shorter);
    panel.TableView->sortByColumn(hours, Qt::DescendingOrder);
    const std::vector<std::string> sorted = column(hours);
    for (std::size_t r = 1; r < sorted.size(); ++r)
        if (!sorted[r].empty()) EXPECT_GE(std::stod(sorted[r - 1]), std::stod(sorted[r])) << r;
}

}  // namespace
