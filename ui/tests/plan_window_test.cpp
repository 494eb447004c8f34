// The list panel's plan, sessions and telescope parameters, driven offscreen: "Plan night" fills
// the plan's columns, the chart's lane and the status line, and the plan follows every change
// of what it is made from; a session saved and opened in another window shows the same
// evening, list, parameters and plan; a session that cannot be taken leaves everything shown as
// it was; the parameters are remembered in the settings.
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QDialogButtonBox>
#include <QHeaderView>
#include <QMenu>
#include <QPrinter>
#include <QTest>

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "drawing/night_chart.h"
#include "mount/night_chart.h"
#include "ui/limits_row.h"
#include "platform/list_plan.h"
#include "ui/night_chart_widget.h"
#include "platform/planner_options.h"
#include "ui/target_panel.h"
#include "ui/telescope_dialog.h"
#include "ui/tests/window_driver.h"

namespace {

using window_test::At;
using window_test::Planner;

// Fifteen bright southern targets and one typo.
const char* const BrightSouth =
    "name,ra,dec\n"
    "Canopus,6 23 57.1,-52 41 44\n"
    "Achernar,1 37 42.8,-57 14 12\n"
    "Alpha Cen,14 39 36.5,-60 50 2\n"
    "Hadar,14 3 49.4,-60 22 23\n"
    "Acrux,12 26 35.9,-63 5 57\n"
    "Mimosa,12 47 43.3,-59 41 19\n"
    "Antares,16 29 24.5,-26 25 55\n"
    "Shaula,17 33 36.5,-37 6 14\n"
    "Fomalhaut,22 57 39.0,-29 37 20\n"
    "Peacock,20 25 38.9,-56 44 6\n"
    "Eta Carinae,10 45 3.6,-59 41 4\n"
    "Omega Cen,13 26 47.3,-47 28 46\n"
    "47 Tuc,0 24 5.4,-72 4 53\n"
    "LMC,5 23 34.5,-69 45 22\n"
    "Sgr A*,17 45 40,-29 0 28\n"
    "typo,24 0 0,-30\n";

// The process id in the folder's name keeps two runs at the same time apart. Tests of one process
// share the folder, so a second Write of the same name replaces the first file's text.
std::filesystem::path Scratch()
{
    const std::filesystem::path dir = std::filesystem::temp_directory_path() /
                                      ("orvel_plan_window_test_" + std::to_string(::getpid()));
    // An existing folder is no error here, so Scratch can be called as often as a path is needed.
    std::filesystem::create_directories(dir);
    return dir;
}

// Puts `text` into a file of the scratch folder and returns its full path, ready for LoadFile or
// OpenSession.
std::string Write(const std::string& name, const std::string& text)
{
    const std::filesystem::path path = Scratch() / name;
    // The stream is a temporary: it is flushed and closed at the end of this statement, before the
    // path goes to the code that reads the file. Binary mode keeps the bytes as given, so ReadAll
    // can be compared with the text itself.
    std::ofstream(path, std::ios::binary) << text;
    return path.string();
}

// A file that cannot be opened gives an empty string, as the iterators then meet at once. A
// comparison with the expected content fails in that case instead of throwing.
std::string ReadAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The planner on an evening, in a window of the size of a 1920 x 1080 screen.
struct PlanPlanner : Planner {
    // The base is built first, so main exists when the body runs. Without an argument the clock
    // stands at 22h on 2010-5-15, and tests that expect "2010-5-15" or a replan for that evening
    // rest on this default.
    explicit PlanPlanner(planning::LocalTimeReading now = At(2010, 5, 15, 22)) : Planner(now)
    {
        Start();
        // An ordinary window state comes first, so that the size given next is the one the window
        // gets.
        main->setWindowState(Qt::WindowNoState);
        // The width matters to the tests: one of them checks that the plan's columns fit into the
        // table's view without scrolling.
        main->resize(1920, 1040);
        panel = main->TargetTablePanel;
    }
    // The whole session as one string. Comparing two of these tells whether two windows, or one
    // window before and after a step, hold the same session.
    std::string Json() const { return ui::SessionJson(main->CurrentSession()).toStdString(); }

    // The panel belongs to the main window; this is a shortcut that is valid as long as the
    // planner lives.
    ui::TargetPanel* panel;
};

// The cell's text (or another role) of the list's target `row` in the column with that key.
QString Cell(const PlanPlanner& planner, std::size_t row, const char* key,
             int role = Qt::DisplayRole)
{
    // Reads the list's own model, not the sorted and filtered one, so `row` is the target's place
    // in the list however the table is sorted.
    const ui::TargetTableModel& model = *planner.panel->Model;
    return model.index(static_cast<int>(row), model.Column(key)).data(role).toString();
}

// The plan another window makes with the same evening, limits, parameters and list.
ui::SessionPlan FreshPlan(const PlanPlanner& shown, const std::string& list)
{
    // Starts from a window that has never seen the changes under test. A plan that kept anything
    // of an earlier state then differs from the one made here.
    PlanPlanner fresh;
    EXPECT_TRUE(fresh.panel->LoadFile(list));
    // Only the inputs are taken from the shown session, not its plan, so the comparison cannot
    // succeed by copying the answer.
    const ui::Session session = shown.main->CurrentSession();
    fresh.main->DatePickerChosen(session.Evening.Year, session.Evening.Month, session.Evening.Day);
    fresh.main->LimitsRow->SetLimits(session.Limits);
    fresh.main->LimitsRowChange();
    fresh.main->SetTelescopeParameters(session.Telescope);
    // Planned last, when date, limits and parameters are in place. The plan is read right after
    // the click, which works because this window keeps its default threshold for planning in the
    // background.
    QTest::mouseClick(fresh.panel->PlanBtn, Qt::LeftButton);
    // EXPECT and not ASSERT, because ASSERT returns without a value and this function returns a
    // plan. If none was made, the empty plan below makes the caller's comparison fail without an
    // exception.
    EXPECT_TRUE(fresh.main->ShownPlan().has_value());
    return fresh.main->ShownPlan().value_or(ui::SessionPlan{});
}

// Follows one plan through the places that show it: cells, lane, status line, sorting, a click on
// a bar and the column menu. The steps build on each other, so the sort and filter set on the way
// are still in force for the later ones.
TEST(PlanWindow, PlanNightFillsTheColumnsTheLaneAndTheStatus)
{
    PlanPlanner planner;
    ASSERT_TRUE(planner.panel->LoadFile(Write("bright.csv", BrightSouth)));
    EXPECT_TRUE(planner.panel->PlanBtn->isVisible());
    EXPECT_TRUE(planner.panel->FromNowChk->isVisible());
    EXPECT_FALSE(planner.main->ShownPlan());
    EXPECT_EQ(Cell(planner, 0, "plan_order"), "");
    // The plan's columns show with a plan only; they are not hidden by choice meanwhile.
    QTableView& view = *planner.panel->TableView;
    // Columns are looked up by key, so the test holds if their order changes. The same numbers
    // serve the view, whose proxy is used here to reorder and hide rows.
    const int orderColumn = planner.panel->Model->Column("plan_order");
    const int reasonColumn = planner.panel->Model->Column("plan_reason");
    EXPECT_TRUE(view.isColumnHidden(orderColumn));
    EXPECT_TRUE(planner.panel->HiddenColumns().isEmpty());
    QTest::mouseClick(planner.panel->PlanBtn, Qt::LeftButton);
    ASSERT_TRUE(planner.main->ShownPlan());
    EXPECT_FALSE(view.isColumnHidden(orderColumn));
    EXPECT_FALSE(view.isColumnHidden(reasonColumn));
    EXPECT_FALSE(view.isColumnHidden(planner.panel->Model->Column("plan_priority")));
    // The section's position in the viewport plus its width is the column's right edge. It must
    // not pass the viewport's own width.
    EXPECT_FALSE(view.isColumnHidden(planner.panel->Model->Column("plan_duration")));
    // Beside the names, in view without scrolling.
    EXPECT_LE(view.horizontalHeader()->sectionViewportPosition(reasonColumn) +
                  view.horizontalHeader()->sectionSize(reasonColumn),
              view.viewport()->width());
    // A copy, so the expected values stay as they are while the later steps sort, filter and
    // click.
    const ui::SessionPlan plan = *planner.main->ShownPlan();
    // With fewer blocks the checks of order and sorting would say little.
    ASSERT_GE(plan.Blocks.size(), 3u);
    // An accepted target is either in a block or left out with a reason, so the two counts add up:
    // 16 lines less the refused one make 15.
    EXPECT_EQ(plan.Blocks.size() + plan.Unscheduled.size(), 15u);  // the typo is refused

    // The expected texts are written with the panel's own time style, so the test does not depend
    // on which format is set.
    const planning::TimeStyle& times = planner.panel->Times();
    const std::vector<drawing::LaneBlock>& lane = planner.main->NightChart->Picture().Lane;
    ASSERT_EQ(lane.size(), plan.Blocks.size());
    int flips = 0;
    for (std::size_t k = 0; k < plan.Blocks.size(); ++k) {
        const ui::SessionBlock& block = plan.Blocks[k];
        SCOPED_TRACE(k);
        // Blocks count from 0 and the cells from 1: the block at k = 0 shows "1".
        EXPECT_EQ(Cell(planner, block.Target, "plan_order").toInt(), static_cast<int>(k + 1));
        EXPECT_EQ(Cell(planner, block.Target, "plan_start").toStdString(),
                  times.Text(block.StartJd));
        EXPECT_EQ(Cell(planner, block.Target, "plan_end").toStdString(), times.Text(block.EndJd));
        EXPECT_EQ(Cell(planner, block.Target, "plan_position"),
                  planning::PositionName(block.Position));
        // A reason belongs to a target that was left out, so a planned one has an empty cell here.
        EXPECT_EQ(Cell(planner, block.Target, "plan_reason"), "");
        // The list gives no priorities or durations: the plan's defaults.
        EXPECT_EQ(Cell(planner, block.Target, "plan_priority"), "5");
        EXPECT_EQ(Cell(planner, block.Target, "plan_duration"), "30");
        // A block names its target by the row in the list. The lane's bar must carry the name
        // found through that row.
        EXPECT_EQ(lane[k].Name, planner.panel->Model->Table().Target(block.Target).Name);
        EXPECT_EQ(lane[k].StartJd, block.StartJd);
        // A flip stands before a block whose position differs from the one before it. With
        // positions A, A, B only the third block has one. The first block has no predecessor, and
        // `k > 0` also keeps the index from running below zero.
        const bool flip = k > 0 && plan.Blocks[k - 1].Position != block.Position;
        EXPECT_EQ(lane[k].FlipBefore, flip);
        flips += flip ? 1 : 0;
    }
    // The left-out targets give their reason twice: in the reason column and as the tooltip of the
    // empty "#" cell.
    for (const ui::SessionUnscheduled& out : plan.Unscheduled) {
        EXPECT_EQ(Cell(planner, out.Target, "plan_reason").toStdString(), out.Reason);
        EXPECT_EQ(Cell(planner, out.Target, "plan_order", Qt::ToolTipRole).toStdString(),
                  "Not in the plan: " + out.Reason);
    }
    // Row 15 counts from 0 and is the last line, the typo. The eight characters compared are the
    // word and its colon; the text after them is left open.
    EXPECT_EQ(Cell(planner, 15, "plan_order", Qt::ToolTipRole).left(8), "Refused:");
    // The refused row is not part of the total. With 11 blocks and one flip the text would be "11
    // of 15 planned, 1 flip"; no flips give "0 flips".
    EXPECT_EQ(planner.panel->PlanStatusLbl->text().toStdString(),
              std::to_string(plan.Blocks.size()) + " of 15 planned, " + std::to_string(flips) +
                  (flips == 1 ? " flip" : " flips"));

    // Sorted by "#": the refused row (no place in the plan), the blocks in order, the rest.
    planner.panel->TableView->sortByColumn(planner.panel->Model->Column("plan_order"),
                                           Qt::AscendingOrder);
    // The refused row takes shown row 0, so block k stands at shown row k + 1. mapToSource leads
    // from the shown row back to the row in the list, which is what a block stores.
    for (std::size_t k = 0; k < plan.Blocks.size(); ++k) {
        const QModelIndex shown = planner.panel->Proxy->index(static_cast<int>(k + 1), 0);
        EXPECT_EQ(static_cast<std::size_t>(planner.panel->Proxy->mapToSource(shown).row()),
                  plan.Blocks[k].Target);
    }

    // A click on a bar selects its row, shows it and makes it the target, even when the filter
    // hid it.
    const std::size_t clicked = plan.Blocks.size() - 1;
    // The row in the list, kept because the filter set next leaves the table without a shown row
    // to look it up by.
    const std::size_t target = plan.Blocks[clicked].Target;
    // A filter that matches no name empties the table. The row can only become current if the
    // click on the bar takes the filter away first.
    planner.panel->FilterEdit->setText(QStringLiteral("no such name"));
    ui::NightChartWidget& chart = *planner.main->NightChart;
    chart.ChartBox->grab();  // lays the chart out
    // The bar's place is computed from the layout and the block. Its middle is clicked, so
    // rounding at the edges does not matter.
    const drawing::PixelRect bar = drawing::LaneBar(chart.Layout(), lane[clicked]);
    QTest::mouseClick(chart.ChartBox, Qt::LeftButton, Qt::NoModifier,
                      QPoint((bar.Left + bar.Right) / 2, (bar.Top + bar.Bottom) / 2));
    EXPECT_EQ(planner.panel->FilterEdit->text(), "");
    const QModelIndex current = planner.panel->TableView->currentIndex();
    ASSERT_TRUE(current.isValid());
    EXPECT_EQ(static_cast<std::size_t>(planner.panel->Proxy->mapToSource(current).row()), target);
    // A row can be current without being selected, as Qt keeps the two apart, so both are checked.
    EXPECT_TRUE(planner.panel->TableView->selectionModel()->isRowSelected(current.row(), {}));
    EXPECT_EQ(planner.main->TargetRAedit->Text(),
              planner.panel->Model->Table().Target(target).RaText);

    // A plan column hidden by choice stays hidden through a list without a plan and back.
    {
        // The caller deletes the menu, hence the unique_ptr. The action is triggered directly:
        // opening the menu would wait for a user.
        std::unique_ptr<QMenu> menu(planner.panel->ColumnMenu(reasonColumn));
        for (QAction* action : menu->actions())
            if (action->text() == QStringLiteral("Plan (why left out)")) action->trigger();
    }
    // The list holds what was hidden by choice, by column key. The next steps check that switching
    // the plan's columns off and on neither adds to it nor takes from it.
    EXPECT_EQ(planner.panel->HiddenColumns(), QStringList{QStringLiteral("plan_reason")});
    planner.panel->SetPlanShown(false);
    EXPECT_TRUE(view.isColumnHidden(orderColumn));
    EXPECT_EQ(planner.panel->HiddenColumns(), QStringList{QStringLiteral("plan_reason")});
    // A plan column shows when a plan is shown and it was not hidden by choice. The order column
    // meets both conditions again; the reason column fails the second.
    planner.panel->SetPlanShown(true);
    EXPECT_FALSE(view.isColumnHidden(orderColumn));
    EXPECT_TRUE(view.isColumnHidden(reasonColumn));
}

// A click on a bar makes its target the chart's and the readout reads that target at the
// mouse's time, also when the bar's row was already current and another target was typed
// since.
TEST(PlanWindow, LaneClickReadsTheBarsTargetAtTheMousesTime)
{
    PlanPlanner planner;
    ASSERT_TRUE(planner.panel->LoadFile(Write("bright.csv", BrightSouth)));
    QTest::mouseClick(planner.panel->PlanBtn, Qt::LeftButton);
    ASSERT_TRUE(planner.main->ShownPlan());
    // at() throws on an empty plan, where an index would read past the end.
    const ui::SessionBlock block = planner.main->ShownPlan()->Blocks.at(0);
    // A reference into the panel's table. It stays good because the list is not loaded again in
    // this test.
    const planning::PreparedTarget& target = planner.panel->Model->Table().Target(block.Target);
    // Makes the bar's row current beforehand. The click further down then brings no change of row,
    // so the target must be applied by the click itself.
    planner.panel->SelectTarget(block.Target);
    planner.Target("0 0 0", "+10 0 0", true);  // another target, typed
    // If the typed target were the bar's own, the checks after the click would pass without the
    // click doing anything.
    ASSERT_NE(planner.main->TargetRa, target.Entry.TargetRa);

    ui::NightChartWidget& chart = *planner.main->NightChart;
    chart.ChartBox->grab();  // lays the chart out
    // The lane holds the blocks in plan order, so its first bar is the block taken above.
    const drawing::PixelRect bar =
        drawing::LaneBar(chart.Layout(), chart.Picture().Lane.at(0));
    const int x = (bar.Left + bar.Right) / 2, y = (bar.Top + bar.Bottom) / 2;
    // Calls the handler directly to get the readout of the typed target at this place. The click
    // below uses the same point, so a different text can only come from the different target.
    chart.ChartMouseMove(x, y);
    const std::string before = chart.Readout->Caption();
    ASSERT_NE(before.find("target"), std::string::npos) << before;
    QTest::mouseClick(chart.ChartBox, Qt::LeftButton, Qt::NoModifier, QPoint(x, y));

    EXPECT_EQ(planner.main->TargetRa, target.Entry.TargetRa);
    EXPECT_EQ(planner.main->TargetDec, target.Entry.TargetDec);
    const std::string after = chart.Readout->Caption();
    EXPECT_NE(after, before);
    // The expected text is made anew from the chart's present layout and picture, so the readout
    // must have been refreshed after the target changed.
    EXPECT_EQ(after, drawing::ChartReadout(chart.Layout(), chart.Picture(), x,
                                           planner.panel->Times().Format));
    // The time under the mouse is the block's.
    const double jd = chart.Layout().XToJd(x);
    // One minute (1/1440 of a day) is allowed at either end, because a pixel covers a stretch of
    // time and the bar's edges fall on whole pixels.
    EXPECT_GE(jd, block.StartJd - 1.0 / 1440);
    EXPECT_LE(jd, block.EndJd + 1.0 / 1440);
}

// Once asked for, the plan follows the evening, the limits, the telescope parameters and the
// list: each time it is the plan a fresh window makes of the same.
TEST(PlanWindow, RecomputedWhenWhatItIsMadeFromChanges)
{
    // The changes add up: the planner is not rebuilt between them. The telescope step, for
    // instance, already runs on the evening of 2010-8-20 with a least altitude of 50 degrees.
    const std::string list = Write("bright.csv", BrightSouth);
    PlanPlanner planner;
    ASSERT_TRUE(planner.panel->LoadFile(list));
    QTest::mouseClick(planner.panel->PlanBtn, Qt::LeftButton);
    // The path of the list in use. The last change writes to it through its capture, so that
    // FreshPlan loads the same file as the planner under test.
    std::string shownList = list;
    const struct {
        const char* name;
        std::function<void(PlanPlanner&)> change;
    } changes[] = {
        {"date", [](PlanPlanner& p) { p.main->DatePickerChosen(2010, 8, 20); }},
        {"limits",
         [](PlanPlanner& p) {
             planning::ObservingLimits limits;
             limits.MinAltitude = 50;
             p.main->LimitsRow->SetLimits(limits);
             p.main->LimitsRowChange();
         }},
        {"telescope", [](PlanPlanner& p) { p.main->SetTelescopeParameters({20, 0.2, 10, 90}); }},
        {"placement",
         [](PlanPlanner& p) {
             // Differs from the step before in the placement only, so a different plan can come
             // from nothing else.
             p.main->SetTelescopeParameters(
                 {20, 0.2, 10, 90, scheduling::PlanPlacement::Earliest});
         }},
        {"list",
         [&shownList](PlanPlanner& p) {
             shownList = Write("short.csv", "name,ra,dec\nCanopus,6 23 57.1,-52 41 44\n"
                                            "Antares,16 29 24.5,-26 25 55\n");
             ASSERT_TRUE(p.panel->LoadFile(shownList));
         }},
    };
    for (const auto& c : changes) {
        SCOPED_TRACE(c.name);
        // A copy taken before the change, as the shown plan is about to be replaced.
        const ui::SessionPlan before = planner.main->ShownPlan().value();
        c.change(planner);
        ASSERT_TRUE(planner.main->ShownPlan());
        EXPECT_FALSE(planner.main->PlanStale());
        // Proves that the change matters to the plan. If both plans were equal, a planner that did
        // not plan again would pass the next check too.
        EXPECT_NE(*planner.main->ShownPlan(), before);
        EXPECT_EQ(*planner.main->ShownPlan(), FreshPlan(planner, shownList));
        // The lane must have been rebuilt with the plan, not left with the bars of the old one.
        EXPECT_EQ(planner.main->NightChart->Picture().Lane.size(),
                  planner.main->ShownPlan()->Blocks.size());
    }
}

// "from now" starts tonight's plan at the clock's instant; another evening has no "now".
TEST(PlanWindow, FromNowOnlyForTonight)
{
    PlanPlanner planner(At(2010, 5, 16, 4));  // 4h UT: the night of the evening of 2010-5-15
    ASSERT_TRUE(planner.panel->LoadFile(Write("bright.csv", BrightSouth)));
    QCheckBox& fromNow = *planner.panel->FromNowChk;
    EXPECT_TRUE(fromNow.isEnabled());
    QTest::mouseClick(planner.panel->PlanBtn, Qt::LeftButton);
    const double nightStart = planner.main->NightStartJd;
    // With the box unticked the plan starts with the night, even though the clock is already past
    // that moment.
    EXPECT_EQ(planner.main->ShownPlan()->PlanStartJd, nightStart);

    QTest::mouseClick(&fromNow, Qt::LeftButton);  // replans at once
    // The test reads the same clock and zone as the window, and the clock stands still, so the two
    // instants can be compared exactly.
    const double now = *planning::ClockJd(planner.clock, planner.timeZone);
    // If now were not after the night's start, starting from either could not be told apart.
    ASSERT_GT(now, nightStart);
    const ui::SessionPlan fromNowPlan = *planner.main->ShownPlan();
    EXPECT_EQ(fromNowPlan.PlanStartJd, now);
    ASSERT_FALSE(fromNowPlan.Blocks.empty());
    for (const ui::SessionBlock& block : fromNowPlan.Blocks) EXPECT_GE(block.StartJd, now);

    // On another evening the clock's instant means nothing, so the plan starts with that night
    // again and the box cannot be used.
    planner.main->DatePickerChosen(2010, 5, 20);
    EXPECT_FALSE(fromNow.isEnabled());
    EXPECT_NE(fromNow.toolTip().indexOf(QStringLiteral("not the current night")), -1);
    EXPECT_EQ(planner.main->ShownPlan()->PlanStartJd, planner.main->NightStartJd);
    // Nothing ticks the box again here. Getting the same plan as before shows that the choice
    // outlived the visit to another evening.
    QTest::mouseClick(planner.main->TonightBtn, Qt::LeftButton);
    EXPECT_TRUE(fromNow.isEnabled());
    EXPECT_EQ(*planner.main->ShownPlan(), fromNowPlan);
}

// A list whose plan takes long is planned on another thread when asked; a change meanwhile only
// marks the plan out of date, greyed, and a session leaves such a plan out.
TEST(PlanWindow, SlowPlanMarkedOutOfDateUntilPlannedAgain)
{
    PlanPlanner planner;
    ASSERT_TRUE(planner.panel->LoadFile(Write("bright.csv", BrightSouth)));
    // Must be set before the click. 15 targets are more than 3, so the plan goes to the other
    // thread, and later changes mark it out of date instead of planning at once.
    planner.main->PlanInBackgroundFrom = 3;  // as if 15 targets took long
    QTest::mouseClick(planner.panel->PlanBtn, Qt::LeftButton);
    EXPECT_TRUE(planner.main->Planning());
    EXPECT_EQ(planner.panel->PlanStatusLbl->text(), QStringLiteral("planning 15 targets…"));
    // The click returns before the plan is there. The shown plan may be read only after this wait.
    planner.main->WaitForPlan();
    ASSERT_TRUE(planner.main->ShownPlan());
    EXPECT_FALSE(planner.main->PlanStale());
    const ui::SessionPlan first = *planner.main->ShownPlan();

    const int orderColumn = planner.panel->Model->Column("plan_order");
    // Looks at both places that show an outdated plan: the model gives the column's heading a
    // colour of its own, and the chart's lane is marked stale. True only if both are so.
    const auto greyed = [&] {
        return planner.panel->Model->headerData(orderColumn, Qt::Horizontal, Qt::ForegroundRole)
                   .isValid() &&
               planner.main->NightChart->Picture().LaneStale;
    };
    EXPECT_FALSE(greyed());
    planner.main->DatePickerChosen(2010, 5, 25);
    EXPECT_FALSE(planner.main->Planning());
    EXPECT_TRUE(planner.main->PlanStale());
    EXPECT_TRUE(greyed());
    // The old plan can stay in view after a date change because the list is the same and its rows
    // still name the right targets.
    EXPECT_EQ(planner.main->ShownPlan(), first);  // kept, greyed
    EXPECT_EQ(planner.panel->PlanStatusLbl->text(),
              QStringLiteral("plan out of date – Plan night to refresh"));
    // The saved session must not pair the new evening with a plan made for the old one.
    EXPECT_FALSE(planner.main->CurrentSession().Plan);

    QTest::mouseClick(planner.panel->PlanBtn, Qt::LeftButton);
    planner.main->WaitForPlan();
    EXPECT_FALSE(planner.main->PlanStale());
    EXPECT_FALSE(greyed());
    // The window made by FreshPlan plans within the click, so this also checks that both ways of
    // planning give the same result.
    EXPECT_EQ(*planner.main->ShownPlan(), FreshPlan(planner, Write("bright.csv", BrightSouth)));

    // Another list: the plan of the old one names other rows and goes; the new one waits.
    std::string shorter = BrightSouth;
    // Cuts the text just before "Peacock", which leaves the heading and nine targets. That is
    // still above the threshold of 3, so the new list is not planned at once either.
    shorter.resize(shorter.find("Peacock"));
    ASSERT_TRUE(planner.panel->LoadFile(Write("shorter.csv", shorter)));
    EXPECT_FALSE(planner.main->ShownPlan());
    EXPECT_TRUE(planner.main->NightChart->Picture().Lane.empty());
    // Out of date without a plan to show: a plan was asked for and is still owed for the new list.
    EXPECT_TRUE(planner.main->PlanStale());
    EXPECT_EQ(planner.panel->PlanStatusLbl->text(),
              QStringLiteral("plan out of date \u2013 Plan night to refresh"));
}

TEST(Session, SavedAndOpenedInAnotherWindowShowsTheSame)
{
    PlanPlanner first;
    ASSERT_TRUE(first.panel->LoadFile(Write("bright.csv", BrightSouth)));
    first.main->DatePickerChosen(2010, 5, 20);
    planning::ObservingLimits limits;
    limits.MinAltitude = 25;
    first.main->LimitsRow->SetLimits(limits);
    first.main->LimitsRowChange();
    // In order: minutes for a flip, degrees per second of slew, minutes of overhead, minutes per
    // target, and the placement.
    const ui::TelescopeParameters telescope{8, 0.5, 2, 25, scheduling::PlanPlacement::Earliest};
    first.main->SetTelescopeParameters(telescope);
    // Without a file yet, the suggested name is made from the evening shown. Once the session is
    // saved the file's own name is suggested.
    EXPECT_EQ(first.main->SuggestedSessionName(), "2010-05-20-orvel.json");
    EXPECT_EQ(first.main->windowTitle(), QStringLiteral("ORVEL Observations Planner"));
    const std::string file = (Scratch() / "night.json").string();
    // Stands in for the file dialog, which would wait for a user.
    first.panel->ChooseSaveSessionFile = [&] { return file; };
    QTest::mouseClick(first.panel->SaveBtn, Qt::LeftButton);
    EXPECT_TRUE(first.main->SessionBusy());
    // A change while the save runs is not in the file: it stays a change.
    first.main->SetTelescopeParameters({8, 0.5, 2, 26, scheduling::PlanPlacement::Earliest});
    ASSERT_TRUE(first.main->WaitForSession());
    ASSERT_TRUE(first.messages.Messages.empty()) << first.messages.Messages[0];
    // "[*]" is Qt's placeholder for the mark of a modified window. windowTitle() returns it as it
    // was set; on screen it becomes an asterisk or nothing.
    EXPECT_EQ(first.main->windowTitle(),
              QStringLiteral("ORVEL Observations Planner \u2014 night.json[*]"));
    EXPECT_TRUE(first.main->isWindowModified());
    // Back to the 25 minutes and saved again, so that file and window agree before the second
    // window reads the file.
    first.main->SetTelescopeParameters(telescope);
    ASSERT_TRUE(first.SaveSession(file));
    EXPECT_FALSE(first.main->isWindowModified());
    EXPECT_EQ(first.main->SuggestedSessionName(), "night.json");

    // The second clock stands in another year, so the evening it shows can only have come from the
    // file.
    PlanPlanner second(At(2011, 1, 2, 3));
    second.panel->ChooseOpenSessionFile = [&] { return file; };
    QTest::mouseClick(second.panel->OpenBtn, Qt::LeftButton);
    ASSERT_TRUE(second.main->WaitForSession());
    ASSERT_TRUE(second.messages.Messages.empty()) << second.messages.Messages[0];
    EXPECT_EQ(second.Spins(), "2010-5-20");
    // The refused line counts too: a session keeps the list with its faulty rows.
    EXPECT_EQ(second.main->TargetTablePanel->Model->rowCount(), 16);
    EXPECT_EQ(second.main->Telescope, telescope);
    EXPECT_EQ(second.Json(), first.Json());
    // Reading the file and writing the session out again gives the same bytes, so nothing is lost
    // or reordered on the way.
    EXPECT_EQ(second.Json(), ReadAll(file));
    EXPECT_FALSE(second.main->isWindowModified());  // opened: the window holds the file
    second.main->DatePickerChosen(2010, 5, 21);
    EXPECT_TRUE(second.main->isWindowModified());
}

// The plan is saved with the session: opened in another window (at once, or at start-up) it
// shows the same blocks, cells and lane, and planning again there gives the same plan.
TEST(Session, SavedPlanReopensAsTheSamePlan)
{
    PlanPlanner first;
    ASSERT_TRUE(first.panel->LoadFile(Write("bright.csv", BrightSouth)));
    first.main->DatePickerChosen(2010, 6, 2);
    // At 45 minutes each, 15 targets ask for 11.25 hours before flips, slews and overhead. Some
    // are therefore left out, and the test needs left-out targets as well as blocks.
    first.main->SetTelescopeParameters({8, 0.5, 2, 45});
    QTest::mouseClick(first.panel->PlanBtn, Qt::LeftButton);
    ASSERT_TRUE(first.main->ShownPlan());
    const ui::SessionPlan plan = *first.main->ShownPlan();
    ASSERT_FALSE(plan.Blocks.empty());
    ASSERT_FALSE(plan.Unscheduled.empty());
    const std::string file = (Scratch() / "planned.json").string();
    ASSERT_TRUE(first.SaveSession(file));

    PlanPlanner second(At(2011, 1, 2, 3));
    QTest::mouseClick(second.panel->PlanBtn, Qt::LeftButton);  // a plan of its own, replaced
    ASSERT_TRUE(second.OpenSession(file));
    ASSERT_TRUE(second.main->ShownPlan());
    EXPECT_EQ(*second.main->ShownPlan(), plan);
    // Equal text covers the list, the evening and the parameters along with the plan.
    EXPECT_EQ(second.Json(), first.Json());
    // The rows run over the whole list: planned, left-out and refused ones must look alike in both
    // windows.
    for (const char* key : {"plan_order", "plan_start", "plan_position", "plan_reason"})
        for (std::size_t row = 0; row < 16; ++row)
            EXPECT_EQ(Cell(second, row, key), Cell(first, row, key)) << key << ' ' << row;
    const auto& lane = second.main->NightChart->Picture().Lane;
    // The sizes must agree before the loop uses one index for both lanes.
    ASSERT_EQ(lane.size(), first.main->NightChart->Picture().Lane.size());
    for (std::size_t k = 0; k < lane.size(); ++k) {
        EXPECT_EQ(lane[k].Name, first.main->NightChart->Picture().Lane[k].Name);
        EXPECT_EQ(lane[k].FlipBefore, first.main->NightChart->Picture().Lane[k].FlipBefore);
    }
    // Up to here the plan was the one read from the file. Planning again from the opened evening,
    // list and parameters must arrive at the same one.
    QTest::mouseClick(second.panel->PlanBtn, Qt::LeftButton);
    EXPECT_EQ(*second.main->ShownPlan(), plan);

    // Opened before the start-up timer ran, as orvel_obsplanner --session FILE does.
    Planner atStart(At(2012, 3, 4, 22));
    ASSERT_TRUE(atStart.OpenSession(file));
    // The start-up step runs after the session is in. It must keep the session's evening and plan
    // instead of going to the clock's evening.
    atStart.Start();
    ASSERT_TRUE(atStart.main->ShownPlan());
    EXPECT_EQ(*atStart.main->ShownPlan(), plan);

    // A session without a plan clears the one shown.
    PlanPlanner unplanned;
    ASSERT_TRUE(unplanned.panel->LoadFile(Write("bright.csv", BrightSouth)));
    const std::string bare = (Scratch() / "bare.json").string();
    ASSERT_TRUE(unplanned.SaveSession(bare));
    // The list is the same as before and only the plan is absent, so what disappears now
    // disappears because of the missing plan.
    ASSERT_TRUE(second.OpenSession(bare));
    EXPECT_FALSE(second.main->ShownPlan());
    EXPECT_TRUE(second.main->NightChart->Picture().Lane.empty());
    EXPECT_EQ(Cell(second, 0, "plan_order"), "");
    EXPECT_TRUE(second.panel->TableView->isColumnHidden(second.panel->Model->Column("plan_order")));
}

TEST(Session, OpenedAtStartGivesTheEveningInPlaceOfTheClock)
{
    PlanPlanner saved;
    ASSERT_TRUE(saved.panel->LoadFile(Write("bright.csv", BrightSouth)));
    saved.main->DatePickerChosen(2010, 6, 1);
    const std::string file = (Scratch() / "start.json").string();
    ASSERT_TRUE(saved.SaveSession(file));

    // As orvel_obsplanner --session FILE: opened after the window is made, before its start-up
    // timer has run.
    Planner planner(At(2012, 3, 4, 22));
    ASSERT_TRUE(planner.OpenSession(file));
    // The clock says 2012-3-4, yet after start-up the evening must still be the one from the file.
    planner.Start();
    EXPECT_EQ(planner.Spins(), "2010-6-1");
    EXPECT_EQ(ui::SessionJson(planner.main->CurrentSession()), ui::SessionJson(saved.main->CurrentSession()));

    // The first argument is the program's name. The second row has a "-session" with a single dash
    // beside the real option: it must neither be refused nor change the file. A null session
    // stands for a refused command line with exit code 2.
    const struct {
        QStringList args;
        int exitCode;
        const char* session;
        const char* textStart;
    } rows[] = {
        {{"p", "--session", "s.json", "--targets", "t.csv"}, 0, "s.json", ""},
        {{"p", "--session=s.json", "-session", "xsm"}, 0, "s.json", ""},
        {{"p", "--session"}, 2, nullptr, "orvel_obsplanner: Missing value after"},
        {{"p", "--session", ""}, 2, nullptr, "orvel_obsplanner: --session needs a file"},
        {{"p", "--session", "a", "--session", "b"}, 2, nullptr,
         "orvel_obsplanner: --session given more than once"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.args.join(' ').toStdString());
        const ui::PlannerCommandLine read = ui::ReadPlannerCommandLine(row.args);
        EXPECT_EQ(read.ExitCode, row.exitCode);
        // rfind with position 0 asks whether the text starts this way. An empty start fits
        // whatever was written, so the first two rows leave the text open.
        EXPECT_EQ(read.Text.rfind(row.textStart, 0), 0u) << read.Text;
        // Options are given exactly for the rows that name a session. The next line reads them
        // only then, as the refused rows have no file to compare with.
        ASSERT_EQ(read.Options.has_value(), row.session != nullptr);
        if (read.Options) EXPECT_EQ(read.Options->SessionFile, row.session);
    }
}

TEST(Session, RefusedSessionKeepsWhatIsOpen)
{
    PlanPlanner planner;
    ASSERT_TRUE(planner.panel->LoadFile(Write("bright.csv", BrightSouth)));
    // Values other than the defaults, so that a refused file that reset the parameters would be
    // noticed.
    planner.main->SetTelescopeParameters({6, 2, 1, 10});
    const std::string before = planner.Json();

    std::string future = ui::SessionJson(planner.main->CurrentSession()).toStdString();
    // The text replaced is 11 characters long. If it were not found, replace would throw, so the
    // test cannot go on with an unchanged version by accident.
    future.replace(future.find("\"version\":1"), 11, "\"version\":7");
    // The damaged file is the first half of the version 7 text: it breaks off before the JSON ends
    // and must be reported as damaged, not as newer. For the damaged files only the start of the
    // message is compared.
    const struct {
        const char* name;
        std::string file;
        std::string message;
    } cases[] = {
        {"future version", Write("future.json", future),
         "future.json: written by a newer planner (session version 7); this one reads version "
         "1. The session shown stays."},
        {"damaged", Write("damaged.json", future.substr(0, future.size() / 2)),
         "damaged.json: damaged session file: "},
        {"a targets list", Write("bright.csv", BrightSouth),
         "bright.csv: damaged session file: "},
        {"missing", (Scratch() / "none.json").string(),
         "none.json: No such file or directory. The session shown stays."},
    };
    for (const auto& c : cases) {
        // Emptied for each case, so that the single message counted below belongs to this file.
        planner.messages.Messages.clear();
        EXPECT_FALSE(planner.OpenSession(c.file)) << c.name;
        ASSERT_EQ(planner.messages.Messages.size(), 1u) << c.name;
        const std::string& shown = planner.messages.Messages[0];
        EXPECT_NE(shown.find(c.message), std::string::npos) << c.name << ": " << shown;
        // The message opens with the full path of the file, so it must start with the scratch
        // folder's path.
        EXPECT_EQ(shown.substr(0, Scratch().string().size()), Scratch().string()) << c.name;
        // The list, the parameters and the rest of the session must be exactly what they were;
        // nothing of the refused file may have been taken over.
        EXPECT_EQ(planner.Json(), before) << c.name;
        EXPECT_EQ(planner.Spins(), "2010-5-15") << c.name;
    }
}

// A saved plan that does not fit its list or its night opens out of date and is planned
// again, with a message; the list and the evening are the session's.
TEST(Session, APlanThatDoesNotFitIsPlannedAgain)
{
    PlanPlanner first;
    ASSERT_TRUE(first.panel->LoadFile(Write("bright.csv", BrightSouth)));
    first.main->DatePickerChosen(2010, 6, 2);
    QTest::mouseClick(first.panel->PlanBtn, Qt::LeftButton);
    ASSERT_TRUE(first.main->ShownPlan());
    const ui::SessionPlan good = *first.main->ShownPlan();
    // The cases below change the first two blocks, so both must exist.
    ASSERT_GE(good.Blocks.size(), 2u);
    int made = 0;
    // Takes a new copy of the session each time, so a file carries one defect and not those of the
    // cases before it. The counter gives the files different names, as they are all written before
    // the first one is opened.
    const auto damaged = [&](auto change) {
        ui::Session session = first.main->CurrentSession();
        change(*session.Plan);
        return Write("damaged_plan_" + std::to_string(++made) + ".json",
                     ui::SessionJson(session).toStdString());
    };
    using P = ui::SessionPlan;
    // The first case points a block at row 15, the refused typo. The second gives two blocks the
    // same target, and the last lists a planned target as left out too.
    const std::pair<std::string, std::string> cases[] = {
        {damaged([](P& p) { p.Blocks[1].Target = 15; }), "which is refused"},
        {damaged([](P& p) { p.Blocks[1].Target = p.Blocks[0].Target; }), "is planned twice"},
        {damaged([](P& p) {
             // Both ends move by 3000 days, so the block keeps its length and only its night is
             // wrong.
             p.Blocks[0].StartJd += 3000;
             p.Blocks[0].EndJd += 3000;
         }),
         "lies outside the evening's night"},
        {damaged([](P& p) { p.Unscheduled.push_back({p.Blocks[0].Target, "x"}); }),
         "both planned and unscheduled"},
    };
    for (const auto& [file, why] : cases) {
        SCOPED_TRACE(why);
        PlanPlanner second(At(2011, 1, 2, 3));
        // Opening succeeds even so: the misfit concerns the plan, while the list, the evening and
        // the parameters are taken.
        ASSERT_TRUE(second.OpenSession(file));
        ASSERT_EQ(second.messages.Messages.size(), 1u);
        EXPECT_NE(second.messages.Messages[0].find(
                      ".json: the saved plan does not fit the session ("),
                  std::string::npos);
        EXPECT_NE(second.messages.Messages[0].find(why), std::string::npos)
            << second.messages.Messages[0];
        EXPECT_EQ(second.Spins(), "2010-6-2");
        EXPECT_EQ(second.main->TargetTablePanel->Model->rowCount(), 16);
        ASSERT_TRUE(second.main->ShownPlan());
        // The plan is made again without a click. Equality with the undamaged plan shows that it
        // came from the session's inputs and not from the damaged blocks.
        EXPECT_EQ(*second.main->ShownPlan(), good);  // planned again from the same input
    }
}

// Export… never replaces the list's own file or the open session.
TEST(Session, ExportRefusesTheFilesTheWindowReadsFrom)
{
    PlanPlanner planner;
    const std::string list = Write("own.csv", BrightSouth);
    ASSERT_TRUE(planner.panel->LoadFile(list));
    const std::string session = (Scratch() / "own.json").string();
    ASSERT_TRUE(planner.SaveSession(session));
    // Kept to check at the end that the refused exports did not touch the session's file.
    const std::string savedSession = ReadAll(session);
    // Another name for the same file. A comparison of path texts would let it through, so the
    // check has to tell which file a name leads to.
    std::filesystem::create_symlink(list, Scratch() / "own_link.csv");
    const std::pair<std::string, std::string> cases[] = {
        {list, "it is the targets file the list was loaded from"},
        {(Scratch() / "own_link.csv").string(), "it is the targets file the list was loaded from"},
        {session, "it is the open session"},
    };
    // "Export plan…" waits for a plan, then refuses the same files.
    const std::string planFile = (Scratch() / "plan.csv").string();
    EXPECT_FALSE(planner.panel->ExportPlanBtn->isEnabled());
    // Called directly, as the button is disabled: the refusal must also hold in the function
    // itself.
    EXPECT_FALSE(planner.main->ExportPlan(planFile));
    ASSERT_EQ(planner.messages.Messages.size(), 1u);
    EXPECT_EQ(planner.messages.Messages[0],
              planFile + ": not written, no plan is shown: Plan night first.");
    QTest::mouseClick(planner.panel->PlanBtn, Qt::LeftButton);
    EXPECT_TRUE(planner.panel->ExportPlanBtn->isEnabled());
    // The list, the plan and the night sheet are written by different calls. Wrapped alike, they
    // are run against the same three files, which makes nine refusals.
    const std::function<bool(const std::string&)> exports[] = {
        [&](const std::string& file) { return planner.panel->ExportFile(file); },
        [&](const std::string& file) { return planner.main->ExportPlan(file); },
        [&](const std::string& file) { return planner.main->SaveSheet(file); },
    };
    for (const auto& exportTo : exports) {
        for (const auto& [file, why] : cases) {
            planner.messages.Messages.clear();
            EXPECT_FALSE(exportTo(file));
            ASSERT_EQ(planner.messages.Messages.size(), 1u);
            // The message names the file as it was asked for, so for the link it shows the link's
            // path and not that of the list.
            EXPECT_NE(planner.messages.Messages[0].find(file + ": not written, " + why),
                      std::string::npos)
                << planner.messages.Messages[0];
        }
    }
    EXPECT_EQ(ReadAll(list), BrightSouth);
    EXPECT_EQ(ReadAll(session), savedSession);
    // Other names are still written, so the refusals above were about those files and not about
    // exporting as such.
    EXPECT_TRUE(planner.panel->ExportFile((Scratch() / "export.csv").string()));
    EXPECT_TRUE(planner.main->ExportPlan(planFile));
    EXPECT_EQ(ReadAll(planFile).substr(0, 11), "order,name,");
    // Creating a link fails if the name is taken, so it is removed for a further run of this test
    // in the same process.
    std::filesystem::remove(Scratch() / "own_link.csv");
}

TEST(Session, NightSheetSavedAndPrintedOnlyForAPlanUpToDate)
{
    PlanPlanner planner;
    ASSERT_TRUE(planner.panel->LoadFile(Write("sheet.csv", BrightSouth)));
    const std::string sheetFile = (Scratch() / "sheet.pdf").string();
    const std::string printFile = (Scratch() / "printed.pdf").string();
    int dialogs = 0;
    // Replaces the printer dialog. Sending the output to a PDF file lets the test read what was
    // printed, and the counter tells whether a dialog would have opened at all.
    planner.main->ChoosePrinter = [&](QPrinter& printer) {
        ++dialogs;
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(QString::fromStdString(printFile));
        return true;
    };
    EXPECT_FALSE(planner.panel->SaveSheetBtn->isEnabled());
    EXPECT_FALSE(planner.panel->PrintBtn->isEnabled());
    EXPECT_FALSE(planner.main->PrintSheet());
    EXPECT_EQ(dialogs, 0);  // no plan: said before any dialog
    ASSERT_EQ(planner.messages.Messages.size(), 1u);
    EXPECT_EQ(planner.messages.Messages[0], "Nothing printed: no plan is shown: Plan night first.");

    QTest::mouseClick(planner.panel->PlanBtn, Qt::LeftButton);
    EXPECT_TRUE(planner.panel->SaveSheetBtn->isEnabled());
    EXPECT_TRUE(planner.panel->PrintBtn->isEnabled());
    planner.panel->ChooseSheetFile = [&] { return sheetFile; };
    QTest::mouseClick(planner.panel->SaveSheetBtn, Qt::LeftButton);
    // A PDF file starts with these five characters. The content of the sheet is not compared.
    EXPECT_EQ(ReadAll(sheetFile).substr(0, 5), "%PDF-");
    QTest::mouseClick(planner.panel->PrintBtn, Qt::LeftButton);
    EXPECT_EQ(dialogs, 1);
    EXPECT_EQ(ReadAll(printFile).substr(0, 5), "%PDF-");
    // Still the one message from the refused print at the start: saving and printing with a plan
    // add none.
    EXPECT_EQ(planner.messages.Messages.size(), 1u);  // nothing more to say
}

TEST(PlanWindow, ChartDrawsTheListOrThePlannedRowsAsChosen)
{
    PlanPlanner planner;
    ASSERT_TRUE(planner.panel->LoadFile(Write("chart.csv", BrightSouth)));
    QComboBox& choice = *planner.main->ChartListBox;
    // Returns a copy on each call, so a check sees the picture as it is then and not as it was
    // when the test began.
    auto overlay = [&] { return planner.main->NightChart->Picture().Overlay; };
    EXPECT_EQ(choice.currentText(), "none");
    EXPECT_TRUE(overlay().empty());

    choice.setCurrentIndex(choice.findText("every row"));
    EXPECT_EQ(overlay().size(), 15u);  // every accepted row; the typo is refused
    for (const drawing::OverlayCurve& curve : overlay()) {
        EXPECT_TRUE(curve.Label.empty());  // no plan yet
        EXPECT_FALSE(curve.Points.empty());
    }
    QTest::mouseClick(planner.panel->PlanBtn, Qt::LeftButton);
    ASSERT_TRUE(planner.main->ShownPlan());
    const ui::SessionPlan plan = *planner.main->ShownPlan();
    std::size_t labelled = 0;
    // A curve with a label adds 1, one without adds 0. "every row" is still chosen, so the curves
    // of left-out targets remain, unlabelled.
    for (const drawing::OverlayCurve& curve : overlay()) labelled += !curve.Label.empty();
    EXPECT_EQ(labelled, plan.Blocks.size());

    choice.setCurrentIndex(choice.findText("planned rows"));
    ASSERT_EQ(overlay().size(), plan.Blocks.size());
    for (const drawing::OverlayCurve& curve : overlay()) {
        ASSERT_EQ(curve.Blocks.size(), 1u);
        // The label is the place in the plan, counted from 1: "3" leads to the block at index 2.
        // The curves can thus be matched to their blocks without relying on the order in which
        // they are drawn.
        const ui::SessionBlock& block = plan.Blocks.at(std::stoul(curve.Label) - 1);
        EXPECT_EQ(curve.Blocks[0].StartJd, block.StartJd);
        EXPECT_EQ(curve.Blocks[0].Position, block.Position);
    }
    // The choice is remembered for the next window.
    EXPECT_EQ(planner.settings.value("chart/list").toInt(), int(ui::ChartList::PlannedRows));
}

TEST(Session, FailedSaveSaysWhyAndLeavesThePreviousFile)
{
    PlanPlanner planner;
    ASSERT_TRUE(planner.panel->LoadFile(Write("bright.csv", BrightSouth)));
    // The folder in the path does not exist, and saving must report that rather than create it.
    const std::string nowhere = (Scratch() / "no folder" / "night.json").string();
    EXPECT_FALSE(planner.SaveSession(nowhere));
    ASSERT_EQ(planner.messages.Messages.size(), 1u);
    EXPECT_EQ(planner.messages.Messages[0],
              "cannot write \"" + nowhere + "\": No such file or directory.");

    const std::string dir = (Scratch() / "readonly").string();
    std::filesystem::create_directories(dir);
    const std::string file = dir + "/night.json";
    std::ofstream(file) << "previous";
    // The folder loses its write permission while the file keeps its own. Writing into the old
    // file in place would still work, but making a new file beside it does not, so the expected
    // failure goes with a save that never opens the old file for writing.
    std::filesystem::permissions(dir, std::filesystem::perms::owner_read |
                                          std::filesystem::perms::owner_exec);
    // For root the permission makes no difference and the save would succeed, so the check is left
    // out then.
    const bool canWriteAnyway = ::access(dir.c_str(), W_OK) == 0;  // root
    if (!canWriteAnyway) {
        EXPECT_FALSE(planner.SaveSession(file));
        EXPECT_EQ(ReadAll(file), "previous");
    }
    // Given back so that the folder can be written to again. The checks above are EXPECTs, which
    // do not leave the test early, so this line is reached when they fail.
    std::filesystem::permissions(dir, std::filesystem::perms::owner_all);
}

TEST(TelescopeParameters, EditedInTheDialogAndRemembered)
{
    PlanPlanner planner;
    QTest::mouseClick(planner.panel->TelescopeBtn, Qt::LeftButton);
    // The click returns with the dialog open, so the test can fill it in step by step. The window
    // keeps the one dialog, and the reference serves for the later openings too.
    ui::TelescopeDialog& dialog = *planner.main->TelescopeEditor;
    ASSERT_TRUE(dialog.isVisible());
    EXPECT_TRUE(dialog.windowFlags().testFlag(Qt::WindowStaysOnTopHint));  // above the plot
    EXPECT_EQ(dialog.Parameters(), ui::TelescopeParameters{});  // the defaults at first
    dialog.FlipSpin->setValue(9);
    dialog.SlewSpin->setValue(0.25);
    dialog.DurationSpin->setValue(40);
    EXPECT_EQ(dialog.PlacementBox->currentText(), "best airmass");
    // Chosen by its text, so the order of the entries does not matter.
    dialog.PlacementBox->setCurrentIndex(dialog.PlacementBox->findText("as early as possible"));
    QTest::mouseClick(dialog.Buttons->button(QDialogButtonBox::Ok), Qt::LeftButton);
    EXPECT_FALSE(dialog.isVisible());
    // The overhead was not touched in the dialog and stays at its default of 3 minutes.
    const ui::TelescopeParameters set{9, 0.25, 3, 40, scheduling::PlanPlacement::Earliest};
    EXPECT_EQ(planner.main->Telescope, set);
    // Read back from the settings: OK must have stored the values as well as put them into use.
    EXPECT_EQ(ui::LoadTelescopeParameters(planner.settings), set);
    // Without a plan the status line shows the parameters a plan would be made with.
    EXPECT_EQ(planner.panel->PlanStatusLbl->text().toStdString(),
              "flip 9 min \u00b7 slew 0.25\u00b0/s \u00b7 overhead 3 min \u00b7 40 min a target "
              "\u00b7 as early as possible");
    // Opened again, the dialog shows the parameters in use.
    QTest::mouseClick(planner.panel->TelescopeBtn, Qt::LeftButton);
    EXPECT_EQ(dialog.PlacementBox->currentText(), "as early as possible");
    QTest::mouseClick(dialog.Buttons->button(QDialogButtonBox::Cancel), Qt::LeftButton);

    // Cancel keeps them.
    QTest::mouseClick(planner.panel->TelescopeBtn, Qt::LeftButton);
    // Changed but not confirmed: the window must still have the 9 minutes for a flip, not this 1.
    dialog.FlipSpin->setValue(1);
    QTest::mouseClick(dialog.Buttons->button(QDialogButtonBox::Cancel), Qt::LeftButton);
    EXPECT_EQ(planner.main->Telescope, set);

    // A remembered value that cannot be used gives its default, the others stay.
    planner.settings.setValue("telescope/slew_deg_per_s", "fast");
    planner.settings.setValue("telescope/overhead_minutes", -4);
    planner.settings.setValue("telescope/placement", "late");
    // "fast" is no number, so the slew falls back to 1.0. An overhead of -4 gives 3, and "late"
    // gives the default placement. The flip's 9 and the 40 minutes per target were stored well and
    // stay, so one bad value does not reset the rest.
    EXPECT_EQ(ui::LoadTelescopeParameters(planner.settings),
              (ui::TelescopeParameters{9, 1.0, 3, 40}));
}

}  // namespace
