// The main window's list of tonight's targets, without Qt: a targets file read with the batch's
// rules, each target processed as the edits process a typed entry, what the list shows of each
// over the night on display (worked out once per night and kept), and the list's columns: each
// one's header, texts and sort values in one table.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "astro/moon.h"
#include "targets/batch.h"
#include "mount/limits.h"
#include "mount/crossings.h"
#include "mount/crossings_fast.h"
#include "evening/night.h"
#include "mount/observability.h"
#include "mount/restrictions.h"
#include "targets/target_list.h"
#include "evening/time_format.h"
#include "evening/tonight.h"

namespace planning {

// A targets file read whole (as orvel_night reads it, within MaxTargetsFileSize, regular files
// only) and split into its lines; a file with NUL bytes is refused as binary.
struct TargetFileReading {
    std::optional<TargetList> List;  // empty when the file could not be taken at all
    std::string Error;  // then "FILE: reason" (not found, not a regular file, too large,
                        // a binary file, a read error, no target found and why)
};
TargetFileReading ReadTargetFile(const std::string& fileName);

// One message for the lines a reading skipped: how many, and each one's file, line and reason;
// then the header's columns that were ignored. Empty when none was skipped or ignored.
std::string SkippedLinesMessage(const TargetList& list);

// The night a list is worked out for: the normalised evening, local midnight, the nautical
// night and the crossing search's steps through it, the observing limits and the part of the
// usable time every target shares, shared by every row.
struct TableNight {
    SpinDate Evening;
    double TonightJd = 0;  // JD of local midnight
    NightInterval Night;   // JD, -999 when not found
    NightSteps Steps;
    double SiteLongitudeWest = 0, SiteLatitude = 0;  // degrees
    ObservingLimits Limits;  // the global ones; each target's columns go over them
    UsableNight Usable;      // the chosen night and the Moon, sampled once
    // The Moon's direction at local midnight from the site, for every row's distance; without
    // it (a night not made by MakeTableNight) each row works it out.
    std::optional<astro::MoonDirection> MoonAtMidnight;
};
TableNight MakeTableNight(const SpinDate& evening, double tonightJd, const NightInterval& night,
                          double longitudeWest, double latitude,
                          const ObservingLimits& limits = {});

// What the list shows of one target over the night.
struct TargetNightRow {
    AccessibilityTimes Times;            // JD, -999 when none (always for a refused target)
    std::optional<Observability> Reach;  // for a valid target on a night that was found
    std::optional<Usability> Usable;     // with Reach, under the target's limits
    std::optional<double> MoonDistance;  // degrees at local midnight, for a valid target
};
TargetNightRow ComputeTargetNightRow(const RestrictionTableSet& tables, const TableNight& night,
                                     const PreparedTarget& target);

// The target at its place of date for the table's night (targets/night_target.h).
TargetNight TableTargetNight(const TableNight& night, const PreparedTarget& target);

// The observability of a valid target over a found night, as the window's group shows it.
std::optional<Observability> TargetReach(const RestrictionTableSet& tables,
                                         const TableNight& night, const PreparedTarget& target);

// The rows of every target for one night, computed in order. `keepGoing` (optional) is called
// with the number of rows done after every block of rows; when it returns false the work stops
// and what was done so far is returned (fewer rows than targets).
std::vector<TargetNightRow> ComputeTargetNightRows(
    const RestrictionTableSet& tables, const TableNight& night,
    const std::vector<PreparedTarget>& targets,
    const std::function<bool(std::size_t done)>& keepGoing = {});

// A listed target's place in the plan shown: its block (order from 1, start and end, position,
// whether the mount flips before it) or, for an accepted target the plan leaves out, why.
struct TargetPlanEntry {
    int Order = 0;  // 1 for the first block; 0 when left out
    double StartJd = 0, EndJd = 0;
    MountPosition Position = MountPosition::Main;
    bool FlipBefore = false;
    std::string Reason;  // when left out: "crowded out", ...
    // What the plan took for the target: its priority (1, the most important, to 9) and its
    // minutes of observation (its own columns, else the plan's defaults); 0 when not known.
    int Priority = 0;
    double DurationMinutes = 0;
    // Over an observing run of several evenings, or with a night log: the minutes the run plans
    // for the target over its evenings and the minutes logged as observed (none when not
    // known), and the log's mark of its block on the evening shown ("done", "partial 20 min",
    // "failed"; empty for none).
    std::optional<double> RunPlannedMinutes, DoneMinutes;
    std::string Mark;
};

// The targets and, once computed, their rows for one night: each row is worked out once per
// night, and sorting, filtering and showing read the stored values.
class TargetTable {
public:
    // What a table held before a new list: handed back so that the caller may free a large list
    // where it costs nothing (freeing 250,000 targets with their rows takes tens of ms).
    struct Held {
        std::shared_ptr<const std::vector<PreparedTarget>> Targets;
        std::vector<TargetNightRow> Rows;
        std::vector<std::optional<TargetPlanEntry>> Plan;
    };
    // A new list; its rows are empty until computed for a night. Returns the previous list.
    Held SetTargets(std::vector<PreparedTarget> targets);
    // A new night with every row computed at once. The restriction tables must outlive the
    // table (the plot window's own).
    void SetNight(const RestrictionTableSet& tables, TableNight night);
    // A new night whose rows are computed elsewhere (another thread): the rows of the previous
    // night stay until SetRows gives the new ones.
    void SetNightPending(TableNight night);
    // The rows for the night shown, computed from Targets(); refused when their count is not
    // the list's (the list changed meanwhile). True when taken.
    bool SetRows(std::vector<TargetNightRow> rows);

    bool HasNight() const { return hasNight_; }
    const TableNight& Night() const { return night_; }
    // Whether the rows held are those of Night() (false while a new night's rows are computed).
    bool RowsCurrent() const { return rowsCurrent_; }

    std::size_t Size() const { return targets_->size(); }
    const PreparedTarget& Target(std::size_t i) const { return (*targets_)[i]; }
    // The list, shared with a computation that runs meanwhile on another thread.
    std::shared_ptr<const std::vector<PreparedTarget>> Targets() const { return targets_; }
    // The row of target i as held (perhaps the previous night's, see RowsCurrent); none before
    // any was computed.
    const TargetNightRow* Row(std::size_t i) const
    {
        return i < rows_.size() ? &rows_[i] : nullptr;
    }

    // The plan shown: one entry per target (none for a target the plan does not name), or an
    // empty list for no plan. Refused when its count is neither the list's nor 0. A new list
    // drops the plan. True when taken.
    bool SetPlan(std::vector<std::optional<TargetPlanEntry>> plan);
    bool HasPlan() const { return !plan_.empty(); }
    // Target i's place in the plan, if the plan names it.
    const TargetPlanEntry* PlanEntry(std::size_t i) const
    {
        return i < plan_.size() && plan_[i] ? &*plan_[i] : nullptr;
    }

    // The batch's CSV header and one row per listed index, for the night, times in `times`'
    // format; needs RowsCurrent().
    void WriteCsv(std::ostream& out, const std::vector<std::size_t>& indices,
                  const TimeStyle& times = {}) const;

private:
    std::shared_ptr<const std::vector<PreparedTarget>> targets_ =
        std::make_shared<const std::vector<PreparedTarget>>();
    TableNight night_;
    bool hasNight_ = false;
    bool rowsCurrent_ = false;
    std::vector<TargetNightRow> rows_;
    std::vector<std::optional<TargetPlanEntry>> plan_;
};

// One cell of the list: the target, its row when there is one, and how times are written.
struct TableCell {
    const PreparedTarget& Target;
    const TargetNightRow* Row;  // none before the rows were computed
    const TimeStyle& Times;
    const TargetPlanEntry* Plan = nullptr;  // its place in the plan shown, if any
};

// What a column sorts by: nothing (first in ascending order), a number, or a text (ordered by
// its bytes, ASCII letters without regard to case). Texts point into the list or are literals.
struct SortKey {
    enum Kind { None, Number, Text } Type = None;
    double Value = 0;
    std::string_view Word;
};
// Texts by their bytes, ASCII letters without regard to case.
bool TextSortsBefore(std::string_view a, std::string_view b);
// Strictly before: none < numbers < texts; numbers by value, texts as above. Inline: a sort of
// 100,000 rows calls it some two million times.
inline bool SortsBefore(const SortKey& a, const SortKey& b)
{
    if (a.Type != b.Type) return a.Type < b.Type;
    if (a.Type == SortKey::Number) return a.Value < b.Value;
    return a.Type == SortKey::Text && TextSortsBefore(a.Word, b.Word);
}

// How the window shows a column's cells: left-aligned text, right-aligned number, or a mark
// (an icon from Text's "yes"/"no", the text itself only as tooltip).
enum class CellLook { Text, Number, Mark };

// A column of the list. Adding a column is one more entry in TargetColumns().
struct TargetColumn {
    const char* Key;      // its name in the remembered column order, e.g. "main_hours"
    const char* Caption;  // header; "{time}" stands for TimeStyle::HeaderUnit(): "Main {time}"
    const char* Title;    // its name in the header's menu (the caption may be a sign)
    const char* HeaderTip;  // header tooltip; "{time}" as in Caption
    int Width;            // pixels, at least (the header's text may ask more)
    CellLook Look;
    std::string (*Text)(const TableCell& cell);
    SortKey (*Sort)(const TableCell& cell);
    // The cell's tooltip; when null, a refused target's reason.
    std::string (*CellTip)(const TableCell& cell) = nullptr;
};

// Every column, in the default order.
const std::vector<TargetColumn>& TargetColumns();
// The index of the column with that key in TargetColumns(), or -1.
int TargetColumnIndex(std::string_view key);
// Caption or Tip with "{time}" filled in.
std::string ColumnText(const char* text, const TimeStyle& times);

}  // namespace planning
