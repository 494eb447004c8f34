// The season chart in the main window, driven offscreen: the tab pair in the lower right
// quarter, the chart computed when its tab shows and following the target and the limits, the
// readout under the mouse, and a click that sets the evening through the day spin edit.
#include <QMouseEvent>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

#include <fstream>

#include <gtest/gtest.h>

#include "ui/limits_row.h"
#include "ui/night_chart_widget.h"
#include "ui/season_chart_widget.h"
#include "ui/events_tab.h"
#include "ui/target_panel.h"
#include "ui/tests/window_driver.h"
#include "ui/w_pointingsplot.h"

namespace {

using window_test::At;
using window_test::Planner;

TEST(SeasonWindow, TabFollowsTargetAndLimitsAndAClickSetsTheEvening)
{
    Planner planner(At(2010, 5, 16, 2));
    planner.Start();
    Tw_orvel_pointing& main = *planner.main;
    ui::SeasonChartWidget& season = *main.SeasonChart;

    // The tabs fill the lower right quarter; the night first and shown.
    ASSERT_EQ(main.ChartTabs->count(), 3);
    EXPECT_EQ(main.ChartTabs->tabText(0), "Night");
    EXPECT_EQ(main.ChartTabs->tabText(1), "Season");
    EXPECT_EQ(main.ChartTabs->tabText(2), "Events");
    EXPECT_EQ(main.ChartTabs->currentWidget(), main.NightChart);
    main.resize(1400, 900);
    EXPECT_EQ(main.ChartTabs->geometry(), QRect(700, 450, 1400 - 8 - 700, 900 - 8 - 450));

    // Nothing is computed while the tab is hidden.
    planner.Target("17 45 40", "-29 0 28", false);
    EXPECT_TRUE(season.Evenings().empty());

    // Shown: the semester holding 2010-05-15, with the target's nights; the evening marked.
    main.ChartTabs->setCurrentWidget(&season);
    ASSERT_EQ(season.Evenings().size(), 183u);
    EXPECT_EQ(season.Evenings().front().Evening.Month, 4);
    EXPECT_EQ(season.Nights().size(), 183u);
    ASSERT_TRUE(season.Picture().Selected.has_value());
    EXPECT_EQ(*season.Picture().Selected, 44u);  // 1 April + 44 days
    EXPECT_FALSE(season.Picture().Limited);

    // A limit, then a refused target: the chart follows while shown.
    QSpinBox* altitude = main.LimitsRow->MinAltitudeSpin;
    altitude->selectAll();
    QTest::keyClicks(altitude, "60");
    QTest::keyClick(altitude, Qt::Key_Return);
    EXPECT_TRUE(season.Picture().Limited);
    ASSERT_TRUE(season.Nights()[44].Usable.has_value());
    EXPECT_LT(season.Nights()[44].Usable->EitherHours, season.Nights()[44].Reach->EitherHours);
    planner.Target("25 0 0", "-29 0 28", false);
    EXPECT_TRUE(season.Nights().empty());
    planner.Target("17 45 40", "-29 0 28", false);
    EXPECT_EQ(season.Nights().size(), 183u);

    // The readout under the mouse, and a click on 2010-07-04 (1 April + 94 days) sets the
    // evening as the day spin edit's change handler does.
    const drawing::SeasonChartLayout& layout = season.Layout();
    const int x = layout.EveningToX(94);
    const int y = (layout.Plot.Top + layout.Plot.Bottom) / 2;
    season.ChartMouseMove(x, y);
    EXPECT_EQ(season.Readout->Caption().rfind("2010-07-04  night ", 0), 0u)
        << season.Readout->Caption();
    QTest::mouseClick(season.ChartBox, Qt::LeftButton, {}, QPoint(x, y));
    EXPECT_EQ(main.ObsYearSpnEdit->Value(), 2010);
    EXPECT_EQ(main.ObsMonthSpnEdit->Value(), 7);
    EXPECT_EQ(main.ObsDaySpnEdit->Value(), 4);
    EXPECT_EQ(main.NightChart->Data().Sky.TonightJd, main.TonightJd);
    ASSERT_TRUE(season.Picture().Selected.has_value());
    EXPECT_EQ(*season.Picture().Selected, 94u);
}

// The events tab: found for the list's periodic rows when shown, over the evening's semester,
// following a new list; a click on an event's row sets its evening.
TEST(SeasonWindow, EventsTabListsTheListsEventsAndAClickSetsTheEvening)
{
    Planner planner(At(2026, 8, 2, 2));
    planner.Start();
    Tw_orvel_pointing& main = *planner.main;
    ui::EventsTab& tab = *main.EventsTab;
    QTemporaryDir dir;
    const std::string list = dir.filePath(QStringLiteral("periodic.csv")).toStdString();
    std::ofstream(list) << "name,ra,dec,epoch,period,event_minutes\n"
                           "plain,5 35 17,-5 23 28,,,\n"
                           "EB-B,19 30 0,-50 0 0,2460400.3721,1.9342,240\n";
    ASSERT_TRUE(main.TargetTablePanel->LoadFile(list));
    EXPECT_EQ(tab.Model->rowCount(), 0);  // nothing is found while the tab is hidden

    main.ChartTabs->setCurrentWidget(&tab);
    QTRY_VERIFY(tab.Model->rowCount() > 10);  // about one event a night in two, April to September
    EXPECT_EQ(tab.Model->Result().Range.From.Month, 4);
    EXPECT_EQ(tab.Model->Event(0).Target, 1u);
    EXPECT_NE(tab.Summary->text().indexOf(QStringLiteral("of 1 periodic target")), -1);

    const int row = tab.Model->rowCount() - 1;
    const planning::SpinDate evening = tab.Model->Event(row).Evening;
    tab.Table->scrollToBottom();
    const QRect cell = tab.Table->visualRect(tab.Model->index(row, 0));
    QTest::mouseClick(tab.Table->viewport(), Qt::LeftButton, {}, cell.center());
    EXPECT_EQ(main.ObsMonthSpnEdit->value(), evening.Month);
    EXPECT_EQ(main.ObsDaySpnEdit->value(), evening.Day);

    // A list without periodic rows: none, and the line says what makes a target periodic.
    const std::string plain = dir.filePath(QStringLiteral("plain.csv")).toStdString();
    std::ofstream(plain) << "plain,5 35 17,-5 23 28\n";
    ASSERT_TRUE(main.TargetTablePanel->LoadFile(plain));
    QTRY_COMPARE(tab.Model->rowCount(), 0);
    EXPECT_TRUE(tab.Summary->text().startsWith(QStringLiteral("No periodic targets")));
}

}  // namespace
