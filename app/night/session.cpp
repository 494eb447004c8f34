#include "app/night/session.h"

#include "astro/horizon.h"
#include "plot/canvas.h"

namespace night {

namespace {

// A canvas that draws nothing: the paint run only for the captions it writes.
class DiscardingCanvas : public plot::Canvas {
public:
    void SetPenWidth(int) override {}
    void SetPenColor(plot::Color) override {}
    void SetBrushColor(plot::Color) override {}
    void FillRect(int, int, int, int) override {}
    int TextWidth(const std::string&) override { return 0; }
    int TextHeight(const std::string&) override { return 0; }

protected:
    void DrawLine(plot::PenPoint, plot::PenPoint) override {}
    void DrawText(int, int, const std::string&) override {}
};

// A zone of bias 0: the instant of --utc is UT already.
constexpr planner::TimeZoneReading UtZone{0, 0, planner::TimeZoneState::Standard};

}  // namespace

bool LoadTables(const std::filesystem::path& directory, plot::RestrictionTableSet& tables,
                planner::MessageBoxes& messages)
{
    if (const auto error = plot::LoadRestrictionTables(directory, tables)) {
        messages.ShowError(ApplicationTitle, *error + ".");
        return false;
    }
    return true;
}

SpinDate FirstEvening(const Options& options, const planner::Clock& clock,
                      const planner::TimeZoneSource& zone)
{
    if (options.Evening) {
        SpinDate evening = *options.Evening;
        planner::RollOverMonth(evening.Year, evening.Month);
        return evening;
    }
    planner::EveningChoice choice;
    if (options.Utc) {
        choice = planner::ChooseEvening(*options.Utc, UtZone);
    } else {
        const planner::LocalTimeReading local = clock.LocalNow();
        choice = planner::ChooseEvening(local, zone.Read(local));
    }
    return {choice.EveningYear, choice.EveningMonth, choice.EveningDay};
}

std::optional<PlannerState> PlanEvening(const SpinDate& evening, const std::string& raText,
                                        const std::string& decText, bool plotChecked,
                                        planner::MessageBoxes& messages)
{
    const auto tonight = planner::ComputeTonightDates(evening.Year, evening.Month, evening.Day,
                                                      astro::SiteLongitudeWest, messages);
    if (!tonight) return std::nullopt;
    PlannerState state;
    state.Tonight = *tonight;
    state.Night = planner::FindNauticalNight(state.Tonight.TonightJd, astro::SiteLongitudeWest,
                                             astro::SiteLatitude);
    state.Entry = planner::ProcessTargetEntry(raText, decText);
    state.RaText = EditTextAfter(state.Entry.Ra, raText);
    state.DecText = EditTextAfter(state.Entry.Dec, decText);
    state.PlotChecked = plotChecked;
    return state;
}

std::string EditTextAfter(const planner::CoordinateReading& reading, const std::string& typed)
{
    return reading.Accepted ? reading.Rewritten : typed;
}

plot::TargetNight TargetNightOf(const PlannerState& state)
{
    plot::TargetNight night;
    night.TargetRa = state.Entry.TargetRa;
    night.TargetDec = state.Entry.TargetDec;
    night.NightStartJd = state.Night.NightStartJd;
    night.NightEndJd = state.Night.NightEndJd;
    night.SiteLongitudeWest = astro::SiteLongitudeWest;
    return night;
}

PlotView MakePlotView(int outerWidth)
{
    PlotView view;
    view.Layout.SetMargins();
    plot::ComputeLayout(view.Layout, outerWidth);
    view.Circles = plot::ComputeAltitudeCircles(astro::SiteLatitude);
    return view;
}

plot::PlotPicture Picture(const PlannerState& state, const PlotView& view,
                          const plot::RestrictionTableSet& tables)
{
    plot::PlotPicture picture;
    picture.Layout = &view.Layout;
    picture.HaAxisCaption = plot::HaAxisCaptionText;
    picture.DecAxisCaption = plot::DecAxisCaptionText;
    picture.DecUnitCaption = plot::DecUnitCaptionText;
    picture.Circles = &view.Circles;
    picture.Tables = &tables;
    picture.TargetPlotted = state.PlotEnabled() && state.PlotChecked && state.Entry.TargetValid;
    picture.Target = TargetNightOf(state);
    return picture;
}

plot::AccessibilityCaptions PaintCaptions(const plot::PlotPicture& picture)
{
    DiscardingCanvas canvas;
    return plot::PaintPlot(canvas, picture);
}

}  // namespace night
