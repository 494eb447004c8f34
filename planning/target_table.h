// The main window's list of tonight's targets, without Qt: a targets file read with the batch's
// rules, each target processed as the edits process a typed entry, and what the list shows of
// each over the night on display, worked out for a row when it is first asked for (a list of
// 100,000 targets shows its first rows at once and a date change costs nothing until read).
#pragma once

#include <cstddef>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "planning/batch.h"
#include "planning/crossings.h"
#include "planning/crossings_fast.h"
#include "planning/night.h"
#include "planning/observability.h"
#include "planning/restrictions.h"
#include "planning/target_list.h"
#include "planning/tonight.h"

namespace planning {

// A targets file read whole (as orvel_night reads it, within MaxTargetsFileSize, regular files
// only) and split into its lines; a file with NUL bytes is refused as binary.
struct TargetFileReading {
    std::optional<TargetList> List;  // empty when the file could not be taken at all
    std::string Error;  // then "FILE: reason" (not found, not a regular file, too large,
                        // a binary file, a read error)
};
TargetFileReading ReadTargetFile(const std::string& fileName);

// One message for the lines a reading skipped: how many, and each one's file, line and reason.
// Empty when none was skipped.
std::string SkippedLinesMessage(const TargetList& list);

// The night a list is worked out for: the normalised evening, local midnight, the nautical
// night and the crossing search's steps through it, shared by every row.
struct TableNight {
    SpinDate Evening;
    double TonightJd = 0;  // JD of local midnight
    NightInterval Night;   // JD, -999 when not found
    NightSteps Steps;
    double SiteLongitudeWest = 0, SiteLatitude = 0;  // degrees
};
TableNight MakeTableNight(const SpinDate& evening, double tonightJd, const NightInterval& night,
                          double longitudeWest, double latitude);

// What the list shows of one target over the night.
struct TargetNightRow {
    AccessibilityTimes Times;            // JD, -999 when none (always for a refused target)
    std::optional<Observability> Reach;  // for a valid target on a night that was found
    std::optional<double> MoonDistance;  // degrees at local midnight, for a valid target
};
TargetNightRow ComputeTargetNightRow(const RestrictionTableSet& tables, const TableNight& night,
                                     const PreparedTarget& target);

// The observability of a valid target over a found night, as the window's group shows it.
std::optional<Observability> TargetReach(const RestrictionTableSet& tables,
                                         const TableNight& night, const PreparedTarget& target);

// The targets and their rows for one night. Rows are computed on first access and kept until
// the night or the list changes.
class TargetTable {
public:
    void SetTargets(std::vector<PreparedTarget> targets);
    // The restriction tables must outlive the table (the plot window's own).
    void SetNight(const RestrictionTableSet& tables, TableNight night);
    bool HasNight() const { return tables_ != nullptr; }
    const TableNight& Night() const { return night_; }

    std::size_t Size() const { return targets_.size(); }
    const PreparedTarget& Target(std::size_t i) const { return targets_[i]; }
    // The row of target i for the night; needs HasNight().
    const TargetNightRow& Row(std::size_t i) const;
    bool RowComputed(std::size_t i) const { return rows_[i].has_value(); }

    // The batch's CSV header and one row per listed index, for the night.
    void WriteCsv(std::ostream& out, const std::vector<std::size_t>& indices) const;

private:
    std::vector<PreparedTarget> targets_;
    const RestrictionTableSet* tables_ = nullptr;
    TableNight night_;
    mutable std::vector<std::optional<TargetNightRow>> rows_;
};

}  // namespace planning
