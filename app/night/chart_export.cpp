/*
 * Computes the night chart's numbers for a planned evening, words its title and paints the
 * finished picture into PNG or SVG files. ChartDataFor fills the data and SetChartTitle picks a
 * title that fits, both before a save function paints. Measuring and painting use the same font,
 * so a title that fits when measured also fits in the file.
 */
#include "app/night/chart_export.h"

#include <QBuffer>
#include <QImage>
#include <QPainter>
#include <QSvgGenerator>

#include "app/night/plot_export.h"
#include "astro/horizon.h"
#include "astro/moon.h"
#include "text/format.h"
#include "platform/picture_files.h"
#include "platform/qt_canvas.h"

namespace night {

namespace {

// Used for measuring as well as painting; a change for one alone would make the measured widths
// wrong.
QFont ChartFont()
{
    QFont font = ui::DesignFont();
    font.setStyleStrategy(QFont::NoAntialias);
    return font;
}

void Paint(QPainter& painter, const drawing::NightChartPicture& picture)
{
    ui::QtCanvas canvas(painter, ChartFont());
    drawing::PaintNightChart(canvas, picture);
}

}  // namespace

planning::NightChartData ChartDataFor(const PlannerState& state,
                                      const planning::RestrictionTableSet& tables)
{
    planning::NightChartData data;
    // The sky comes first because the target's curve below is made from it.
    data.Sky = planning::ComputeNightSky(state.Tonight.TonightJd, state.Night,
                                         astro::SiteLongitudeWest, astro::SiteLatitude);
    // The Moon's distance needs just a valid target; the curve further down also needs the plot to
    // be enabled and checked.
    if (state.Entry.TargetValid) {
        // On J2000 axes: the angle between the two directions is the same on the axes of date.
        data.MoonSeparationAtMidnight =
            astro::MoonSeparation(state.Tonight.TonightJd, state.Entry.TargetRa,
                                  state.Entry.TargetDec);
    }
    if (state.PlotEnabled() && state.PlotChecked && state.Entry.TargetValid) {
        const planning::TargetNight night = TargetNightOf(state);
        const std::optional<planning::Observability> reach =
            planning::ObservabilityFor(tables, night, astro::SiteLatitude, true);
        // Without an observability an empty one is passed, so data.Target is still set.
        data.Target = planning::MakeChartTarget(data.Sky, night,
                                                reach.value_or(planning::Observability{}));
    }
    return data;
}

std::string ChartTitle(const PlannerState& state, const std::string& targetName)
{
    // Validity is tested first, so a refused target's name never reaches the title.
    const std::string target =
        !state.Entry.TargetValid ? "no valid target"
        : targetName.empty()     ? "target " + state.RaText + ", " + state.DecText
                                 : "target " + targetName;
    return planning::Format("Observatory La Silla, ORVEL - evening %04d-%02d-%02d - ",
                            state.Tonight.EveningYear, state.Tonight.EveningMonth,
                            state.Tonight.EveningDay) +
           target;
}

void SetChartTitle(drawing::NightChartPicture& picture, const PlannerState& state,
                   const std::string& targetName)
{
    // The title with the name is set before measuring because the width is taken from the picture
    // itself. Without a name it already shows the coordinates, and without Data it stays as set.
    picture.Title = ChartTitle(state, targetName);
    if (targetName.empty() || !picture.Data) return;
    // A painter needs a device to work on; one pixel is enough, as nothing drawn here is kept.
    QImage image(1, 1, QImage::Format_RGB32);
    QPainter painter(&image);
    ui::QtCanvas canvas(painter, ChartFont());
    // A title exactly as wide as the picture keeps the name.
    if (drawing::NightChartTopRowsWidth(canvas, picture) > picture.Width)
        picture.Title = ChartTitle(state);
}

drawing::ChartSize SmallestChartSize()
{
    // Just the fields ChartTitle reads are filled; no night is computed for this state.
    PlannerState longest;
    longest.Tonight.EveningYear = 2099;
    longest.Tonight.EveningMonth = 12;
    longest.Tonight.EveningDay = 31;
    // Without this the title would end in "no valid target" and the coordinates would not be
    // measured.
    longest.Entry.TargetValid = true;
    longest.RaText = "23 59 59";
    longest.DecText = "-88 59 59";
    QImage image(1, 1, QImage::Format_RGB32);
    QPainter painter(&image);
    ui::QtCanvas canvas(painter, ChartFont());
    return drawing::SmallestNightChart(canvas, ChartTitle(longest));
}

std::optional<std::string> SaveChartPng(const drawing::NightChartPicture& picture,
                                        const std::string& file)
{
    return ui::SavePaintedPng(
        picture.Width, picture.Height, [&](QPainter& painter) { Paint(painter, picture); }, file,
        "a chart");
}

std::optional<std::string> SaveChartSvg(const drawing::NightChartPicture& picture,
                                        const std::string& file)
{
    // The picture's Title is handed over here too, so SetChartTitle has to run before saving.
    return ui::SavePaintedSvg(
        picture.Width, picture.Height, [&](QPainter& painter) { Paint(painter, picture); }, file,
        picture.Title);
}

}  // namespace night
