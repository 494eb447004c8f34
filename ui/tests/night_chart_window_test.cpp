// The night chart in the main window, driven offscreen: where it sits, which events refresh it,
// the line of now moving with the clock, the mouse readout and the caption's tooltip.
#include <QApplication>
#include <QHelpEvent>
#include <QMouseEvent>
#include <QTabWidget>
#include <QTest>
#include <QToolTip>

#include <gtest/gtest.h>

#include "mount/night_chart.h"
#include "ui/night_chart_widget.h"
#include "platform/site_zone.h"
#include "ui/tests/window_driver.h"
#include "ui/w_pointingsplot.h"

namespace {

using window_test::At;
using window_test::LocalTimeReading;
using window_test::Planner;

// A clock the test moves on.
class SettableClock : public planning::Clock {
public:
    LocalTimeReading Now = At(2010, 5, 16, 2);
    LocalTimeReading LocalNow() const override { return Now; }
};

TEST(NightChartWindow, FillsTheLowerRightQuarterAtAnySize)
{
    Planner planner(At(2010, 5, 16, 2));
    planner.Start();
    // The plot window, placed at start-up over the lower left quarter, leaves the chart free.
    const QWidget* chart = planner.main->NightChart;
    EXPECT_FALSE(planner.plot->frameGeometry().intersects(
        QRect(chart->mapToGlobal(QPoint(0, 0)), chart->size())));
    for (const auto& [w, h] : {std::pair{1400, 900}, std::pair{1917, 1003}, std::pair{800, 500}}) {
        planner.main->resize(w, h);
        // The quarter holds the tabs "Night" and "Season"; the chart fills its page.
        EXPECT_EQ(planner.main->ChartTabs->geometry(), QRect(w / 2, h / 2, w - 8 - w / 2,
                                                             h - 8 - h / 2))
            << w << "x" << h;
        EXPECT_EQ(planner.main->NightChart->parentWidget()->size(),
                  planner.main->NightChart->size());
    }
}

TEST(NightChartWindow, FollowsTheDateTheTargetAndPlotObject)
{
    Planner planner(At(2010, 5, 16, 2));
    planner.Start();
    const ui::NightChartWidget& chart = *planner.main->NightChart;
    EXPECT_EQ(chart.Data().Sky.TonightJd, planner.main->TonightJd);
    EXPECT_EQ(chart.Data().Sky.Night.NightStartJd, planner.main->NightStartJd);
    EXPECT_FALSE(chart.Data().Target.has_value());
    EXPECT_TRUE(chart.Data().MoonSeparationAtMidnight.has_value());  // "12 0 0", "-0 0 0"

    // Sgr A* plotted: its curve, cut where the regions' intervals of the night end.
    planner.Target("17 45 40", "-29 0 28", true);
    ASSERT_TRUE(chart.Data().Target.has_value());
    const planning::ChartTarget& target = *chart.Data().Target;
    // At its place of date for the night, as the plot and the group take it.
    const planning::TargetNight tonight =
        planner.main->TonightTarget(planner.plot->SiteLongitudeWest);
    EXPECT_EQ(target.Night.TargetRa, tonight.TargetRa);
    EXPECT_EQ(target.Night.TargetDec, tonight.TargetDec);
    EXPECT_NE(target.Night.TargetRa, planner.main->TargetRa);
    ASSERT_FALSE(target.Main.empty());
    bool cutAtMainStart = false;
    for (const planning::CurvePiece& piece : target.Pieces)
        cutAtMainStart |= piece.Region == planning::Reach::Main &&
                          piece.Points.front().Jd == target.Main.front().StartJd;
    EXPECT_TRUE(cutAtMainStart);

    // A date change recomputes the sky and keeps the plotted target.
    planner.main->ObsDaySpnEdit->SetValue(20);
    planner.FireTimer2();
    EXPECT_EQ(chart.Data().Sky.TonightJd, planner.main->TonightJd);
    EXPECT_EQ(chart.Data().Target->Night.NightStartJd, planner.main->NightStartJd);

    // Unticking "Plot Object" takes the curve away; a refused target loses its Moon distance.
    QTest::mouseClick(planner.main->PltObjChkbox, Qt::LeftButton);
    EXPECT_FALSE(chart.Data().Target.has_value());
    planner.Target("25 0 0", "-29 0 28", false);
    EXPECT_FALSE(chart.Data().MoonSeparationAtMidnight.has_value());
}

TEST(NightChartWindow, NowMovesWithTheClockEveryMinute)
{
    SettableClock clock;
    const window_test::FixedZone zone(window_test::Utc);
    planning::RecordingMessageBoxes messages;
    QTemporaryDir settingsDir;
    QSettings settings(settingsDir.filePath(QStringLiteral("orvel.ini")), QSettings::IniFormat);
    Tw_orvel_pointing main(clock, zone, messages, settings);
    planning::RestrictionPlaces places;
    places.Dir = ORVEL_DATA_DIR;
    main.w_pointingsplot = new Tw_pointingsplot(&main, messages, places, "test");
    main.show();
    main.Timer1.Fire();

    const ui::NightChartWidget& chart = *main.NightChart;
    const double start = *planning::ClockJd(clock, zone);
    ASSERT_TRUE(chart.Picture().NowJd.has_value());
    EXPECT_EQ(*chart.Picture().NowJd, start);
    EXPECT_TRUE(chart.NowTimer.Enabled());
    EXPECT_EQ(chart.NowTimer.Interval(), 60000);

    clock.Now = At(2010, 5, 16, 2, 1);
    main.NightChart->NowTimer.Fire();
    EXPECT_NEAR(*chart.Picture().NowJd - start, 1.0 / 1440, 1e-9);
}

TEST(NightChartWindow, ReadoutAndTooltipAndOneRealRender)
{
    Planner planner(At(2010, 5, 16, 2));
    planner.Start();
    planner.Target("17 45 40", "-29 0 28", true);
    planner.main->resize(1600, 900);
    ui::NightChartWidget& chart = *planner.main->NightChart;
    const QImage image = chart.ChartBox->grab().toImage();

    const drawing::NightChartLayout& layout = chart.Layout();
    const int x = (layout.Plot.Left + layout.Plot.Right) / 2;
    const QPointF at(x, (layout.Plot.Top + layout.Plot.Bottom) / 2);
    QMouseEvent move(QEvent::MouseMove, at, chart.ChartBox->mapToGlobal(at), Qt::NoButton,
                     Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(chart.ChartBox, &move);
    // In the window's time format, UT hours unless another was chosen.
    EXPECT_EQ(chart.Readout->Caption(),
              drawing::ChartReadout(layout, chart.Picture(), x, planning::TimeFormat::UtHours));
    EXPECT_EQ(chart.Readout->Caption().rfind("UT ", 0), 0u);
    EXPECT_NE(chart.Readout->Caption().find("target"), std::string::npos);

    // Midnight at La Silla in May is deep night: the darkest shade, just under the top edge.
    EXPECT_EQ(image.pixelColor(layout.JdToX(planner.main->TonightJd) + 3, layout.Plot.Top + 2),
              QColor(drawing::NightShade.Red, drawing::NightShade.Green, drawing::NightShade.Blue));

    QHelpEvent help(QEvent::ToolTip, QPoint(layout.Caption.Left + 2, layout.Caption.Top + 2),
                    chart.ChartBox->mapToGlobal(QPoint(layout.Caption.Left + 2,
                                                       layout.Caption.Top + 2)));
    QApplication::sendEvent(chart.ChartBox, &help);
    EXPECT_TRUE(QToolTip::text().contains(QStringLiteral("refraction is left out")));
    QToolTip::hideText();
}

TEST(NightChartWindow, SiteZoneKeepsChilesDaylightSavingTime)
{
    const auto offsets = ui::SiteUtcOffsets();
    ASSERT_TRUE(offsets) << "the zone database lacks " << ui::SiteZoneId << " (package tzdata)";
    // 2010-05-16 2h UT: standard time, UT - 4; 2010-12-16 2h UT: summer time, UT - 3.
    EXPECT_EQ(offsets(2455332.5 + 2 / 24.0), -4 * 3600);
    EXPECT_EQ(offsets(2455546.5 + 2 / 24.0), -3 * 3600);
}

}  // namespace
