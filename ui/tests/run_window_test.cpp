// The observing run in the window, driven offscreen: "Nights:" plans a run of several evenings
// whose plan follows the evening shown, planned blocks are marked done, partly done or failed,
// "Replan from now" keeps the marked blocks where they were and counts the done minutes, and a
// session keeps the night log.
#include <QAction>
#include <QMenu>
#include <QSpinBox>
#include <QTest>

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/list_plan.h"
#include "ui/night_chart_widget.h"
#include "ui/target_panel.h"
#include "ui/tests/window_driver.h"

namespace {

using window_test::At;
using window_test::Planner;

// Five targets of a May night at La Silla; Alpha Cen wants 90 minutes over the run, at most 30 a
// night, so that a run of three evenings gives it a block each night.
const char* const RunList =
    "name,ra,dec,duration,total_minutes,min_block_minutes,max_per_night_minutes\n"
    "Alpha Cen,14 39 36.5,-60 50 2,30,90,30,30\n"
    "Antares,16 29 24.5,-26 25 55,30,,,\n"
    "Shaula,17 33 36.5,-37 6 14,30,,,\n"
    "Acrux,12 26 35.9,-63 5 57,30,,,\n"
    "Omega Cen,13 26 47.3,-47 28 46,30,,,\n";

std::string Write(const std::string& name, const std::string& text)
{
    const std::filesystem::path dir = std::filesystem::temp_directory_path() /
                                      ("orvel_run_window_test_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    const std::filesystem::path path = dir / name;
    std::ofstream(path, std::ios::binary) << text;
    return path.string();
}

struct RunPlanner : Planner {
    explicit RunPlanner(planning::LocalTimeReading now) : Planner(now)
    {
        Start();
        main->setWindowState(Qt::WindowNoState);
        main->resize(1920, 1040);
        panel = main->TargetTablePanel;
    }
    QString Cell(std::size_t row, const char* key) const
    {
        const ui::TargetTableModel& model = *panel->Model;
        return model.index(static_cast<int>(row), model.Column(key)).data().toString();
    }
    bool ColumnShown(const char* key) const
    {
        return !panel->TableView->isColumnHidden(panel->Model->Column(key));
    }
    // The lane's bars as (start, end) of the plan shown.
    void ExpectLaneOf(const ui::SessionPlan& plan) const
    {
        const auto& lane = main->NightChart->Picture().Lane;
        ASSERT_EQ(lane.size(), plan.Blocks.size());
        for (std::size_t k = 0; k < lane.size(); ++k) {
            EXPECT_EQ(lane[k].StartJd, plan.Blocks[k].StartJd);
            EXPECT_EQ(lane[k].EndJd, plan.Blocks[k].EndJd);
        }
    }
    ui::TargetPanel* panel;
};

bool SameDay(const planning::SpinDate& a, int year, int month, int day)
{
    return a.Year == year && a.Month == month && a.Day == day;
}

// Three nights from the evening shown: each evening of the run shows its own plan in the table
// and the lane, the split target gets its 90 minutes over the run; leaving the run's evenings
// plans a new run from there, and one night is tonight's plan alone again.
TEST(RunWindow, NightsPlansARunWhosePlanFollowsTheEveningShown)
{
    RunPlanner planner(At(2010, 5, 15, 22));
    ASSERT_TRUE(planner.panel->LoadFile(Write("run.csv", RunList)));
    EXPECT_TRUE(planner.panel->NightsSpin->isVisible());
    planner.panel->NightsSpin->setValue(3);
    EXPECT_EQ(planner.settings.value(ui::TargetPanel::NightsKey).toInt(), 3);
    EXPECT_FALSE(planner.ColumnShown("plan_run"));
    QTest::mouseClick(planner.panel->PlanBtn, Qt::LeftButton);
    ASSERT_TRUE(planner.main->ShownRun());
    const ui::ListRun run = *planner.main->ShownRun();
    ASSERT_EQ(run.Evenings.size(), 3u);
    EXPECT_TRUE(SameDay(run.Evenings[2], 2010, 5, 17));
    EXPECT_EQ(*planner.main->ShownPlan(), run.Plans[0]);
    planner.ExpectLaneOf(run.Plans[0]);
    EXPECT_TRUE(planner.ColumnShown("plan_run"));
    EXPECT_TRUE(planner.ColumnShown("plan_done"));
    EXPECT_EQ(planner.Cell(0, "plan_run"), "90");
    EXPECT_EQ(planner.Cell(0, "plan_done"), "0");
    EXPECT_NE(planner.panel->PlanStatusLbl->text().indexOf(QStringLiteral("night 1 of 3")), -1);
    // Alpha Cen has a block every night: 30 minutes, its cap.
    for (const ui::SessionPlan& night : run.Plans) {
        const auto block = std::find_if(night.Blocks.begin(), night.Blocks.end(),
                                        [](const ui::SessionBlock& b) { return b.Target == 0; });
        ASSERT_NE(block, night.Blocks.end());
        EXPECT_NEAR((block->EndJd - block->StartJd) * 1440, 30, 1e-6);
    }

    planner.main->DatePickerChosen(2010, 5, 16);
    EXPECT_EQ(*planner.main->ShownRun(), run);
    EXPECT_EQ(*planner.main->ShownPlan(), run.Plans[1]);
    planner.ExpectLaneOf(run.Plans[1]);
    EXPECT_NE(planner.panel->PlanStatusLbl->text().indexOf(QStringLiteral("night 2 of 3")), -1);

    planner.main->DatePickerChosen(2010, 5, 20);
    ASSERT_TRUE(planner.main->ShownRun());
    EXPECT_TRUE(SameDay(planner.main->ShownRun()->Evenings[0], 2010, 5, 20));

    planner.panel->NightsSpin->setValue(1);
    EXPECT_FALSE(planner.main->ShownRun());
    ASSERT_TRUE(planner.main->ShownPlan());
    EXPECT_FALSE(planner.ColumnShown("plan_run"));
    EXPECT_EQ(planner.panel->PlanStatusLbl->text().indexOf(QStringLiteral("night")), -1);

    // A run too long to plan at once: a change only greys the plan shown, "Plan night" plans
    // it on another thread.
    planner.main->PlanInBackgroundFrom = 10;  // 5 targets over 3 nights are more
    planner.panel->NightsSpin->setValue(3);
    EXPECT_TRUE(planner.main->PlanStale());
    EXPECT_FALSE(planner.main->ShownRun());
    QTest::mouseClick(planner.panel->PlanBtn, Qt::LeftButton);
    EXPECT_TRUE(planner.main->Planning());
    planner.main->WaitForPlan();
    ASSERT_TRUE(planner.main->ShownRun());
    EXPECT_FALSE(planner.main->PlanStale());
    EXPECT_TRUE(SameDay(planner.main->ShownRun()->Evenings[2], 2010, 5, 22));
    EXPECT_EQ(*planner.main->ShownPlan(), planner.main->ShownRun()->Plans[0]);
}

// At 4h UT in the night of 2010-5-15: the first two blocks marked done and failed and a third
// partly done, then "Replan from now": the marked blocks stay exactly where they were, what
// follows starts after them and after now, the done target is not planned again while the
// failed one may be, and the done minutes count. The session keeps the log.
TEST(RunWindow, MarkedBlocksStayWhenReplannedFromNowAndTheSessionKeepsTheLog)
{
    RunPlanner planner(At(2010, 5, 16, 4));
    ASSERT_TRUE(planner.panel->LoadFile(Write("run.csv", RunList)));
    planner.panel->NightsSpin->setValue(2);
    QTest::mouseClick(planner.panel->PlanBtn, Qt::LeftButton);
    ASSERT_TRUE(planner.main->ShownRun());
    const ui::SessionPlan before = *planner.main->ShownPlan();
    ASSERT_GE(before.Blocks.size(), 3u);
    const ui::SessionBlock done = before.Blocks[0], failed = before.Blocks[1],
                           partial = before.Blocks[2];

    // A row with no block tonight, a cancelled question and tomorrow's evening take no mark.
    std::size_t unplanned = 5;
    for (std::size_t row = 0; row < 5; ++row)
        if (std::none_of(before.Blocks.begin(), before.Blocks.end(),
                         [row](const ui::SessionBlock& b) { return b.Target == row; }))
            unplanned = row;
    if (unplanned < 5)
        EXPECT_FALSE(planner.main->MarkRow(unplanned, scheduling::LogStatus::Done));
    planner.main->AskPartMinutes = [](const std::string&, double) { return std::nullopt; };
    EXPECT_FALSE(planner.main->MarkRow(partial.Target, scheduling::LogStatus::Partial));
    EXPECT_TRUE(planner.main->Log().Marks.empty());

    // The context menu offers the marks on a planned row.
    QMenu* menu = planner.main->MarkMenu(done.Target);
    ASSERT_EQ(menu->actions().size(), 4);
    EXPECT_EQ(menu->actions()[0]->text(), QStringLiteral("Mark done"));
    EXPECT_TRUE(menu->actions()[0]->isEnabled());
    EXPECT_FALSE(menu->actions()[3]->isEnabled());  // "Clear mark": nothing to clear
    menu->actions()[0]->trigger();
    delete menu;
    ASSERT_TRUE(planner.main->MarkRow(failed.Target, scheduling::LogStatus::Failed));
    planner.main->AskPartMinutes = [](const std::string&, double) { return 12.5; };
    ASSERT_TRUE(planner.main->MarkRow(partial.Target, scheduling::LogStatus::Partial));
    EXPECT_EQ(planner.Cell(done.Target, "plan_log"), "done");
    EXPECT_EQ(planner.Cell(failed.Target, "plan_log"), "failed");
    EXPECT_EQ(planner.Cell(partial.Target, "plan_log"), "partial 12.5 min");
    EXPECT_EQ(planner.Cell(done.Target, "plan_done"), "30");
    EXPECT_EQ(planner.Cell(failed.Target, "plan_done"), "0");
    ASSERT_EQ(planner.main->Log().Marks.size(), 3u);
    EXPECT_EQ(planner.main->Log().Marks[0].Minutes, 30);

    ASSERT_TRUE(planner.panel->ReplanBtn->isEnabled());
    QTest::mouseClick(planner.panel->ReplanBtn, Qt::LeftButton);
    ASSERT_TRUE(planner.main->ShownRun());
    const ui::ListRun run = *planner.main->ShownRun();
    const ui::SessionPlan& tonight = *planner.main->ShownPlan();
    ASSERT_GE(tonight.Blocks.size(), 3u);
    EXPECT_EQ(tonight.Blocks[0], done);
    EXPECT_EQ(tonight.Blocks[1], failed);
    EXPECT_EQ(tonight.Blocks[2], partial);
    const double now = *planning::ClockJd(planner.clock, planner.timeZone);
    for (std::size_t k = 3; k < tonight.Blocks.size(); ++k) {
        EXPECT_GE(tonight.Blocks[k].StartJd, std::max(now, partial.EndJd));
        EXPECT_NE(tonight.Blocks[k].Target, done.Target);
    }
    for (const ui::SessionBlock& block : run.Plans[1].Blocks)
        EXPECT_NE(block.Target, done.Target);  // done: complete, not planned again
    ASSERT_TRUE(run.Targets[done.Target]);
    EXPECT_EQ(run.Targets[done.Target]->DoneMinutes, 30);
    EXPECT_TRUE(run.Targets[done.Target]->Complete);
    EXPECT_EQ(run.Targets[failed.Target]->DoneMinutes, 0);
    EXPECT_EQ(run.Targets[partial.Target]->DoneMinutes, 12.5);
    planner.ExpectLaneOf(tonight);
    // Tomorrow is not observed yet: its blocks take no mark.
    planner.main->DatePickerChosen(2010, 5, 16);
    ASSERT_FALSE(run.Plans[1].Blocks.empty());
    EXPECT_FALSE(planner.main->MarkRow(run.Plans[1].Blocks[0].Target,
                                       scheduling::LogStatus::Done));
    planner.main->DatePickerChosen(2010, 5, 15);
    EXPECT_EQ(*planner.main->ShownPlan(), tonight);

    // The session holds the log and the replanned night; reopened, both show as they were.
    const std::string file = Write("run.json", "");
    ASSERT_TRUE(planner.SaveSession(file));
    RunPlanner other(At(2010, 5, 16, 4));
    ASSERT_TRUE(other.OpenSession(file));
    ASSERT_TRUE(other.messages.Messages.empty()) << other.messages.Messages[0];
    ASSERT_EQ(other.main->Log().Marks.size(), 3u);
    for (std::size_t i = 0; i < 3; ++i) {
        const scheduling::LogMark &a = other.main->Log().Marks[i],
                                  &b = planner.main->Log().Marks[i];
        EXPECT_EQ(a.Name, b.Name);
        EXPECT_EQ(a.Minutes, b.Minutes);
        EXPECT_EQ(a.Status, b.Status);
        EXPECT_EQ(a.Day, 15);
    }
    EXPECT_EQ(*other.main->ShownPlan(), tonight);
    EXPECT_EQ(other.Cell(partial.Target, "plan_log"), "partial 12.5 min");

    // A mark cleared is gone from the log and the row.
    ASSERT_TRUE(other.main->MarkRow(failed.Target, std::nullopt));
    EXPECT_EQ(other.main->Log().Marks.size(), 2u);
    EXPECT_EQ(other.Cell(failed.Target, "plan_log"), "");
}

}  // namespace
