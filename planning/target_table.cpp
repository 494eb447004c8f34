/*
 * Loads a targets file and keeps a list of targets with their results for one night, computed row
 * by row on demand. SetTargets and SetNight each drop every computed row; Row then fills a missing
 * one through ComputeTargetNightRow, and WriteCsv goes through Row too, so it shares that cache.
 * SetNight has to come before Row or a WriteCsv with indices, because the computation reads the
 * tables through the stored pointer.
 */
#include "planning/target_table.h"

#include <utility>

#include "astro/moon.h"

namespace planning {

TargetFileReading ReadTargetFile(const std::string& fileName)
{
    TargetFileReading reading;
    TargetsFileText file = ReadTargetsFile(fileName);
    if (!file.Text) {
        reading.Error = file.Error;
        return reading;
    }
    // The search covers the string's full length, so a NUL anywhere in the file is found, not just
    // taken as its end.
    if (file.Text->find('\0') != std::string::npos) {
        reading.Error = fileName + ": a binary file (it holds NUL bytes), not a CSV text";
        return reading;
    }
    reading.List = ReadTargets(*file.Text, fileName);
    return reading;
}

std::string SkippedLinesMessage(const TargetList& list)
{
    if (list.Errors.empty()) return {};
    const std::size_t n = list.Errors.size();
    std::string message = std::to_string(n) + (n == 1 ? " line was" : " lines were") +
                          " skipped; the other targets were loaded:";
    // The first lines name where to look; a list beyond a screenful says how many more.
    constexpr std::size_t shown = 20;
    // With 23 skipped lines this lists the first 20, and the line below adds "... and 3 more".
    for (std::size_t i = 0; i < n && i < shown; ++i) message += "\n" + list.Errors[i];
    if (n > shown) message += "\n... and " + std::to_string(n - shown) + " more";
    return message;
}

// Steps is derived here from the night's ends and the longitude, so a change to any of them calls
// for a new TableNight, not an edited field.
TableNight MakeTableNight(const SpinDate& evening, double tonightJd, const NightInterval& night,
                          double longitudeWest, double latitude)
{
    TableNight table;
    table.Evening = evening;
    table.TonightJd = tonightJd;
    table.Night = night;
    table.SiteLongitudeWest = longitudeWest;
    table.SiteLatitude = latitude;
    // As the batch computes them, found night or not, so that an export equals its rows.
    table.Steps = ComputeNightSteps(night.NightStartJd, night.NightEndJd, longitudeWest);
    return table;
}

std::optional<Observability> TargetReach(const RestrictionTableSet& tables,
                                         const TableNight& night, const PreparedTarget& target)
{
    TargetNight targetNight;
    targetNight.TargetRa = target.Entry.TargetRa;
    targetNight.TargetDec = target.Entry.TargetDec;
    targetNight.NightStartJd = night.Night.NightStartJd;
    targetNight.NightEndJd = night.Night.NightEndJd;
    targetNight.SiteLongitudeWest = night.SiteLongitudeWest;
    // A refused target is not filtered out here; its flag is passed on with the coordinates.
    return ObservabilityFor(tables, targetNight, night.SiteLatitude, target.Entry.TargetValid);
}

TargetNightRow ComputeTargetNightRow(const RestrictionTableSet& tables, const TableNight& night,
                                     const PreparedTarget& target)
{
    TargetNightRow row;
    // The flag decides, not the coordinates: a refused entry can still carry degrees, such as 89
    // for a typed declination of 89.
    if (!target.Entry.TargetValid) return row;
    row.Times = ComputeAccessibilityFast(tables, night.Steps, target.Entry.TargetRa,
                                         target.Entry.TargetDec);
    row.Reach = TargetReach(tables, night, target);
    // Needs local midnight but not the night's ends, so it is set even when no night was found.
    row.MoonDistance =
        astro::MoonSeparation(night.TonightJd, target.Entry.TargetRa, target.Entry.TargetDec,
                              night.SiteLongitudeWest, night.SiteLatitude);
    return row;
}

void TargetTable::SetTargets(std::vector<PreparedTarget> targets)
{
    targets_ = std::move(targets);
    // Sized after the move, from the new list: rows_ must have one slot per target, as Row indexes
    // both with the same i.
    rows_.assign(targets_.size(), std::nullopt);
}

void TargetTable::SetNight(const RestrictionTableSet& tables, TableNight night)
{
    tables_ = &tables;
    night_ = std::move(night);
    rows_.assign(targets_.size(), std::nullopt);
}

// The index is not checked. The reference holds until the next SetTargets or SetNight. Though
// const, a first call writes the cache, so calls from several threads need a lock outside.
const TargetNightRow& TargetTable::Row(std::size_t i) const
{
    std::optional<TargetNightRow>& row = rows_[i];
    if (!row) row = ComputeTargetNightRow(*tables_, night_, targets_[i]);
    return *row;
}

void TargetTable::WriteCsv(std::ostream& out, const std::vector<std::size_t>& indices) const
{
    WriteBatchHeader(out);
    // Rows come out in the order of the indices, and an index listed twice is written twice.
    for (std::size_t i : indices) {
        BatchRow batchRow;
        batchRow.Evening = night_.Evening;
        batchRow.Target = &targets_[i];
        batchRow.Night = night_.Night;
        batchRow.Times = Row(i).Times;
        batchRow.Reach = Row(i).Reach;
        WriteBatchRow(out, batchRow, false);
    }
}

}  // namespace planning
