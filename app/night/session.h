// The planner's own computations run without windows, in the order the windows' handlers run
// them: the plot window's creation (restriction tables), the start-up timer or a date change
// (tonight's dates and the nautical night), the target timer (the entry) and the paint.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "app/night/options.h"
#include "planner/messages.h"
#include "planner/night.h"
#include "planner/startup.h"
#include "planner/target_entry.h"
#include "planner/tonight.h"
#include "plot/layout.h"
#include "plot/paint.h"
#include "plot/restrictions.h"
#include "plot/track.h"

namespace night {

inline constexpr const char* ApplicationTitle = "orvel_night";

// Reads the two restriction files from `directory` as the plot window's creation does. A failure
// shows its error box through `messages` (the message with a full stop); returns false then.
bool LoadTables(const std::filesystem::path& directory, plot::RestrictionTableSet& tables,
                planner::MessageBoxes& messages);

// The evening the planner starts with and the date the night's computation is called with:
// --evening after the month spin edit's roll-over; otherwise chosen as at start-up from the UT
// instant of --utc, or from the clock and its time zone.
SpinDate FirstEvening(const Options& options, const planner::Clock& clock,
                      const planner::TimeZoneSource& zone);

// The main window's fields after the night's computation and the target entry.
struct PlannerState {
    planner::TonightDates Tonight;
    planner::NightInterval Night;
    planner::TargetEntry Entry;
    std::string RaText, DecText;  // the edits' texts: rewritten when accepted, else as typed
    bool PlotChecked = false;     // "Plot Object" ticked; it is enabled when the target is valid
    bool PlotEnabled() const { return Entry.TargetValid; }
};

// The night's computation for an evening date (day 0 to 32, month 1 to 12), then the processing
// of the two edits' texts. Empty when the year was refused (its message went to `messages`).
std::optional<PlannerState> PlanEvening(const SpinDate& evening, const std::string& raText,
                                        const std::string& decText, bool plotChecked,
                                        planner::MessageBoxes& messages);

// The edit's text after processing: the rewritten layout when accepted, else as typed.
std::string EditTextAfter(const planner::CoordinateReading& reading, const std::string& typed);

// The target and night as the paint reads them.
plot::TargetNight TargetNightOf(const PlannerState& state);

// The plot window's geometry and captions once shown, for an outer width in pixels.
struct PlotView {
    plot::PlotLayout Layout;
    std::vector<plot::AltitudeCircle> Circles;
};
PlotView MakePlotView(int outerWidth);

// Everything the paint reads, as the plot window gathers it.
plot::PlotPicture Picture(const PlannerState& state, const PlotView& view,
                          const plot::RestrictionTableSet& tables);

// The four accessibility captions as a paint writes them, without drawing anything.
plot::AccessibilityCaptions PaintCaptions(const plot::PlotPicture& picture);

}  // namespace night
