/*
 * Plans a run of evenings for one target and puts the result into as many as three files: rows as
 * CSV, a chart as PNG and SVG. WriteSeasonOutputs settles the range, computes the evenings from
 * its start and the nights from those evenings, then makes the outputs from the same two results,
 * so rows and charts agree. A refused season ends the work before a file is written, while a
 * failed file is reported and the next one still tried.
 */
#include "app/night/season_export.h"

#include "app/night/outputs.h"

#include <sstream>

#include <QBuffer>
#include <QImage>
#include <QPainter>
#include <QSvgGenerator>

#include "app/night/plot_export.h"
#include "text/messages.h"
#include "platform/atomic_file.h"
#include "platform/picture_files.h"
#include "platform/qt_canvas.h"

namespace night {

namespace {

// Both picture formats paint through here, so the PNG and the SVG share one font and one drawing
// routine, and a change here shows in both.
void Paint(QPainter& painter, const drawing::SeasonChartPicture& picture)
{
    QFont font = ui::DesignFont();
    font.setStyleStrategy(QFont::NoAntialias);
    ui::QtCanvas canvas(painter, font);
    drawing::PaintSeasonChart(canvas, picture);
}

}  // namespace

planning::SeasonRange SeasonRangeOf(const Options& options, const SpinDate& evening)
{
    // Two given ends are taken as they stand; their order is not checked here. With one end given,
    // the other comes from that end's own semester, so the planned evening plays no part unless
    // both are missing.
    if (options.SeasonFrom && options.SeasonTo) return {*options.SeasonFrom, *options.SeasonTo};
    if (options.SeasonFrom) return {*options.SeasonFrom, planning::SemesterOf(*options.SeasonFrom).To};
    if (options.SeasonTo) return {planning::SemesterOf(*options.SeasonTo).From, *options.SeasonTo};
    return planning::SemesterOf(evening);
}

std::optional<std::string> SaveSeasonPng(const drawing::SeasonChartPicture& picture,
                                         const std::string& file)
{
    return ui::SavePaintedPng(
        picture.Width, picture.Height, [&](QPainter& painter) { Paint(painter, picture); }, file,
        "a season chart");
}

std::optional<std::string> SaveSeasonSvg(const drawing::SeasonChartPicture& picture,
                                         const std::string& file)
{
    return ui::SavePaintedSvg(
        picture.Width, picture.Height, [&](QPainter& painter) { Paint(painter, picture); }, file,
        picture.Title);
}

bool WriteSeasonOutputs(const Options& options, const PlannerState& state,
                        const planning::RestrictionTableSet& tables, std::ostream& err,
                        const std::string& targetName)
{
    const SpinDate evening{state.Tonight.EveningYear, state.Tonight.EveningMonth,
                           state.Tonight.EveningDay};
    const planning::SeasonRange range = SeasonRangeOf(options, evening);
    const long count = planning::EveningsInRange(range);
    planning::RecordingMessageBoxes messages;
    // The count is clamped while still a long, before the cast to int: a negative count becomes 0
    // and one above MaxSeasonEvenings becomes that limit.
    const auto evenings = planning::ComputeSeasonEvenings(
        range.From, static_cast<int>(std::clamp<long>(count, 0, planning::MaxSeasonEvenings)),
        messages);
    for (const std::string& message : messages.Messages) err << message << '\n';
    if (!evenings) {
        err << "orvel_night: the season " << drawing::EveningText(range.From) << " to "
            << drawing::EveningText(range.To) << " was not planned\n";
        return false;
    }
    const std::vector<planning::SeasonNight> nights =
        planning::ComputeSeasonNights(tables, *evenings, state.Entry, options.Limits);

    bool ok = true;
    if (!options.SeasonCsv.empty()) {
        std::ostringstream csv;
        planning::WriteSeasonCsv(csv, *evenings, nights);
        if (const auto failure = OutputBatch::WriteText(options.SeasonCsv, csv.str())) {
            err << "cannot write the CSV file \"" << options.SeasonCsv << "\": "
                << failure->Reason << '\n';
            ok = false;
        }
    }
    if (!options.SeasonPng.empty() || !options.SeasonSvg.empty()) {
        // Qt needs its application object before text can be painted. It lives to the end of this
        // block and so covers both saves; a run that asks for the CSV alone does not create it.
        GuiApplicationScope application;
        drawing::SeasonChartPicture picture;
        picture.Width = options.SeasonWidth;
        picture.Height = options.SeasonHeight;
        // The picture points at these locals and does not own them, so they must stay alive and
        // unchanged until both saves are done.
        picture.Evenings = &*evenings;
        picture.Nights = &nights;
        picture.Limited = planning::AnyLimitSet(options.Limits);
        picture.Title = drawing::SeasonTitle(
            range,
            !state.Entry.TargetValid ? std::string()
            : targetName.empty()     ? state.RaText + ", " + state.DecText
                                     : targetName,
            options.Limits);
        for (const auto& [file, save] : {std::pair{&options.SeasonPng, &SaveSeasonPng},
                                         std::pair{&options.SeasonSvg, &SaveSeasonSvg}}) {
            if (file->empty()) continue;
            if (const std::optional<std::string> error = save(picture, *file)) {
                err << *error << '\n';
                ok = false;
            }
        }
    }
    return ok;
}

}  // namespace night
