// "Save picture…" on the plot window, the night chart and the season chart, with the file and
// size dialogs answered by the test: the PNG is the picture on screen, the SVG takes the chosen
// size (the plot's height following its width), and a file that cannot be written is reported
// once and leaves nothing behind.
#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QRegularExpression>
#include <QSpinBox>
#include <QSvgRenderer>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include "drawing/night_chart.h"
#include "ui/night_chart_widget.h"
#include "ui/picture_save.h"
#include "ui/season_chart_widget.h"
#include "ui/tests/window_driver.h"
#include "ui/w_pointingsplot.h"

namespace {

using window_test::At;
using window_test::Planner;

struct Case {
    const char* Name;
    ui::PictureSave* Save;
    QWidget* Box;
    const char* Suggested;  // the file name the save dialog offers
    QColor Corner;  // the colour the picture's top left corner is painted in
    QSize Chosen;   // the size asked for the SVG
    QSize Expected; // the size it gets
};

QColor ColorOf(drawing::Color c) { return QColor(c.Red, c.Green, c.Blue); }

// The attribute's value in the SVG's root element.
QString SvgAttribute(const QByteArray& svg, const char* name)
{
    const QRegularExpression pattern(QStringLiteral("<svg[^>]*\\s%1=\"([^\"]*)\"")
                                         .arg(QLatin1String(name)));
    return pattern.match(QString::fromUtf8(svg)).captured(1);
}

QStringList Entries(const QTemporaryDir& dir)
{
    return QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
}

class PictureSaveTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        planner.Start();
        planner.Target("17 45 40", "-29 0 28", true);
        planner.main->resize(1400, 900);
        planner.main->ChartTabs->setCurrentWidget(planner.main->SeasonChart);
        planner.Paint();
        plotBox = planner.plot->pointingscanvas->size();
    }

    std::vector<Case> Cases()
    {
        return {
            // The plot's height follows the width: 700 pixels of plot, 180/400 of it high,
            // and the margins above and below.
            {"plot", planner.plot->SavePicture, planner.plot->pointingscanvas, "pointings.png",
             ColorOf(drawing::clSilver), {800, 600}, {800, 315 + 50 + 22}},
            {"night chart", planner.main->NightChart->SavePicture,
             planner.main->NightChart->ChartBox, "night-chart.png",
             ColorOf(drawing::ChartBackground), {900, 450}, {900, 450}},
            {"season chart", planner.main->SeasonChart->SavePicture,
             planner.main->SeasonChart->ChartBox, "season-chart.png",
             ColorOf(drawing::ChartBackground), {640, 1200}, {640, 1200}},
        };
    }

    // Answers the dialogs with `file` (and the filter) and `size` (none: the size offered).
    void Answer(ui::PictureSave& save, const QString& file, const QString& filter,
                std::optional<QSize> size, QSize* offered = nullptr,
                std::filesystem::path* suggested = nullptr)
    {
        save.StartFolder = [this] { return std::filesystem::path(dir.path().toStdString()); };
        save.ChooseFile = [file, filter, suggested](const std::filesystem::path& start) {
            if (suggested) *suggested = start;
            return ui::PictureSave::ChosenFile{file.toStdString(), filter};
        };
        save.ChooseSize = [size, offered](QSize screen) {
            if (offered) *offered = screen;
            return size.value_or(screen);
        };
    }

    Planner planner{At(2010, 5, 16, 2)};
    QSize plotBox;
    QTemporaryDir dir;
};

TEST_F(PictureSaveTest, EachPictureSavesAsOnScreenAndAtAChosenSize)
{
    for (const Case& c : Cases()) {
        SCOPED_TRACE(c.Name);
        ui::PictureSave& save = *c.Save;
        ASSERT_EQ(c.Box->contextMenuPolicy(), Qt::ActionsContextMenu);
        ASSERT_TRUE(c.Box->actions().contains(save.Action));
        EXPECT_EQ(save.Action->text(), QStringLiteral("Save picture\u2026"));

        // A name without an extension takes the filter's: a PNG of the box's size, the very
        // picture the screen shows.
        const QString stem = dir.filePath(QString::fromLatin1(c.Name).replace(' ', '-'));
        QSize offered;
        std::filesystem::path suggested;
        Answer(save, stem, QString::fromLatin1(ui::PictureFilters).section(";;", 0, 0),
               std::nullopt, &offered, &suggested);
        save.Action->trigger();
        EXPECT_EQ(suggested, std::filesystem::path(dir.path().toStdString()) / c.Suggested);
        EXPECT_EQ(offered, c.Box->size());
        const QImage png(stem + ".png");
        ASSERT_FALSE(png.isNull());
        EXPECT_EQ(png.size(), c.Box->size());
        EXPECT_EQ(png.pixelColor(2, 2), c.Corner);
        EXPECT_EQ(png.convertToFormat(QImage::Format_RGB32),
                  c.Box->grab().toImage().convertToFormat(QImage::Format_RGB32));

        // An .SVG name under the PNG filter is an SVG, of the chosen size in pixels.
        const QString svgFile = stem + "-big.SVG";
        Answer(save, svgFile, QStringLiteral("PNG images (*.png)"), c.Chosen);
        EXPECT_TRUE(save.Save());
        QFile file(svgFile);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QByteArray svg = file.readAll();
        EXPECT_EQ(SvgAttribute(svg, "viewBox"),
                  QStringLiteral("0 0 %1 %2").arg(c.Expected.width()).arg(c.Expected.height()));
        // At 96 dots per inch: one pixel is 25.4 / 96 mm.
        EXPECT_NEAR(SvgAttribute(svg, "width").chopped(2).toDouble(),
                    c.Expected.width() * 25.4 / 96, 0.01);
        EXPECT_NEAR(SvgAttribute(svg, "height").chopped(2).toDouble(),
                    c.Expected.height() * 25.4 / 96, 0.01);
        QSvgRenderer renderer(svg);
        ASSERT_TRUE(renderer.isValid());
        QImage rendered(c.Expected, QImage::Format_RGB32);
        rendered.fill(Qt::white);
        QPainter painter(&rendered);
        renderer.render(&painter);
        painter.end();
        // Painted to the far corner: the picture was laid out for the size, not the screen's.
        EXPECT_EQ(rendered.pixelColor(2, 2), c.Corner);
        EXPECT_EQ(rendered.pixelColor(c.Expected.width() - 3, c.Expected.height() - 3), c.Corner);
    }
    EXPECT_TRUE(planner.messages.Messages.empty());
    // Saving leaves the screen's pictures and layouts as they were.
    EXPECT_EQ(planner.plot->pointingscanvas->size(), plotBox);
    EXPECT_EQ(planner.plot->Layout.PaintBoxWidth, plotBox.width());
}

TEST_F(PictureSaveTest, AFileThatCannotBeWrittenIsReportedOnceAndLeavesNothing)
{
    for (const Case& c : Cases()) {
        SCOPED_TRACE(c.Name);
        // A folder stands where the file would go.
        QTemporaryDir folder;
        ASSERT_TRUE(QDir(folder.path()).mkdir(QStringLiteral("taken.png")));
        const QString taken = folder.filePath(QStringLiteral("taken.png"));
        Answer(*c.Save, taken, QString(), std::nullopt);
        planner.messages.Messages.clear();
        EXPECT_FALSE(c.Save->Save());
        ASSERT_EQ(planner.messages.Messages.size(), 1u);
        EXPECT_NE(planner.messages.Messages[0].find("\"" + taken.toStdString() + "\""),
                  std::string::npos)
            << planner.messages.Messages[0];
        EXPECT_EQ(Entries(folder), QStringList{QStringLiteral("taken.png")});
        EXPECT_TRUE(QFileInfo(taken).isDir());

        // Cancelling either dialog writes nothing and says nothing.
        c.Save->ChooseFile = [](const std::filesystem::path&) {
            return ui::PictureSave::ChosenFile{};
        };
        EXPECT_FALSE(c.Save->Save());
        Answer(*c.Save, folder.filePath(QStringLiteral("x.png")), QString(), std::nullopt);
        c.Save->ChooseSize = [](QSize) { return std::optional<QSize>(); };
        EXPECT_FALSE(c.Save->Save());
        EXPECT_EQ(Entries(folder), QStringList{QStringLiteral("taken.png")});
        EXPECT_EQ(planner.messages.Messages.size(), 1u);
    }
}

TEST_F(PictureSaveTest, ChosenSizesStayWithinTheBoundsAndThePlotsWidth)
{
    ui::PictureSave& season = *planner.main->SeasonChart->SavePicture;
    EXPECT_EQ(season.Fitted({50, 20000}), QSize(ui::MinPictureSide, ui::MaxPictureSide));
    // The plot is no narrower than its narrowest window, whose labels still stand apart.
    ui::PictureSave& plot = *planner.plot->SavePicture;
    const QSize narrowest = plot.Fitted({100, 100});
    EXPECT_EQ(narrowest.width() + Tw_pointingsplot::PaintBoxFrameWidth(),
              drawing::MinimumOuterWidth);
    EXPECT_EQ(plot.Fitted({20000, 100}).width(), ui::MaxPictureSide);
}

TEST_F(PictureSaveTest, TheSizeDialogOpensAboveThePlotWindowWithTheHeightFollowingTheWidth)
{
    QWidget* parent = nullptr;
    bool onTop = false, heightChosen = true;
    int heightShown = 0;
    // Answers the dialog once it is open.
    QTimer answer;
    answer.setInterval(10);
    QObject::connect(&answer, &QTimer::timeout, [&] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!dialog) return;
        answer.stop();
        parent = dialog->parentWidget();
        onTop = dialog->windowFlags().testFlag(Qt::WindowStaysOnTopHint);
        const QList<QSpinBox*> spins = dialog->findChildren<QSpinBox*>();
        if (spins.size() == 2) {
            spins[0]->setValue(800);
            heightShown = spins[1]->value();
            heightChosen = spins[1]->isEnabled();
        }
        dialog->accept();
    });
    answer.start();
    const std::optional<QSize> size = planner.plot->SavePicture->ChooseSize(plotBox);
    EXPECT_EQ(parent, planner.plot);
    EXPECT_TRUE(onTop);
    EXPECT_FALSE(heightChosen);
    EXPECT_EQ(heightShown, 315 + 50 + 22);
    EXPECT_EQ(size, QSize(800, 315 + 50 + 22));
}

TEST(PictureFile, TheExtensionDecidesElseTheFilter)
{
    const QString png = QStringLiteral("PNG images (*.png)");
    const QString svg = QStringLiteral("SVG images (*.svg)");
    struct Row {
        const char* Chosen;
        QString Filter;
        std::string Path;
        ui::PictureFormat Format;
    };
    for (const Row& row : {
             Row{"/d/a.svg", png, "/d/a.svg", ui::PictureFormat::Svg},
             Row{"/d/a.PNG", svg, "/d/a.PNG", ui::PictureFormat::Png},
             Row{"/d/a", svg, "/d/a.svg", ui::PictureFormat::Svg},
             Row{"/d/a.chart", png, "/d/a.chart.png", ui::PictureFormat::Png},
             Row{"/d/a", QString(), "/d/a.png", ui::PictureFormat::Png},
         }) {
        SCOPED_TRACE(row.Chosen);
        const ui::PictureFile file = ui::PictureFileFor(row.Chosen, row.Filter);
        EXPECT_EQ(file.Path, row.Path);
        EXPECT_EQ(file.Format, row.Format);
    }
}

}  // namespace
