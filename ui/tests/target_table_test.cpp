// The main window's list of tonight's targets, driven offscreen: loading (button, drop, bad
// files), sorting and filtering, choosing a row by mouse and keys, the date, the export, and
// the program's command line.
#include <QDropEvent>
#include <QHeaderView>
#include <QWidget>
#include <QMenu>
#include <QMimeData>
#include <QTest>
#include <QThreadPool>
#include <QUrl>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "astro/moon.h"
#include "targets/night_target.h"
#include "targets/batch.h"
#include "text/format.h"
#include "drawing/night_chart.h"
#include "ui/night_chart_widget.h"
#include "platform/planner_options.h"
#include "ui/target_panel.h"
#include "platform/tests/file_size_limit.h"
#include "ui/tests/window_driver.h"

namespace {

using window_test::At;
using window_test::Planner;
using Model = ui::TargetTableModel;

const int NameColumn = Model::Column("name");
const int RaColumn = Model::Column("ra");
const int DecColumn = Model::Column("dec");
const int ValidColumn = Model::Column("valid");
const int MoonColumn = Model::Column("moon_distance");

const char* const Fixture =
    "# tonight's list\n"
    "name,ra,dec\n"
    "Orion nebula,5 35 17,-5 23 28\n"
    "Eta Carinae,10 45 3.6,-59 41 4\n"
    "\n"
    "Sgr A*,174540,-29 0 28\n"
    "typo,24 0 0,-30\n"
    "M 4,16 23 35,-26 31 32\n"
    "Alpha Cen,14 39 36,-60 50 2\n"
    "nine,9 0 0,-40\n";

// A scratch folder of this process, so that parallel test runs keep apart.
std::filesystem::path Scratch()
{
    const std::filesystem::path dir = std::filesystem::temp_directory_path() /
                                      ("orvel_table_test_" + std::to_string(::getpid()));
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
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The planner on the evening of 2010-05-15, in a window of the size of a 1920 x 1080 screen.
struct TablePlanner : Planner {
    TablePlanner() : Planner(At(2010, 5, 15, 22))
    {
        Start();
        main->setWindowState(Qt::WindowNoState);
        main->resize(1920, 1040);
        panel = main->TargetTablePanel;
    }

    // The column's texts in the order the view shows them.
    std::vector<std::string> Column(int column) const
    {
        std::vector<std::string> texts;
        for (int r = 0; r < panel->Proxy->rowCount(); ++r)
            texts.push_back(panel->Proxy->index(r, column).data().toString().toStdString());
        return texts;
    }

    // The window's target as the observer reads it.
    struct Shown {
        std::string Ra, Dec, RaColour, DecColour, ReverseIn, MainIn, ReverseOut, MainOut;
        bool PlotEnabled, PlotChecked, ReachShown;
        std::string ReachMain, ReachReverse, ReachEither, ReachHighest;
        bool operator==(const Shown&) const = default;
    };
    Shown Seen()
    {
        Paint();
        const Tw_orvel_pointing& w = *main;
        return {w.TargetRAedit->Text(),          w.TargetDecedit->Text(),
                w.RAlbl->FontColor().name().toStdString(),
                w.DecLbl->FontColor().name().toStdString(),
                w.ObjRevInHourlbl->Caption(),    w.ObjMainInHourlbl->Caption(),
                w.ObjRevOutHourlbl->Caption(),   w.ObjMainOutHourlbl->Caption(),
                w.PltObjChkbox->isEnabled(),     w.PltObjChkbox->isChecked(),
                w.ReachGroup->isVisible(),       w.ReachMainLbl->Caption(),
                w.ReachReverseLbl->Caption(),    w.ReachEitherLbl->Caption(),
                w.ReachHighestLbl->Caption()};
    }

    ui::TargetPanel* panel;
};

TEST(TargetTable, LoadsAFileThenSortsAndFilters)
{
    TablePlanner planner;
    ui::TargetPanel& panel = *planner.panel;
    // The panel fills the area right of the target column, above the night chart.
    EXPECT_EQ(panel.geometry(), QRect(872, 8, 1920 - 8 - 872, 1040 / 2 - 16));

    const std::string file = Write("tonight.csv", Fixture);
    panel.ChooseTargetsFile = [&] { return file; };
    QTest::mouseClick(panel.TargetsBtn, Qt::LeftButton);
    EXPECT_TRUE(planner.messages.Messages.empty());
    EXPECT_EQ(planner.Column(NameColumn),
              (std::vector<std::string>{"Orion nebula", "Eta Carinae", "Sgr A*", "typo", "M 4",
                                        "Alpha Cen", "nine"}));
    // The edits' normalised texts, and the refused line kept, greyed, with its reason.
    EXPECT_EQ(planner.Column(DecColumn)[0], " -5 23 28");
    EXPECT_EQ(planner.Column(RaColumn)[2], "17 45 40");
    EXPECT_EQ(panel.Proxy->index(3, ValidColumn).data(Qt::ToolTipRole).toString().toStdString(),
              "Refused: RA must be 0 to 23 59 59.9, e.g. 5 35 17");
    EXPECT_EQ(panel.Proxy->index(3, 0).data(Qt::ForegroundRole).value<QColor>(), QColor(Qt::gray));
    EXPECT_EQ(planner.Column(MoonColumn)[3], "");
    EXPECT_NE(planner.Column(MoonColumn)[0], "");

    // Declinations sort as numbers (as text " -5 23 28" would come first); the refused row,
    // with no value, comes first.
    panel.TableView->sortByColumn(DecColumn, Qt::AscendingOrder);
    EXPECT_EQ(planner.Column(NameColumn),
              (std::vector<std::string>{"typo", "Alpha Cen", "Eta Carinae", "nine", "Sgr A*",
                                        "M 4", "Orion nebula"}));
    // Names without regard to case; the Moon's distance as a number, descending.
    panel.TableView->sortByColumn(NameColumn, Qt::AscendingOrder);
    EXPECT_EQ(planner.Column(NameColumn).front(), "Alpha Cen");
    EXPECT_EQ(planner.Column(NameColumn).back(), "typo");
    panel.TableView->sortByColumn(MoonColumn, Qt::DescendingOrder);
    const std::vector<std::string> moon = planner.Column(MoonColumn);
    for (std::size_t i = 1; i + 1 < moon.size(); ++i)
        EXPECT_GE(std::stod(moon[i - 1]), std::stod(moon[i])) << i;
    EXPECT_EQ(moon.back(), "");

    QTest::keyClicks(panel.FilterEdit, "NE");
    panel.TableView->sortByColumn(NameColumn, Qt::AscendingOrder);
    EXPECT_EQ(planner.Column(NameColumn),
              (std::vector<std::string>{"nine", "Orion nebula"}));
    panel.FilterEdit->clear();
    EXPECT_EQ(panel.Proxy->rowCount(), 7);
}

// On a 1366-pixel screen the row of buttons leaves the filter too little room: the time format
// box moves down beside the plan's buttons and the status line gets a row of its own, so that
// neither the filter nor the telescope's summary is cut; on a wide screen the rows stay as they
// were.
TEST(TargetTable, NarrowScreensKeepTheFilterAndStatusWhole)
{
    TablePlanner planner;
    ui::TargetPanel& panel = *planner.panel;
    for (int width : {1920, 1366}) {
        SCOPED_TRACE(width);
        planner.main->resize(width, 740);
        QCoreApplication::processEvents();
        EXPECT_GE(panel.FilterEdit->width(), 140);
        EXPECT_GE(panel.PlanStatusLbl->width(), panel.PlanStatusLbl->sizeHint().width());
        EXPECT_LE(panel.TimeFormatBox->geometry().right(), panel.width());
        EXPECT_FALSE(panel.PlanStatusLbl->geometry().intersects(panel.TimeFormatBox->geometry()));
        EXPECT_GE(panel.TableView->y(), panel.PlanStatusLbl->geometry().bottom());
        EXPECT_EQ(panel.TimeFormatBox->y() > 0, width == 1366);
    }
}

TEST(TargetTable, ChoosingARowShowsWhatTypingShows)
{
    TablePlanner chosen;
    chosen.panel->LoadFile(Write("choose.csv", Fixture));
    chosen.panel->TableView->sortByColumn(DecColumn, Qt::DescendingOrder);
    TablePlanner typed;
    // Orion (first by declination, descending), Sgr A* typed as "174540", and the refused line.
    const struct {
        const char* name;
        const char* ra;
        const char* dec;
    } rows[] = {{"Orion nebula", "5 35 17", "-5 23 28"},
                {"Sgr A*", "174540", "-29 0 28"},
                {"typo", "24 0 0", "-30"}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const QModelIndexList found = chosen.panel->Proxy->match(
            chosen.panel->Proxy->index(0, 0), Qt::DisplayRole, row.name, 1, Qt::MatchExactly);
        ASSERT_EQ(found.size(), 1);
        QTableView* view = chosen.panel->TableView;
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {},
                          view->visualRect(found[0]).center());
        // Processed at once: no target timer left to wait for.
        EXPECT_FALSE(chosen.main->Timer2.Enabled());

        typed.Target(row.ra, row.dec, true);
        EXPECT_EQ(chosen.Seen(), typed.Seen());
        if (row.ra[0] == '5') {
            EXPECT_EQ(chosen.Seen().MainOut, "Main-Out UT [h]:        0.48");
            EXPECT_TRUE(chosen.Seen().ReachShown);
        }
    }
    EXPECT_TRUE(chosen.Seen().PlotChecked);
    EXPECT_EQ(chosen.Seen().RaColour, "#ff0000");
}

TEST(TargetTable, UpAndDownKeysMoveThroughTheList)
{
    TablePlanner planner;
    planner.panel->LoadFile(Write("keys.csv", Fixture));
    QTableView* view = planner.panel->TableView;
    view->setFocus();
    view->setCurrentIndex(planner.panel->Proxy->index(0, 0));
    EXPECT_EQ(planner.main->TargetRAedit->Text(), " 5 35 17");
    QTest::keyClick(view, Qt::Key_Down);
    EXPECT_EQ(planner.main->TargetRAedit->Text(), "10 45  4");
    EXPECT_EQ(planner.main->TargetDecedit->Text(), "-59 41  4");
    QTest::keyClick(view, Qt::Key_Down);
    QTest::keyClick(view, Qt::Key_Up);
    EXPECT_EQ(planner.main->TargetRAedit->Text(), "10 45  4");
    EXPECT_TRUE(planner.main->PltObjChkbox->isChecked());
}

TEST(TargetTable, ADateChangeRecomputesEveryRow)
{
    TablePlanner planner;
    planner.panel->LoadFile(Write("date.csv", Fixture));
    const std::vector<std::string> before = planner.Column(MoonColumn);
    planner.main->ObsDaySpnEdit->stepUp();
    ASSERT_EQ(planner.Spins(), "2010-5-16");
    const std::vector<std::string> after = planner.Column(MoonColumn);
    EXPECT_NE(after, before);

    // Every row is the new night's, as the window and the plain crossing search see it.
    const planning::TargetTable& table = planner.panel->Model->Table();
    const Tw_orvel_pointing& w = *planner.main;
    EXPECT_EQ(table.Night().TonightJd, w.TonightJd);
    for (std::size_t i = 0; i < table.Size(); ++i) {
        const planning::TargetEntry& entry = table.Target(i).Entry;
        if (!entry.TargetValid) continue;
        SCOPED_TRACE(table.Target(i).Name);
        const planning::TargetNight night = planning::TargetNightFor(
            entry, w.TonightJd, {w.NightStartJd, w.NightEndJd}, planner.plot->SiteLongitudeWest);
        const planning::AccessibilityTimes plain =
            planning::ComputeAccessibility(planner.plot->RestrictionTables, night);
        const planning::AccessibilityTimes& row = table.Row(i)->Times;
        EXPECT_EQ(row.MainIn, plain.MainIn);
        EXPECT_EQ(row.MainOut, plain.MainOut);
        EXPECT_EQ(row.ReverseIn, plain.ReverseIn);
        EXPECT_EQ(row.ReverseOut, plain.ReverseOut);
        EXPECT_EQ(after[i], planning::Format("%.1f", astro::MoonSeparation(w.TonightJd,
                                                                          entry.TargetRa,
                                                                          entry.TargetDec)));
    }
}

TEST(TargetTable, BadFilesAreRefusedAndTheListStays)
{
    TablePlanner planner;
    ui::TargetPanel& panel = *planner.panel;
    ASSERT_TRUE(panel.LoadFile(Write("good.csv", Fixture)));

    const std::filesystem::path fifo = Scratch() / "fifo.csv";
    std::filesystem::remove(fifo);
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const std::string huge = Write("huge.csv", "");
    std::filesystem::resize_file(huge, planning::MaxTargetsFileSize + 1);  // sparse
    const struct {
        std::string file, reason;
    } cases[] = {
        {(Scratch() / "missing.csv").string(),
         "cannot read the targets file: No such file or directory"},
        {Scratch().string(), "cannot read the targets file: Is a directory"},
        {fifo.string(), "cannot read the targets file: not a regular file (a FIFO)"},
        {"/dev/zero", "cannot read the targets file: not a regular file (a character device)"},
        {huge, "cannot read the targets file: larger than 64 MiB"},
        {Write("binary.csv", std::string("a,1 0 0,2\n\0\x01\x02", 13)),
         "a binary file (it holds NUL bytes), not a CSV text"},
        // Files that yield no target: the list stays and the message says why.
        {Write("empty.csv", ""), "no target was found: the file is empty"},
        {Write("header.csv", "name,ra,dec\r\n\n"),
         "no target was found: it holds only the header line name,ra,dec"},
        {Write("comments.csv", "# to do\n\n"), "no target was found: it holds only comments"},
        {Write("image.csv", "\x89PNG\r\n\x1a\n\xff\xfe\x01\n"),
         "no target was found: it is not a CSV text (it holds binary data)"},
        {Write("semicolons.csv", "a;1 0 0;2\n"),
         "no target was found: no line reads name,ra,dec:\n" +
             (Scratch() / "semicolons.csv").string() +
             ":1: expected three fields name,ra,dec, found 1; line skipped"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        planner.messages.Messages.clear();
        EXPECT_FALSE(panel.LoadFile(c.file));
        EXPECT_EQ(planner.messages.Messages,
                  std::vector<std::string>{c.file + ": " + c.reason + ". The list shown stays."});
        EXPECT_EQ(panel.Proxy->rowCount(), 7);
    }

    // Lines that are not name,ra,dec are skipped, and said once with where they are.
    planner.messages.Messages.clear();
    const std::string partly =
        Write("partly.csv", "A,1 0 0,-20\nB,2 0 0\n\"C,3 0 0,-20\nD,4 0 0,-20,x\n");
    EXPECT_TRUE(panel.LoadFile(partly));
    EXPECT_EQ(planner.Column(NameColumn), (std::vector<std::string>{"A"}));
    ASSERT_EQ(planner.messages.Messages.size(), 1u);
    const std::string& message = planner.messages.Messages[0];
    EXPECT_EQ(message.rfind("3 lines were skipped", 0), 0u) << message;
    for (const char* line : {":2: ", ":3: ", ":4: "})
        EXPECT_NE(message.find(partly + line), std::string::npos) << line;
}

TEST(TargetTable, DroppingAFileLoadsIt)
{
    TablePlanner planner;
    QMimeData mime;
    mime.setUrls({QUrl::fromLocalFile(QString::fromStdString(Write("drop.csv", Fixture)))});
    QDragEnterEvent enter(QPoint(1000, 100), Qt::CopyAction, &mime, Qt::LeftButton,
                          Qt::NoModifier);
    QApplication::sendEvent(planner.main.get(), &enter);
    EXPECT_TRUE(enter.isAccepted());
    QDropEvent drop(QPointF(1000, 100), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(planner.main.get(), &drop);
    EXPECT_EQ(planner.panel->Proxy->rowCount(), 7);
}

TEST(TargetTable, ExportWritesTheBatchRowsOfTheNightShown)
{
    TablePlanner planner;
    ui::TargetPanel& panel = *planner.panel;
    panel.LoadFile(Write("export.csv", Fixture));
    planner.main->ObsDaySpnEdit->stepUp();
    QTest::keyClicks(panel.FilterEdit, "T");  // Eta Carinae and the refused typo
    panel.TableView->sortByColumn(NameColumn, Qt::AscendingOrder);
    const std::string out = (Scratch() / "out.csv").string();
    panel.ChooseExportFile = [&] { return out; };
    QTest::mouseClick(panel.ExportBtn, Qt::LeftButton);
    EXPECT_TRUE(planner.messages.Messages.empty());

    // What orvel_night's batch writes for the same targets on the same evening.
    std::ostringstream batch;
    planning::WriteBatchHeader(batch);
    std::vector<planning::TargetLine> lines;
    for (const char* name : {"Eta Carinae", "typo"}) {
        const std::string text = std::string(Fixture);
        const std::size_t at = text.find(std::string("\n") + name + ",") + 1;
        lines.push_back(planning::ReadTargets(text.substr(at, text.find('\n', at) - at), "x")
                            .Targets.front());
    }
    const std::vector<planning::PreparedTarget> targets = planning::PrepareTargets(lines);
    ASSERT_TRUE(planning::PlanBatch({2010, 5, 16}, 1, planner.plot->RestrictionTables, targets,
                                    planner.messages, [&](const planning::BatchRow& row) {
                                        planning::WriteBatchRow(batch, row, false);
                                    }));
    EXPECT_EQ(ReadAll(out), batch.str());

    EXPECT_FALSE(panel.ExportFile((Scratch() / "no" / "such.csv").string()));
    ASSERT_EQ(planner.messages.Messages.size(), 1u);
    EXPECT_NE(planner.messages.Messages[0].find("such.csv: cannot be written: No such file"),
              std::string::npos);
}

TEST(TargetTable, DialogsStartInTheListsFolderOrTheLastExportsAndRememberIt)
{
    TablePlanner planner;
    ui::TargetPanel& panel = *planner.panel;
    const std::filesystem::path documents = Scratch() / "documents";
    const std::filesystem::path lists = Scratch() / "lists";
    const std::filesystem::path exports = Scratch() / "exports";
    const std::filesystem::path examples = Scratch() / "examples";
    for (const auto& folder : {documents, lists, exports})
        std::filesystem::create_directories(folder);
    panel.DocumentsFolder = [&] { return documents; };

    // Nothing loaded or exported yet: the documents folder, not the working folder; a first
    // list is looked for among the installed examples, when they are there.
    panel.ExamplesFolder = examples;
    EXPECT_EQ(panel.ExportStartFolder(), documents);
    EXPECT_EQ(panel.TargetsStartFolder(), documents);
    std::filesystem::create_directories(examples);
    EXPECT_EQ(panel.TargetsStartFolder(), examples);
    ASSERT_TRUE(panel.LoadFile(Write("lists/tonight.csv", Fixture)));
    EXPECT_EQ(panel.ExportStartFolder(), lists);
    EXPECT_EQ(panel.TargetsStartFolder(), lists);
    ASSERT_TRUE(panel.ExportFile((exports / "out.csv").string()));
    EXPECT_EQ(panel.ExportStartFolder(), exports);
    EXPECT_EQ(planner.settings.value(ui::TargetPanel::ExportFolderKey).toString().toStdString(),
              exports.string());
    // A remembered folder that is gone is passed over.
    std::filesystem::remove_all(exports);
    EXPECT_EQ(panel.ExportStartFolder(), lists);
}

TEST(TargetTable, AFailedExportLeavesThePreviousFileAsItWas)
{
    TablePlanner planner;
    ui::TargetPanel& panel = *planner.panel;
    panel.LoadFile(Write("full.csv", Fixture));
    const std::string previous = "evening,name\n2010-5-14,kept\n";
    const std::string out = Write("previous_export.csv", previous);
    {
        const window_test::FileSizeLimit diskFull(512);  // the export is some 1,800 bytes
        EXPECT_FALSE(panel.ExportFile(out));
    }
    EXPECT_EQ(ReadAll(out), previous);
    EXPECT_EQ(planner.messages.Messages,
              std::vector<std::string>{out + ": cannot be written: File too large. A file "
                                             "already there is left as it was."});
    for (const auto& entry : std::filesystem::directory_iterator(Scratch()))
        EXPECT_EQ(entry.path().filename().string().find("previous_export.csv."), std::string::npos)
            << "left behind: " << entry.path();
}

TEST(TargetTable, TheExportWritesTimesInTheFormatChosen)
{
    TablePlanner planner;
    ui::TargetPanel& panel = *planner.panel;
    panel.LoadFile(Write("local.csv", Fixture));
    panel.TimeFormatBox->setCurrentIndex(2);  // local hh:mm
    const std::string out = (Scratch() / "local_out.csv").string();
    ASSERT_TRUE(panel.ExportFile(out));
    std::istringstream lines(ReadAll(out));
    std::string header, orion;
    std::getline(lines, header);
    std::getline(lines, orion);
    EXPECT_NE(header.find(",transit_local,transit_alt,highest_local,"), std::string::npos)
        << header;
    EXPECT_EQ(header.find("_ut"), std::string::npos) << header;
    // Orion on 2010-5-15: night from 22:53 UT (18:53 at La Silla, UT-4), out of main at 0.48 UT.
    EXPECT_EQ(orion,
              "2010-5-15,Orion nebula,\" 5 35 17\",\" -5 23 28\",true,,18:53,06:26,,20:29,,20:46,"
              "intervals,1.60,18:53-20:29,intervals,1.88,18:53-20:46,1.88,,,18:53,26.92,2.20,"
              "1.60,18:53-20:29,1.88,18:53-20:46,1.88,30.61,0.056");  // the Moon's columns last
}

// The texts of the header's menu entries, with a mark for those checked.
std::vector<std::string> MenuEntries(QMenu& menu)
{
    std::vector<std::string> entries;
    for (QAction* action : menu.actions())
        if (action->isCheckable())
            entries.push_back((action->isChecked() ? "+" : "-") + action->text().toStdString());
    return entries;
}

QAction* MenuAction(QMenu& menu, const QString& text)
{
    for (QAction* action : menu.actions())
        if (action->text() == text) return action;
    ADD_FAILURE() << "no menu entry " << text.toStdString();
    static QAction none;
    return &none;
}

TEST(TargetTable, HeadersSayTheirUnitsAndColumnsAreHiddenMovedAndRemembered)
{
    TablePlanner planner;
    ui::TargetPanel& panel = *planner.panel;
    panel.LoadFile(Write("columns.csv", Fixture));
    std::vector<std::string> headers;
    for (int c = 0; c < panel.Model->columnCount(); ++c)
        headers.push_back(panel.Proxy->headerData(c, Qt::Horizontal).toString().toStdString());
    EXPECT_EQ(headers, (std::vector<std::string>{
                           "Name", "RA", "Dec", "\u2713", "#", "Start UT [h]", "End UT [h]", "Pos",
                           "Prio", "Dur [min]", "Plan", "Log", "Run [min]", "Done [min]",
                           "Main", "Main UT [h]", "Main [h]", "Reverse", "Reverse UT [h]",
                           "Reverse [h]", "Either [h]", "Highest alt [\u00b0]", "Highest UT [h]",
                           "Moon dist [\u00b0]", "Usable [h]", "Usable UT [h]"}));
    // The valid column is a narrow mark; in a 1920 pixel wide window every column up to the
    // Moon's shows without scrolling (the usable ones follow it).
    EXPECT_LE(panel.TableView->columnWidth(ValidColumn), 24);
    EXPECT_FALSE(panel.Proxy->index(0, ValidColumn).data(Qt::DecorationRole).isNull());
    const QHeaderView* header = panel.TableView->horizontalHeader();
    EXPECT_LE(header->sectionViewportPosition(MoonColumn) + header->sectionSize(MoonColumn),
              panel.TableView->viewport()->width());

    // Hide the Moon's column and move the name right of RA, from the header's menu.
    {
        std::unique_ptr<QMenu> menu(panel.ColumnMenu(MoonColumn));
        MenuAction(*menu, QStringLiteral("Moon distance"))->trigger();
    }
    EXPECT_TRUE(panel.TableView->isColumnHidden(MoonColumn));
    {
        std::unique_ptr<QMenu> menu(panel.ColumnMenu(NameColumn));
        EXPECT_FALSE(MenuAction(*menu, QStringLiteral("Move \"Name\" left"))->isEnabled());
        MenuAction(*menu, QStringLiteral("Move \"Name\" right"))->trigger();
    }
    EXPECT_EQ(panel.ColumnOrder().mid(0, 3),
              (QStringList{QStringLiteral("ra"), QStringLiteral("name"), QStringLiteral("dec")}));
    EXPECT_EQ(panel.HiddenColumns(), QStringList{QStringLiteral("moon_distance")});

    // Another start with the same settings shows the same columns.
    QWidget window;
    ui::TargetPanel again(&window, planner.messages, planner.settings);
    EXPECT_EQ(again.ColumnOrder(), panel.ColumnOrder());
    EXPECT_EQ(again.HiddenColumns(), panel.HiddenColumns());

    // The last column shown cannot be hidden; "Default columns" brings all back in order.
    for (int c = 1; c < panel.Model->columnCount(); ++c) panel.TableView->setColumnHidden(c, true);
    panel.TableView->setColumnHidden(NameColumn, false);
    {
        std::unique_ptr<QMenu> menu(panel.ColumnMenu(NameColumn));
        EXPECT_FALSE(MenuAction(*menu, QStringLiteral("Name"))->isEnabled());
        EXPECT_TRUE(MenuAction(*menu, QStringLiteral("Dec"))->isEnabled());
        MenuAction(*menu, QStringLiteral("Default columns"))->trigger();
    }
    EXPECT_TRUE(panel.HiddenColumns().isEmpty());
    EXPECT_EQ(panel.ColumnOrder().first(), QStringLiteral("name"));
    std::unique_ptr<QMenu> menu(panel.ColumnMenu(-1));
    EXPECT_EQ(MenuEntries(*menu).front(), "+Name");
}

TEST(TargetTable, RememberedColumnsSurviveColumnsAddedOrRemoved)
{
    // A choice remembered by an earlier version: a column that is gone, and none of the later
    // ones. Those named come first in the order given; the others follow in their own order.
    TablePlanner planner;
    planner.settings.setValue("targetTable/columnOrder",
                              QStringList{"moon_distance", "gone", "dec", "name"});
    planner.settings.setValue("targetTable/hiddenColumns", QStringList{"ra", "gone"});
    QWidget window;
    ui::TargetPanel panel(&window, planner.messages, planner.settings);
    const QStringList order = panel.ColumnOrder();
    EXPECT_EQ(order.mid(0, 5), (QStringList{"moon_distance", "dec", "name", "ra", "valid"}));
    EXPECT_EQ(order.size(), panel.Model->columnCount());
    EXPECT_EQ(panel.HiddenColumns(), QStringList{"ra"});

    // Everything hidden (a hand-edited file): the name comes back.
    planner.settings.setValue("targetTable/hiddenColumns", panel.ColumnOrder());
    ui::TargetPanel all(&window, planner.messages, planner.settings);
    EXPECT_EQ(all.HiddenColumns().size(), panel.Model->columnCount() - 1);
    EXPECT_FALSE(all.TableView->isColumnHidden(NameColumn));
}

TEST(TargetTable, TheTimeFormatAppliesToTheTableTheGroupAndTheReadout)
{
    TablePlanner planner;
    ui::TargetPanel& panel = *planner.panel;
    panel.LoadFile(Write("times.csv", Fixture));
    panel.TableView->setCurrentIndex(panel.Proxy->index(0, 0));  // Orion nebula
    planner.Paint();
    const int highest = Model::Column("highest_time");
    const int intervals = Model::Column("main_intervals");
    const planning::TargetNightRow& row = *panel.Model->Table().Row(0);
    const double highestJd = row.Reach->Highest.Jd;
    ASSERT_EQ(planner.Column(highest)[0], planning::TimeStyle{}.Text(highestJd));
    ASSERT_EQ(planner.main->ReachMainLbl->Caption(), "Main: 22.88\u20130.48 UT (1.60 h)");

    const struct {
        int box;
        const char* key;
        const char* header;
        const char* intervals;
        const char* group;
        const char* readout;
    } rows[] = {
        {1, "ut-clock", "Highest UT [hh:mm]", "22:53\u201300:29",
         "Main: 22:53\u201300:29 UT (1.60 h)", "UT "},
        // Chile in May: UT-4.
        {2, "local-clock", "Highest local [hh:mm]", "18:53\u201320:29",
         "Main: 18:53\u201320:29 local (1.60 h)", "local "},
        {0, "ut-hours", "Highest UT [h]", "22.88\u20130.48", "Main: 22.88\u20130.48 UT (1.60 h)",
         "UT "},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.key);
        panel.TimeFormatBox->setCurrentIndex(r.box);
        EXPECT_EQ(planner.settings.value("targetTable/timeFormat").toString(), r.key);
        EXPECT_EQ(panel.Proxy->headerData(highest, Qt::Horizontal).toString().toStdString(),
                  r.header);
        EXPECT_EQ(planner.Column(intervals)[0], r.intervals);
        EXPECT_EQ(planner.Column(highest)[0], panel.Times().Text(highestJd));
        EXPECT_EQ(planner.main->ReachMainLbl->Caption(), r.group);
        // The chart's readout leads with the same clock.
        ui::NightChartWidget& chart = *planner.main->NightChart;
        chart.ChartBox->grab();  // lays the chart out
        const drawing::NightChartLayout& layout = chart.Layout();
        chart.ChartMouseMove((layout.Plot.Left + layout.Plot.Right) / 2, 0);
        EXPECT_EQ(chart.Readout->Caption().rfind(r.readout, 0), 0u) << chart.Readout->Caption();
        // The four labels keep their design format.
        planner.Paint();
        EXPECT_EQ(planner.main->ObjMainOutHourlbl->Caption(), "Main-Out UT [h]:        0.48");
    }
    // Remembered: a new panel on the same settings starts in the last format chosen.
    panel.TimeFormatBox->setCurrentIndex(2);
    QWidget window;
    ui::TargetPanel again(&window, planner.messages, planner.settings);
    EXPECT_EQ(again.Times().Format, planning::TimeFormat::LocalClock);
}

// A targets file of n lines spread over the sky the site sees.
std::string LongList(const std::string& name, std::size_t n)
{
    std::string text = "name,ra,dec\n";
    for (std::size_t i = 0; i < n; ++i)
        text += "t" + std::to_string(i) + "," + std::to_string(i % 24) + " " +
                std::to_string(i * 7 % 60) + " 0," + std::to_string(-85 + static_cast<int>(i % 140)) +
                " 0 0\n";
    return Write(name, text);
}

TEST(TargetTable, ALongListsNewNightIsComputedOffTheMainThreadWithTheSameRows)
{
    TablePlanner planner;
    ui::TargetPanel& panel = *planner.panel;
    constexpr std::size_t n = Model::ThreadedRows + 2000;
    ASSERT_TRUE(panel.LoadFile(LongList("long.csv", n)));
    panel.Model->WaitForRows();
    panel.TableView->sortByColumn(MoonColumn, Qt::DescendingOrder);
    const std::string firstBefore = planner.Column(NameColumn)[0];

    // Two date clicks in a row: the first computation is dropped for the second.
    planner.main->ObsDaySpnEdit->stepUp();
    planner.main->ObsDaySpnEdit->stepUp();
    ASSERT_EQ(planner.Spins(), "2010-5-17");
    ASSERT_TRUE(panel.Model->Computing());
    // Meanwhile the previous values show, greyed, under a progress line.
    EXPECT_EQ(planner.Column(NameColumn)[0], firstBefore);
    EXPECT_EQ(panel.Proxy->index(0, MoonColumn).data(Qt::ForegroundRole).value<QColor>(),
              QColor(Qt::gray));
    EXPECT_FALSE(panel.ProgressLbl->isHidden());
    EXPECT_EQ(panel.ProgressLbl->text().toStdString().rfind(
                  "Computing 12,000 rows for the evening 2010-5-17: ", 0),
              0u);

    // Waiting the way the event loop would.
    QTRY_VERIFY_WITH_TIMEOUT(!panel.Model->Computing(), 60000);
    EXPECT_TRUE(panel.ProgressLbl->isHidden());
    EXPECT_FALSE(panel.Proxy->index(0, MoonColumn).data(Qt::ForegroundRole).isValid());

    // The same rows as computed at once, and still sorted by the Moon's distance.
    const planning::TargetTable& table = panel.Model->Table();
    ASSERT_TRUE(table.RowsCurrent());
    EXPECT_EQ(table.Night().TonightJd, planner.main->TonightJd);
    std::vector<planning::PreparedTarget> targets(table.Targets()->begin(), table.Targets()->end());
    const std::vector<planning::TargetNightRow> plain =
        planning::ComputeTargetNightRows(planner.plot->RestrictionTables, table.Night(), targets);
    ASSERT_EQ(plain.size(), n);
    std::size_t differ = 0;
    for (std::size_t i = 0; i < n; ++i) {
        const planning::TargetNightRow& row = *table.Row(i);
        differ += row.Times.MainIn != plain[i].Times.MainIn ||
                  row.Times.ReverseOut != plain[i].Times.ReverseOut ||
                  row.MoonDistance != plain[i].MoonDistance ||
                  row.Reach.has_value() != plain[i].Reach.has_value() ||
                  (row.Reach && row.Reach->EitherHours != plain[i].Reach->EitherHours);
    }
    EXPECT_EQ(differ, 0u);
    const std::vector<std::string> moon = planner.Column(MoonColumn);
    for (std::size_t i = 1; i < moon.size() && !moon[i].empty(); ++i)
        ASSERT_GE(std::stod(moon[i - 1]), std::stod(moon[i])) << i;
}

// A long list is sorted and filtered on another thread (here every list: the threshold set to
// none): meanwhile the previous order shows, greyed, under a progress line; a newer request
// overtakes an older one; the result is the order a short list gets at once, and the current
// row follows its target.
TEST(TargetTable, ALongListIsSortedAndFilteredOffTheMainThread)
{
    TablePlanner atOnce;
    atOnce.panel->LoadFile(Write("arrange_at_once.csv", Fixture));
    atOnce.panel->TableView->sortByColumn(DecColumn, Qt::AscendingOrder);
    QTest::keyClicks(atOnce.panel->FilterEdit, "a");
    ASSERT_FALSE(atOnce.panel->Busy());

    TablePlanner planner;
    ui::TargetPanel& panel = *planner.panel;
    panel.Proxy->ThreadedRows = 0;
    panel.LoadFile(Write("arrange.csv", Fixture));
    QTRY_VERIFY(!panel.Busy());
    panel.TableView->setCurrentIndex(panel.Proxy->index(1, NameColumn));  // Eta Carinae
    const std::vector<std::string> fileOrder = planner.Column(NameColumn);

    panel.TableView->sortByColumn(NameColumn, Qt::DescendingOrder);
    panel.TableView->sortByColumn(DecColumn, Qt::AscendingOrder);  // overtakes the name's
    QTest::keyClicks(panel.FilterEdit, "a");                       // and this both
    EXPECT_TRUE(panel.Proxy->Arranging());
    EXPECT_EQ(planner.Column(NameColumn), fileOrder);
    EXPECT_EQ(panel.Proxy->index(0, NameColumn).data(Qt::ForegroundRole).value<QColor>(),
              QColor(Qt::gray));
    EXPECT_FALSE(panel.ProgressLbl->isHidden());
    EXPECT_EQ(panel.ProgressLbl->text().toStdString().rfind("Sorting and filtering 7 rows", 0), 0u);

    QTRY_VERIFY(!panel.Busy());
    EXPECT_EQ(planner.Column(NameColumn), atOnce.Column(NameColumn));
    EXPECT_TRUE(panel.ProgressLbl->isHidden());
    EXPECT_FALSE(panel.Proxy->index(0, NameColumn).data(Qt::ForegroundRole).isValid());
    EXPECT_EQ(panel.TableView->currentIndex().data().toString(), QStringLiteral("Eta Carinae"));

    // A new night's values sort again, the same way.
    planner.main->ObsDaySpnEdit->stepUp();
    atOnce.main->ObsDaySpnEdit->stepUp();
    panel.TableView->sortByColumn(MoonColumn, Qt::DescendingOrder);
    atOnce.panel->TableView->sortByColumn(MoonColumn, Qt::DescendingOrder);
    QTRY_VERIFY(!panel.Busy());
    EXPECT_EQ(planner.Column(NameColumn), atOnce.Column(NameColumn));
}

// A large file (here any: the threshold set to none) is read and processed on another thread
// while the list shown stays, greyed; its errors are told as at once; a list taken meanwhile
// overtakes it.
TEST(TargetTable, ALargeFileIsReadOffTheMainThread)
{
    TablePlanner planner;
    ui::TargetPanel& panel = *planner.panel;
    panel.ThreadedFileBytes = 0;
    const std::string one = Write("one.csv", "A,1 0 0,-20\n");
    ASSERT_TRUE(panel.LoadFile(one));

    const std::string file = Write("large.csv", Fixture);
    panel.OpenTargetsFile(file);
    EXPECT_TRUE(panel.Loading());
    EXPECT_EQ(panel.Proxy->rowCount(), 1);
    EXPECT_EQ(panel.Proxy->index(0, NameColumn).data(Qt::ForegroundRole).value<QColor>(),
              QColor(Qt::gray));
    EXPECT_EQ(panel.ProgressLbl->text().toStdString(),
              "Reading " + file + "\u2026 (the grey rows are the previous list's)");
    QTRY_VERIFY(!panel.Busy());
    EXPECT_EQ(panel.Proxy->rowCount(), 7);
    EXPECT_TRUE(panel.ProgressLbl->isHidden());
    EXPECT_FALSE(panel.Proxy->index(0, NameColumn).data(Qt::ForegroundRole).isValid());
    EXPECT_NE(planner.Column(MoonColumn)[0], "");

    const std::string binary = Write("large_binary.csv", std::string("a,1 0 0,2\n\0", 11));
    panel.OpenTargetsFile(binary);
    QTRY_VERIFY(!panel.Busy());
    EXPECT_EQ(planner.messages.Messages,
              std::vector<std::string>{binary + ": a binary file (it holds NUL bytes), not a CSV "
                                                "text. The list shown stays."});
    EXPECT_EQ(panel.Proxy->rowCount(), 7);

    panel.OpenTargetsFile(file);
    ASSERT_TRUE(panel.LoadFile(one));  // taken at once, the read under way dropped
    QThreadPool::globalInstance()->waitForDone();
    QCoreApplication::processEvents();
    EXPECT_FALSE(panel.Busy());
    EXPECT_EQ(planner.Column(NameColumn), std::vector<std::string>{"A"});
}

TEST(TargetTable, AListLongerThanTheWindowTakesIsRefused)
{
    TablePlanner planner;
    ui::TargetPanel& panel = *planner.panel;
    ASSERT_TRUE(panel.LoadFile(Write("short.csv", Fixture)));
    const std::string file = LongList("too_long.csv", ui::TargetPanel::MaxTargets + 1);
    EXPECT_FALSE(panel.LoadFile(file));
    EXPECT_EQ(planner.messages.Messages,
              std::vector<std::string>{
                  file + ": 250,001 targets; the window lists at most 250,000. Plan a longer "
                         "list with orvel_night --targets " + file + ". The list shown stays."});
    EXPECT_EQ(panel.Proxy->rowCount(), 7);
}

TEST(PlannerCommandLine, ReadsTargetsDirAndHelpAndRefusesTheRest)
{
    const struct {
        QStringList args;
        int exitCode;
        const char* targets;  // nullptr: none, or not run
        const char* dir;
        const char* textStart;
    } rows[] = {
        {{"p"}, 0, nullptr, "", ""},  // no --dir: the files are looked for
        {{"p", "--targets", "t.csv", "--dir", "/data"}, 0, "t.csv", "/data", ""},
        {{"p", "--targets=t.csv"}, 0, "t.csv", "", ""},
        {{"p", "-platform", "offscreen", "--targets", "t.csv", "-style=fusion", "-reverse"}, 0,
         "t.csv", "", ""},
        {{"p", "--help"}, 0, nullptr, nullptr, "Usage: orvel_obsplanner"},
        {{"p", "--nights", "2"}, 2, nullptr, nullptr, "orvel_obsplanner: Unknown option 'nights'"},
        {{"p", "--targets"}, 2, nullptr, nullptr, "orvel_obsplanner: Missing value after"},
        {{"p", "extra"}, 2, nullptr, nullptr, "orvel_obsplanner: unexpected argument 'extra'"},
        {{"p", "--dir", "a", "--dir", "b"}, 2, nullptr, nullptr,
         "orvel_obsplanner: --dir given more than once"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.args.join(' ').toStdString());
        const ui::PlannerCommandLine read = ui::ReadPlannerCommandLine(row.args);
        EXPECT_EQ(read.ExitCode, row.exitCode);
        EXPECT_EQ(read.Text.rfind(row.textStart, 0), 0u) << read.Text;
        if (row.exitCode != 0)
            EXPECT_NE(read.Text.find("Usage: orvel_obsplanner"), std::string::npos);
        ASSERT_EQ(read.Options.has_value(), row.dir != nullptr);
        if (!read.Options) continue;
        EXPECT_EQ(read.Options->Dir, row.dir);
        EXPECT_EQ(read.Options->TargetsFile.has_value(), row.targets != nullptr);
        if (row.targets) EXPECT_EQ(*read.Options->TargetsFile, row.targets);
    }
}

}  // namespace
