// The planner's own computations run without windows, in the order the windows' handlers run
// them: the plot window's creation (restriction tables), the start-up timer or a date change
// (tonight's dates and the nautical night), the target timer (the entry) and the paint.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "app/night/options.h"
#include "text/messages.h"
#include "evening/night.h"
#include "evening/startup.h"
#include "targets/target_entry.h"
#include "evening/tonight.h"
#include "drawing/layout.h"
#include "drawing/paint.h"
#include "mount/restrictions.h"
#include "mount/crossings.h"

namespace night {

inline constexpr const char* ApplicationTitle = "orvel_night";

// Reads the two restriction files from `directory` as the plot window's creation does. A failure
// shows its error box through `messages`, and so does an outline that encloses no area (whose
// position then reaches nothing); returns false then.
bool LoadTables(const std::filesystem::path& directory, planning::RestrictionTableSet& tables,
                planning::MessageBoxes& messages);

// The evening the planner starts with and the date the night's computation is called with:
// --evening after the month spin edit's roll-over; otherwise chosen as at start-up from the UT
// instant of --utc, or from the clock and its time zone.
SpinDate FirstEvening(const Options& options, const planning::Clock& clock,
                      const planning::TimeZoneSource& zone);

// The main window's fields after the night's computation and the target entry.
struct PlannerState {
    planning::TonightDates Tonight;
    planning::NightInterval Night;
    planning::TargetEntry Entry;
    std::string RaText, DecText;  // the edits' texts: rewritten when accepted, else as typed
    bool PlotChecked = false;     // "Plot Object" ticked; it is enabled when the target is valid
    bool EveningRefused = false;  // the year was refused: no night, no Moon
    bool PlotEnabled() const { return Entry.TargetValid; }
};

// The night's computation for an evening date (day 0 to 32, month 1 to 12), then the processing
// of the two edits' texts. Empty when the year was refused (its message went to `messages`).
std::optional<PlannerState> PlanEvening(const SpinDate& evening, const std::string& raText,
                                        const std::string& decText, bool plotChecked,
                                        planning::MessageBoxes& messages);

using planning::EditTextAfter;

// The main window after the year of its first evening was refused: the spin edits hold the
// evening, the date labels keep their design captions and the night is not computed (its
// fields 0); the target entry is processed all the same, as the window's target timer does.
PlannerState RefusedEveningState(const SpinDate& evening, const std::string& raText,
                                 const std::string& decText, bool plotChecked);

// The target at its place of date for the night, and the night, as the paint reads them.
planning::TargetNight TargetNightOf(const PlannerState& state);

// The plot window's geometry and captions once shown, for an outer width in pixels.
struct PlotView {
    drawing::PlotLayout Layout;
    std::vector<drawing::AltitudeCircle> Circles;
};
PlotView MakePlotView(int outerWidth);

// Everything the paint reads, as the plot window gathers it.
drawing::PlotPicture Picture(const PlannerState& state, const PlotView& view,
                          const planning::RestrictionTableSet& tables);

// The four accessibility captions as a paint writes them, without drawing anything.
planning::AccessibilityCaptions PaintCaptions(const drawing::PlotPicture& picture);

}  // namespace night
