// The planner's window and orvel_night --plan make the same plan of the same list for the same
// evening, limits and telescope parameters, and "Export plan…" writes the tool's plan CSV.
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

#include <algorithm>
#include <fstream>
#include <iterator>

#include "app/night/tests/test_support.h"
#include "ui/tests/window_driver.h"
#include "ui/limits_row.h"
#include "ui/target_panel.h"

namespace {

using namespace night_test;
using window_test::Planner;

// Bright southern targets with their own durations and priorities, and one typo.
const char* const List =
    "name,ra,dec,duration,priority,min_alt\n"
    "Canopus,6 23 57.1,-52 41 44,40,2,\n"
    "Achernar,1 37 42.8,-57 14 12,,,\n"
    "Alpha Cen,14 39 36.5,-60 50 2,60,1,\n"
    "Hadar,14 3 49.4,-60 22 23,,,40\n"
    "Acrux,12 26 35.9,-63 5 57,20,3,\n"
    "Antares,16 29 24.5,-26 25 55,90,,\n"
    "Shaula,17 33 36.5,-37 6 14,,7,\n"
    "Fomalhaut,22 57 39.0,-29 37 20,,,\n"
    "Eta Carinae,10 45 3.6,-59 41 4,120,2,\n"
    "Omega Cen,13 26 47.3,-47 28 46,,,\n"
    "47 Tuc,0 24 5.4,-72 4 53,,,\n"
    "LMC,5 23 34.5,-69 45 22,,,\n"
    "Sgr A*,17 45 40,-29 0 28,45,1,\n"
    "typo,24 0 0,-30,,,\n";

// The same list, evening, limits and parameters go once through the window's controls and once
// through the options. Every value set on one side has its partner on the other, so a change to
// either has to be made in both.
TEST(PlanWindowIdentity, TheWindowAndTheToolGiveTheSamePlan)
{
    const std::filesystem::path file = TempDir("plan_identity") / "list.csv";
    std::ofstream(file) << List;

    Planner planner(At(2010, 5, 15, 22));
    planner.Start();
    ui::TargetPanel& panel = *planner.main->TargetTablePanel;
    // Loading succeeds although the last line is a typo, as a refused line does not refuse the
    // list.
    ASSERT_TRUE(panel.LoadFile(file.string()));
    // The window's clock stands at 15 May and the picker moves it to the 20th, so the test also
    // shows that the plan follows the chosen evening and not the clock.
    planner.main->DatePickerChosen(2010, 5, 20);
    planning::ObservingLimits limits;
    limits.MinAltitude = 25;
    limits.MaxAirmass = 2.5;
    planner.main->LimitsRow->SetLimits(limits);
    // The handler is called here by the test itself, so that the new limits are in force before
    // the button is pressed.
    planner.main->LimitsRowChange();
    // The values are positional: flip minutes, slew rate, overhead and duration, matching 8, 0.5,
    // 2 and 25 in the tool's options below.
    planner.main->SetTelescopeParameters({8, 0.5, 2, 25});
    // mouseClick delivers its events before it returns, so the plan can be read on the next line.
    QTest::mouseClick(panel.PlanBtn, Qt::LeftButton);
    ASSERT_TRUE(planner.main->ShownPlan());
    const ui::SessionPlan& shown = *planner.main->ShownPlan();

    const ToolRun run = RunTool({"--targets", file.string(), "--plan", "--json", "--evening",
                                 "2010-5-20", "--min-altitude", "25", "--max-airmass", "2.5",
                                 "--flip-minutes", "8", "--slew-rate", "0.5",
                                 "--overhead-minutes", "2", "--duration-minutes", "25", "--dir",
                                 ORVEL_DATA_DIR});
    ASSERT_EQ(run.Status, 0) << run.Err;
    const QJsonObject plan =
        QJsonDocument::fromJson(QByteArray::fromStdString(run.Out)).object().value("plan").toObject();
    // Text that is not JSON gives an empty document and from it an empty object, so this one check
    // covers both broken output and a missing plan.
    ASSERT_FALSE(plan.isEmpty()) << run.Out;

    // The window's blocks hold an index into the table and the JSON holds names, so the index is
    // resolved through the panel's model.
    const auto name = [&](std::size_t target) {
        return QString::fromStdString(panel.Model->Table().Target(target).Name);
    };
    // The doubles are compared exactly, here and for the blocks. This holds only while the tool
    // prints enough digits to read back the same value and both sides do the same arithmetic.
    EXPECT_EQ(plan.value("plan_start").toDouble(), shown.PlanStartJd);
    const QJsonArray blocks = plan.value("blocks").toArray();
    // The sizes are asserted before the loop, as its index is used on both lists.
    ASSERT_EQ(static_cast<std::size_t>(blocks.size()), shown.Blocks.size());
    ASSERT_GE(blocks.size(), 3);
    for (qsizetype k = 0; k < blocks.size(); ++k) {
        const QJsonObject block = blocks[k].toObject();
        const ui::SessionBlock& mine = shown.Blocks[static_cast<std::size_t>(k)];
        SCOPED_TRACE(k);
        EXPECT_EQ(block.value("name").toString(), name(mine.Target));
        EXPECT_EQ(block.value("position").toString(), planning::PositionName(mine.Position));
        EXPECT_EQ(block.value("start").toDouble(), mine.StartJd);
        EXPECT_EQ(block.value("end").toDouble(), mine.EndJd);
    }
    const QJsonArray unscheduled = plan.value("unscheduled").toArray();
    // Targets left out must agree in order and reason as well, not just in number.
    ASSERT_EQ(static_cast<std::size_t>(unscheduled.size()), shown.Unscheduled.size());
    for (qsizetype k = 0; k < unscheduled.size(); ++k) {
        const QJsonObject out = unscheduled[k].toObject();
        const ui::SessionUnscheduled& mine = shown.Unscheduled[static_cast<std::size_t>(k)];
        EXPECT_EQ(out.value("name").toString(), name(mine.Target));
        EXPECT_EQ(out.value("reason").toString().toStdString(), mine.Reason);
    }
}

// "Export plan…" writes the bytes of --plan-csv, for either placement.
TEST(PlanWindowIdentity, ExportPlanWritesTheToolsPlanCsv)
{
    const std::filesystem::path dir = TempDir("plan_export_identity");
    const std::filesystem::path file = dir / "list.csv";
    std::ofstream(file) << List;
    // Binary reading keeps the line ends, which belong to the bytes being compared.
    const auto read = [](const std::filesystem::path& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    };
    for (const scheduling::PlanPlacement placement :
         {scheduling::PlanPlacement::Best, scheduling::PlanPlacement::Earliest}) {
        // The word serves as part of the file names and as the value of --plan-place, so the
        // window's text for a placement must be one the option accepts.
        const std::string where = ui::PlacementText(placement);
        SCOPED_TRACE(where);
        // A new window for each placement keeps the plan and messages of the first turn out of the
        // second.
        Planner planner(At(2010, 5, 15, 22));
        planner.Start();
        ui::TargetPanel& panel = *planner.main->TargetTablePanel;
        ASSERT_TRUE(panel.LoadFile(file.string()));
        planner.main->DatePickerChosen(2010, 5, 20);
        planning::ObservingLimits limits;
        limits.MinAltitude = 25;
        planner.main->LimitsRow->SetLimits(limits);
        planner.main->LimitsRowChange();
        planner.main->SetTelescopeParameters({8, 0.5, 2, 25, placement});
        QTest::mouseClick(panel.PlanBtn, Qt::LeftButton);
        // A click on a disabled button does nothing, so without this check the failure would show
        // up later as a missing file.
        ASSERT_TRUE(panel.ExportPlanBtn->isEnabled());
        const std::filesystem::path exported = dir / ("window_" + where + ".csv");
        // The function stands in for the file dialog, which would otherwise wait for a user. It
        // captures the path by reference, which is valid because the click comes in the same turn
        // of the loop.
        panel.ChooseExportPlanFile = [&] { return exported.string(); };
        QTest::mouseClick(panel.ExportPlanBtn, Qt::LeftButton);
        ASSERT_TRUE(planner.messages.Messages.empty()) << planner.messages.Messages[0];

        const std::filesystem::path tool = dir / ("tool_" + where + ".csv");
        const ToolRun run = RunTool({"--targets", file.string(), "--plan", "--plan-csv",
                                     tool.string(), "--evening", "2010-5-20", "--min-altitude",
                                     "25", "--flip-minutes", "8", "--slew-rate", "0.5",
                                     "--overhead-minutes", "2", "--duration-minutes", "25",
                                     "--plan-place", where, "--dir", ORVEL_DATA_DIR});
        ASSERT_EQ(run.Status, 0) << run.Err;
        const std::string csv = read(tool);
        // Two unreadable files would both read as empty and compare equal. Requiring at least six
        // line ends rules that out.
        EXPECT_GT(std::count(csv.begin(), csv.end(), '\n'), 5);
        EXPECT_EQ(read(exported), csv);
    }
}

}  // namespace
