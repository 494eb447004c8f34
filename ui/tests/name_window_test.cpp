// The target by name in the main window, driven offscreen: completion, Return, a chosen
// completion, an unknown name, and RA or Dec typed over a name.
#include <QAbstractItemView>
#include <QCompleter>
#include <QStandardItemModel>
#include <QTest>

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "catalogue/catalogue_source.h"
#include "targets/target_entry.h"
#include "targets/target_table.h"
#include "ui/target_panel.h"
#include "ui/tests/window_driver.h"

namespace {

using window_test::At;
using window_test::Planner;

struct NamePlanner : Planner {
    NamePlanner() : Planner(At(2010, 5, 15, 22)) { Start(); }

    // What each offered row puts into the edit, and what it shows.
    QStringList Completions(int role = Qt::UserRole) const
    {
        QStringList texts;
        for (int row = 0; row < main->NameCompletions->rowCount(); ++row)
            texts << main->NameCompletions->index(row, 0).data(role).toString();
        return texts;
    }
    QStringList Labels() const { return Completions(Qt::DisplayRole); }
    // A key as the user presses it in the name edit: to the completions' list while it is open
    // (it has the keyboard then), else to the edit.
    QWidget* KeyboardOwner() const
    {
        QAbstractItemView* popup = main->NameCompleter->popup();
        return popup->isVisible() ? static_cast<QWidget*>(popup) : main->NameEdit;
    }
    void Press(Qt::Key key) { QTest::keyClick(KeyboardOwner(), key); }
    // RA and Dec as the entry rewrites the catalogue's coordinates of `name`.
    std::pair<std::string, std::string> Expected(const std::string& name) const
    {
        const std::optional<catalogue::Resolution> found =
            catalogue::CatalogueSource::FromFile(std::filesystem::path(ORVEL_DATA_DIR) /
                                                 catalogue::CatalogueFileName)
                ->Resolve(name);
        const planning::TargetEntry entry = planning::ProcessTargetEntry(found->Ra, found->Dec);
        return {entry.Ra.Rewritten, entry.Dec.Rewritten};
    }
};

TEST(NameWindow, ReturnFillsRaAndDecAndProcessesAtOnce)
{
    NamePlanner p;
    p.Type(p.main->NameEdit, "eta Carinae");
    p.Press(Qt::Key_Return);
    const auto [ra, dec] = p.Expected("eta Car");
    EXPECT_EQ(p.main->TargetRAedit->Text(), ra);
    EXPECT_EQ(p.main->TargetDecedit->Text(), dec);
    EXPECT_FALSE(p.main->Timer2.Enabled());  // processed, not pending
    EXPECT_TRUE(p.main->TargetValid);
    EXPECT_TRUE(p.main->PltObjChkbox->isEnabled());
    EXPECT_TRUE(p.main->PltObjChkbox->isChecked());  // a named target is drawn
    EXPECT_EQ(p.main->NameLbl->FontColor(), QColor(Qt::black));
    EXPECT_EQ(p.main->NameInfoLbl->Caption(), "= Foramen = eta Car = HR 4210 = HD 93308");
    EXPECT_EQ(p.main->EntryReasonLbl->Caption(), "");
    EXPECT_NEAR(p.main->TargetDec, -59.684, 0.001);
}

TEST(NameWindow, CompletionOffersPrefixesAndAChosenOneApplies)
{
    NamePlanner p;
    p.Type(p.main->NameEdit, "ngc 33");
    const QStringList offered = p.Completions();
    EXPECT_EQ(offered.size(), static_cast<int>(catalogue::MaxCompletions));
    for (const QString& text : offered) EXPECT_TRUE(text.startsWith("NGC 33")) << text.toStdString();
    EXPECT_TRUE(p.main->NameCompleter->popup()->isVisible());

    // The rows show the proper name and the designations; a chosen one puts its text alone
    // into the edit, a text the name resolves.
    p.Type(p.main->NameEdit, "m 4");
    EXPECT_TRUE(p.Labels().contains(QString::fromUtf8("M 42 \u2014 Orion Nebula (NGC 1976)")));
    p.Type(p.main->NameEdit, "Sir");
    ASSERT_TRUE(p.Completions().contains("Sirius"));
    const int row = static_cast<int>(p.Completions().indexOf("Sirius"));
    EXPECT_EQ(p.Labels().value(row), QString::fromUtf8("Sirius \u2014 alf CMa (9 CMa, HR 2491)"));
    // Down to a completion, Return: that one applies, not the typed prefix.
    for (int i = 0; i <= row; ++i) p.Press(Qt::Key_Down);
    p.Press(Qt::Key_Return);
    EXPECT_EQ(p.main->NameEdit->Text(), "Sirius");
    EXPECT_EQ(p.main->NameInfoLbl->Caption().rfind("= Sirius = alf CMa", 0), 0u);
    EXPECT_FALSE(p.main->NameCompleter->popup()->isVisible());
    const auto [ra, dec] = p.Expected("Sirius");
    EXPECT_EQ(p.main->TargetRAedit->Text(), ra);
    EXPECT_EQ(p.main->TargetDecedit->Text(), dec);
    EXPECT_EQ(p.main->NameLbl->FontColor(), QColor(Qt::black));

    // Return with the list open and nothing highlighted applies the text as typed, not the
    // first completion ("eta C" is no name; "eta Cap" is offered first).
    p.Type(p.main->NameEdit, "eta C");
    ASSERT_EQ(p.Completions().value(0), "eta Cap");
    p.Press(Qt::Key_Return);
    EXPECT_EQ(p.main->NameEdit->Text(), "eta C");
    EXPECT_EQ(p.main->NameLbl->FontColor(), QColor(Qt::red));

    p.Type(p.main->NameEdit, "zzzz");
    EXPECT_TRUE(p.Completions().isEmpty());
    EXPECT_FALSE(p.main->NameCompleter->popup()->isVisible());
}

TEST(NameWindow, UnknownNameTurnsTheCaptionRedAndLeavesTheTarget)
{
    NamePlanner p;
    p.Type(p.main->TargetRAedit, "5 35 17");
    p.Type(p.main->TargetDecedit, "-5 23 28");
    QTest::keyClick(p.main->TargetDecedit, Qt::Key_Return);
    p.Type(p.main->NameEdit, "Vulcan");
    p.Press(Qt::Key_Return);
    EXPECT_EQ(p.main->NameLbl->FontColor(), QColor(Qt::red));
    EXPECT_EQ(p.main->EntryReasonLbl->Caption(), "unknown name");
    EXPECT_EQ(p.main->NameEdit->toolTip(), "unknown name");
    EXPECT_EQ(p.main->TargetRAedit->Text(), " 5 35 17");
    EXPECT_TRUE(p.main->TargetValid);

    // Typing again takes the red back; a known name then applies.
    p.Type(p.main->NameEdit, "M 8");
    EXPECT_EQ(p.main->NameLbl->FontColor(), QColor(Qt::black));
    p.Press(Qt::Key_Escape);  // closes the completions
    p.Press(Qt::Key_Return);
    EXPECT_EQ(p.main->TargetRAedit->Text(), p.Expected("M 8").first);
}

TEST(NameWindow, TypingIntoRaOrDecClearsTheName)
{
    for (const bool intoRa : {true, false}) {
        NamePlanner p;
        p.Type(p.main->NameEdit, "M 42");
        p.Press(Qt::Key_Return);
        ASSERT_EQ(p.main->NameEdit->Text(), "M 42");
        ASSERT_FALSE(p.main->NameInfoLbl->Caption().empty());
        p.Type(intoRa ? p.main->TargetRAedit : p.main->TargetDecedit, "1");
        EXPECT_EQ(p.main->NameEdit->Text(), "") << intoRa;
        EXPECT_EQ(p.main->NameInfoLbl->Caption(), "") << intoRa;
    }
}

// The list's lines given by name alone take the catalogue's coordinates in the window too.
TEST(NameWindow, TargetListLinesByNameAreResolved)
{
    NamePlanner p;
    const std::filesystem::path file =
        std::filesystem::temp_directory_path() /
        ("orvel_name_window_" + std::to_string(::getpid()) + ".csv");
    std::ofstream(file) << "M 83,,\nVulcan,,\n";
    ASSERT_TRUE(p.main->TargetTablePanel->LoadFile(file.string()));
    const auto& targets = *p.main->TargetTablePanel->Model->Table().Targets();
    ASSERT_EQ(targets.size(), 2u);
    EXPECT_TRUE(targets[0].Entry.TargetValid);
    EXPECT_EQ(targets[0].RaText, p.Expected("M 83").first);
    EXPECT_EQ(targets[1].Reason, "unknown name");
    std::filesystem::remove(file);
}

}  // namespace
