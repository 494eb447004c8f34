/*
 * Builds the planner's state from an evening and two coordinate texts, then gathers what a paint
 * reads. FirstEvening settles the date and PlanEvening turns it into dates, night and processed
 * entry; when that comes back empty, RefusedEveningState can supply a state instead. Picture joins
 * a state with a PlotView and the tables, and PaintCaptions runs the paint for its text alone.
 * Nothing is kept here between calls.
 */
#include "app/night/session.h"

#include "astro/horizon.h"
#include "drawing/canvas.h"
#include "targets/night_target.h"

namespace night {

namespace {

// A canvas that draws nothing: the paint run only for the captions it writes.
class DiscardingCanvas : public drawing::Canvas {
public:
    void SetPenWidth(int) override {}
    void SetPenColor(drawing::Color) override {}
    void SetPenStyle(drawing::PenStyle) override {}
    void SetBrushColor(drawing::Color) override {}
    void FillRect(int, int, int, int) override {}
    int TextWidth(const std::string&) override { return 0; }
    int TextHeight(const std::string&) override { return 0; }

protected:
    void DrawLine(drawing::PenPoint, drawing::PenPoint) override {}
    void DrawText(int, int, const std::string&) override {}
};

// A zone of bias 0: the instant of --utc is UT already.
constexpr planning::TimeZoneReading UtZone{0, 0, planning::TimeZoneState::Standard};

}  // namespace

bool LoadTables(const std::filesystem::path& directory, planning::RestrictionTableSet& tables,
                planning::MessageBoxes& messages)
{
    std::vector<std::string> warnings;
    const auto error = planning::LoadRestrictionTables(directory, tables, warnings);
    // Warnings are shown before the error, and either kind makes the result false, so false does
    // not by itself mean that the loading failed.
    for (const std::string& warning : warnings) messages.ShowError(ApplicationTitle, warning);
    if (error) messages.ShowError(ApplicationTitle, *error);
    return !error && warnings.empty();
}

SpinDate FirstEvening(const Options& options, const planning::Clock& clock,
                      const planning::TimeZoneSource& zone)
{
    if (options.Evening) {
        // The roll-over touches the month and year; the day goes on as given, so a day 0 or 32 is
        // left to the night's computation.
        SpinDate evening = *options.Evening;
        planning::RollOverMonth(evening.Year, evening.Month);
        return evening;
    }
    planning::EveningChoice choice;
    if (options.Utc) {
        choice = planning::ChooseEvening(*options.Utc, UtZone);
    } else {
        // The clock is read once and the zone is asked about that same reading. A second reading
        // could fall beyond midnight or a clock change and pair a time with the wrong bias.
        const planning::LocalTimeReading local = clock.LocalNow();
        choice = planning::ChooseEvening(local, zone.Read(local));
    }
    return {choice.EveningYear, choice.EveningMonth, choice.EveningDay};
}

std::optional<PlannerState> PlanEvening(const SpinDate& evening, const std::string& raText,
                                        const std::string& decText, bool plotChecked,
                                        planning::MessageBoxes& messages)
{
    const auto tonight = planning::ComputeTonightDates(evening.Year, evening.Month, evening.Day,
                                                      astro::SiteLongitudeWest, messages);
    if (!tonight) return std::nullopt;
    PlannerState state;
    state.Tonight = *tonight;
    // The search starts from TonightJd, so Tonight has to be filled first.
    state.Night = planning::FindNauticalNight(state.Tonight.TonightJd, astro::SiteLongitudeWest,
                                             astro::SiteLatitude);
    state.Entry = planning::ProcessTargetEntry(raText, decText);
    state.RaText = EditTextAfter(state.Entry.Ra, raText);
    state.DecText = EditTextAfter(state.Entry.Dec, decText);
    state.PlotChecked = plotChecked;
    return state;
}

PlannerState RefusedEveningState(const SpinDate& evening, const std::string& raText,
                                 const std::string& decText, bool plotChecked)
{
    PlannerState state;
    state.Tonight.EveningYear = evening.Year;
    state.Tonight.EveningMonth = evening.Month;
    state.Tonight.EveningDay = evening.Day;
    state.Tonight.TonightJDlbl = "Tonight JD";
    state.Tonight.TonightUTClabel = "Tonight UTC";
    state.Tonight.SidTimeLbl = "Sidereal Time";
    // A refused year gives no Julian date to search from, so the night is set to zeros directly.
    // The target entry does not depend on the date and is processed just as in PlanEvening.
    state.Night = {0, 0};
    state.EveningRefused = true;
    state.Entry = planning::ProcessTargetEntry(raText, decText);
    state.RaText = EditTextAfter(state.Entry.Ra, raText);
    state.DecText = EditTextAfter(state.Entry.Dec, decText);
    state.PlotChecked = plotChecked;
    return state;
}

planning::TargetNight TargetNightOf(const PlannerState& state)
{
    return planning::TargetNightFor(state.Entry, state.Tonight.TonightJd, state.Night,
                                    astro::SiteLongitudeWest);
}

PlotView MakePlotView(int outerWidth)
{
    PlotView view;
    view.Layout.SetMargins();
    drawing::ComputeLayout(view.Layout, outerWidth);
    view.Circles = drawing::ComputeAltitudeCircles(astro::SiteLatitude);
    return view;
}

// The picture keeps pointers to the view's layout and circles and to the tables, so both arguments
// must outlive it; a temporary view would leave it dangling.
drawing::PlotPicture Picture(const PlannerState& state, const PlotView& view,
                          const planning::RestrictionTableSet& tables)
{
    drawing::PlotPicture picture;
    picture.Layout = &view.Layout;
    picture.HaAxisCaption = drawing::HaAxisCaptionText;
    picture.DecAxisCaption = drawing::DecAxisCaptionText;
    picture.DecUnitCaption = drawing::DecUnitCaptionText;
    picture.Circles = &view.Circles;
    picture.Tables = &tables;
    // PlotEnabled() is itself Entry.TargetValid, so this comes down to a ticked box and a valid
    // target. Target is filled in either way.
    picture.TargetPlotted = state.PlotEnabled() && state.PlotChecked && state.Entry.TargetValid;
    picture.Target = TargetNightOf(state);
    return picture;
}

planning::AccessibilityCaptions PaintCaptions(const drawing::PlotPicture& picture)
{
    DiscardingCanvas canvas;
    return drawing::PaintPlot(canvas, picture);
}

}  // namespace night
