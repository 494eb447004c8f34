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
    if (file.Text->find('\0') != std::string::npos) {
        reading.Error = fileName + ": a binary file (it holds NUL bytes), not a CSV text";
        return reading;
    }
    reading.List = ReadTargets(*file.Text, fileName);
    return reading;
}

std::string SkippedLinesMessage(const TargetList& list)
{
    std::string message;
    if (const std::size_t n = list.Errors.size(); n > 0) {
        message = std::to_string(n) + (n == 1 ? " line was" : " lines were") +
                  " skipped; the other targets were loaded:";
        // The first lines name where to look; a list beyond a screenful says how many more.
        constexpr std::size_t shown = 20;
        for (std::size_t i = 0; i < n && i < shown; ++i) message += "\n" + list.Errors[i];
        if (n > shown) message += "\n... and " + std::to_string(n - shown) + " more";
    }
    // Columns of the header that were left out (their number is bounded by the reader).
    for (const std::string& warning : list.Warnings)
        message += (message.empty() ? "" : "\n") + warning;
    return message;
}

TableNight MakeTableNight(const SpinDate& evening, double tonightJd, const NightInterval& night,
                          double longitudeWest, double latitude, const ObservingLimits& limits)
{
    TableNight table;
    table.Evening = evening;
    table.TonightJd = tonightJd;
    table.Night = night;
    table.SiteLongitudeWest = longitudeWest;
    table.SiteLatitude = latitude;
    // As the batch computes them, found night or not, so that an export equals its rows.
    table.Steps = ComputeNightSteps(night.NightStartJd, night.NightEndJd, longitudeWest);
    table.Limits = limits;
    // The Moon is sampled whatever the limits: a listed target may set its own distance.
    table.Usable =
        ComputeUsableNight(tonightJd, night, limits.Night, longitudeWest, latitude, true);
    return table;
}

namespace {

// The target over the list's night, as the track takes it.
TargetNight TableTargetNight(const TableNight& night, const PreparedTarget& target)
{
    TargetNight targetNight;
    targetNight.TargetRa = target.Entry.TargetRa;
    targetNight.TargetDec = target.Entry.TargetDec;
    targetNight.NightStartJd = night.Night.NightStartJd;
    targetNight.NightEndJd = night.Night.NightEndJd;
    targetNight.SiteLongitudeWest = night.SiteLongitudeWest;
    return targetNight;
}

}  // namespace

std::optional<Observability> TargetReach(const RestrictionTableSet& tables,
                                         const TableNight& night, const PreparedTarget& target)
{
    return ObservabilityFor(tables, TableTargetNight(night, target), night.SiteLatitude,
                            target.Entry.TargetValid);
}

TargetNightRow ComputeTargetNightRow(const RestrictionTableSet& tables, const TableNight& night,
                                     const PreparedTarget& target)
{
    TargetNightRow row;
    if (!target.Entry.TargetValid) return row;
    row.Times = ComputeAccessibilityFast(tables, night.Steps, target.Entry.TargetRa,
                                         target.Entry.TargetDec);
    row.Reach = TargetReach(tables, night, target);
    if (row.Reach) {
        row.Usable = ComputeUsability(tables, *row.Reach, TableTargetNight(night, target),
                                      LimitsFor(night.Limits, target.Columns), night.Usable,
                                      night.SiteLatitude);
    }
    row.MoonDistance =
        astro::MoonSeparation(night.TonightJd, target.Entry.TargetRa, target.Entry.TargetDec,
                              night.SiteLongitudeWest, night.SiteLatitude);
    return row;
}

void TargetTable::SetTargets(std::vector<PreparedTarget> targets)
{
    targets_ = std::move(targets);
    rows_.assign(targets_.size(), std::nullopt);
}

void TargetTable::SetNight(const RestrictionTableSet& tables, TableNight night)
{
    tables_ = &tables;
    night_ = std::move(night);
    rows_.assign(targets_.size(), std::nullopt);
}

const TargetNightRow& TargetTable::Row(std::size_t i) const
{
    std::optional<TargetNightRow>& row = rows_[i];
    if (!row) row = ComputeTargetNightRow(*tables_, night_, targets_[i]);
    return *row;
}

void TargetTable::WriteCsv(std::ostream& out, const std::vector<std::size_t>& indices) const
{
    WriteBatchHeader(out);
    for (std::size_t i : indices) {
        BatchRow batchRow;
        batchRow.Evening = night_.Evening;
        batchRow.Target = &targets_[i];
        batchRow.Night = night_.Night;
        batchRow.Times = Row(i).Times;
        batchRow.Reach = Row(i).Reach;
        batchRow.Usable = Row(i).Usable;
        WriteBatchRow(out, batchRow, false);
    }
}

}  // namespace planning
