// The list panel's sessions and telescope parameters, driven offscreen: a session saved and
// opened in another window shows the same evening, list and parameters; a session that cannot
// be taken leaves everything shown as it was; the parameters are remembered in the settings.
#include <QDoubleSpinBox>
#include <QDialogButtonBox>
#include <QTest>

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "ui/limits_row.h"
#include "ui/planner_options.h"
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

std::filesystem::path Scratch()
{
    const std::filesystem::path dir = std::filesystem::temp_directory_path() /
                                      ("orvel_plan_window_test_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    return dir;
}

std::string Write(const std::string& name, const std::string& text)
{
    const std::filesystem::path path = Scratch() / name;
    std::ofstream(path, std::ios::binary) << text;
    return path.string();
}

std::string ReadAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The planner on an evening, in a window of the size of a 1920 x 1080 screen.
struct PlanPlanner : Planner {
    explicit PlanPlanner(planning::LocalTimeReading now = At(2010, 5, 15, 22)) : Planner(now)
    {
        Start();
        main->setWindowState(Qt::WindowNoState);
        main->resize(1920, 1040);
        panel = main->TargetTablePanel;
    }
    std::string Json() const { return ui::SessionJson(main->CurrentSession()).toStdString(); }

    ui::TargetPanel* panel;
};

TEST(Session, SavedAndOpenedInAnotherWindowShowsTheSame)
{
    PlanPlanner first;
    ASSERT_TRUE(first.panel->LoadFile(Write("bright.csv", BrightSouth)));
    first.main->DatePickerChosen(2010, 5, 20);
    planning::ObservingLimits limits;
    limits.MinAltitude = 25;
    first.main->LimitsRow->SetLimits(limits);
    first.main->LimitsRowChange();
    first.main->SetTelescopeParameters({8, 0.5, 2, 25});
    const std::string file = (Scratch() / "night.json").string();
    first.panel->ChooseSaveSessionFile = [&] { return file; };
    QTest::mouseClick(first.panel->SaveBtn, Qt::LeftButton);
    ASSERT_TRUE(first.messages.Messages.empty()) << first.messages.Messages[0];

    PlanPlanner second(At(2011, 1, 2, 3));
    second.panel->ChooseOpenSessionFile = [&] { return file; };
    QTest::mouseClick(second.panel->OpenBtn, Qt::LeftButton);
    ASSERT_TRUE(second.messages.Messages.empty()) << second.messages.Messages[0];
    EXPECT_EQ(second.Spins(), "2010-5-20");
    EXPECT_EQ(second.main->TargetTablePanel->Model->rowCount(), 16);
    EXPECT_EQ(second.main->Telescope, (ui::TelescopeParameters{8, 0.5, 2, 25}));
    EXPECT_EQ(second.Json(), first.Json());
    EXPECT_EQ(second.Json(), ReadAll(file));
}

TEST(Session, OpenedAtStartGivesTheEveningInPlaceOfTheClock)
{
    PlanPlanner saved;
    ASSERT_TRUE(saved.panel->LoadFile(Write("bright.csv", BrightSouth)));
    saved.main->DatePickerChosen(2010, 6, 1);
    const std::string file = (Scratch() / "start.json").string();
    ASSERT_TRUE(saved.main->SaveSession(file));

    // As orvel_obsplanner --session FILE: opened after the window is made, before its start-up
    // timer has run.
    Planner planner(At(2012, 3, 4, 22));
    ASSERT_TRUE(planner.main->OpenSession(file));
    planner.Start();
    EXPECT_EQ(planner.Spins(), "2010-6-1");
    EXPECT_EQ(ui::SessionJson(planner.main->CurrentSession()), ui::SessionJson(saved.main->CurrentSession()));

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
        EXPECT_EQ(read.Text.rfind(row.textStart, 0), 0u) << read.Text;
        ASSERT_EQ(read.Options.has_value(), row.session != nullptr);
        if (read.Options) EXPECT_EQ(read.Options->SessionFile, row.session);
    }
}

TEST(Session, RefusedSessionKeepsWhatIsOpen)
{
    PlanPlanner planner;
    ASSERT_TRUE(planner.panel->LoadFile(Write("bright.csv", BrightSouth)));
    planner.main->SetTelescopeParameters({6, 2, 1, 10});
    const std::string before = planner.Json();

    std::string future = ui::SessionJson(planner.main->CurrentSession()).toStdString();
    future.replace(future.find("\"version\": 1"), 12, "\"version\": 7");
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
        planner.messages.Messages.clear();
        EXPECT_FALSE(planner.main->OpenSession(c.file)) << c.name;
        ASSERT_EQ(planner.messages.Messages.size(), 1u) << c.name;
        const std::string& shown = planner.messages.Messages[0];
        EXPECT_NE(shown.find(c.message), std::string::npos) << c.name << ": " << shown;
        EXPECT_EQ(shown.substr(0, Scratch().string().size()), Scratch().string()) << c.name;
        EXPECT_EQ(planner.Json(), before) << c.name;
        EXPECT_EQ(planner.Spins(), "2010-5-15") << c.name;
    }
}

TEST(Session, FailedSaveSaysWhyAndLeavesThePreviousFile)
{
    PlanPlanner planner;
    ASSERT_TRUE(planner.panel->LoadFile(Write("bright.csv", BrightSouth)));
    const std::string nowhere = (Scratch() / "no folder" / "night.json").string();
    EXPECT_FALSE(planner.main->SaveSession(nowhere));
    ASSERT_EQ(planner.messages.Messages.size(), 1u);
    EXPECT_EQ(planner.messages.Messages[0],
              "cannot write \"" + nowhere + "\": No such file or directory.");

    const std::string dir = (Scratch() / "readonly").string();
    std::filesystem::create_directories(dir);
    const std::string file = dir + "/night.json";
    std::ofstream(file) << "previous";
    std::filesystem::permissions(dir, std::filesystem::perms::owner_read |
                                          std::filesystem::perms::owner_exec);
    const bool canWriteAnyway = ::access(dir.c_str(), W_OK) == 0;  // root
    if (!canWriteAnyway) {
        EXPECT_FALSE(planner.main->SaveSession(file));
        EXPECT_EQ(ReadAll(file), "previous");
    }
    std::filesystem::permissions(dir, std::filesystem::perms::owner_all);
}

TEST(TelescopeParameters, EditedInTheDialogAndRemembered)
{
    PlanPlanner planner;
    QTest::mouseClick(planner.panel->TelescopeBtn, Qt::LeftButton);
    ui::TelescopeDialog& dialog = *planner.main->TelescopeEditor;
    ASSERT_TRUE(dialog.isVisible());
    EXPECT_EQ(dialog.Parameters(), ui::TelescopeParameters{});  // the defaults at first
    dialog.FlipSpin->setValue(9);
    dialog.SlewSpin->setValue(0.25);
    dialog.DurationSpin->setValue(40);
    QTest::mouseClick(dialog.Buttons->button(QDialogButtonBox::Ok), Qt::LeftButton);
    EXPECT_FALSE(dialog.isVisible());
    const ui::TelescopeParameters set{9, 0.25, 3, 40};
    EXPECT_EQ(planner.main->Telescope, set);
    EXPECT_EQ(ui::LoadTelescopeParameters(planner.settings), set);
    EXPECT_EQ(planner.panel->PlanStatusLbl->text().toStdString(),
              "flip 9 min \u00b7 slew 0.25\u00b0/s \u00b7 overhead 3 min \u00b7 40 min a target");

    // Cancel keeps them.
    QTest::mouseClick(planner.panel->TelescopeBtn, Qt::LeftButton);
    dialog.FlipSpin->setValue(1);
    QTest::mouseClick(dialog.Buttons->button(QDialogButtonBox::Cancel), Qt::LeftButton);
    EXPECT_EQ(planner.main->Telescope, set);

    // A remembered value that cannot be used gives its default, the others stay.
    planner.settings.setValue("telescope/slew_deg_per_s", "fast");
    planner.settings.setValue("telescope/overhead_minutes", -4);
    EXPECT_EQ(ui::LoadTelescopeParameters(planner.settings),
              (ui::TelescopeParameters{9, 1.0, 3, 40}));
}

}  // namespace
