#include "planning/target_table.h"

#include <utility>

#include "astro/moon.h"

namespace planning {

namespace {

// Bytes no CSV text holds: control characters other than tab and line ends, and sequences
// that are not UTF-8.
bool LooksBinary(std::string_view text)
{
    for (std::size_t i = 0; i < text.size();) {
        const auto byte = static_cast<unsigned char>(text[i]);
        if (byte < 0x80) {
            if ((byte < 0x20 && byte != '\t' && byte != '\n' && byte != '\r') || byte == 0x7F)
                return true;
            ++i;
            continue;
        }
        std::size_t length = 0;  // of the sequence that starts here; 0: no valid start
        if (byte >= 0xC2 && byte < 0xE0)
            length = 2;
        else if (byte >= 0xE0 && byte < 0xF0)
            length = 3;
        else if (byte >= 0xF0 && byte < 0xF5)
            length = 4;
        if (length == 0 || i + length > text.size()) return true;
        for (std::size_t k = 1; k < length; ++k)
            if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) return true;
        i += length;
    }
    return false;
}

// Why a file gave no target: empty, comments only, a header alone, binary bytes, or every line
// skipped (the first of them listed).
std::string WhyNoTarget(std::string_view text, const TargetList& list)
{
    if (LooksBinary(text)) return "it is not a CSV text (it holds binary data)";
    if (!list.Errors.empty()) {
        const std::string skipped = SkippedLinesMessage(list);
        // The listing after the count's line.
        return "no line reads name,ra,dec" + skipped.substr(skipped.find(':'));
    }
    std::size_t lines = 0;
    for (std::size_t start = 0; start < text.size();) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        const std::string_view line = text.substr(start, end - start);
        const std::size_t first = line.find_first_not_of(" \t\r");
        if (first != std::string_view::npos && line[first] != '#') ++lines;
        start = end + 1;
    }
    if (lines > 0) return "it holds only the header line name,ra,dec";
    return text.find_first_not_of(" \t\r\n") == std::string_view::npos
               ? "the file is empty"
               : "it holds only comments";
}

}  // namespace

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
    if (reading.List->Targets.empty()) {
        // Taking it would empty the list shown for nothing.
        reading.Error =
            fileName + ": no target was found: " + WhyNoTarget(*file.Text, *reading.List);
        reading.List.reset();
    }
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
    for (std::size_t i = 0; i < n && i < shown; ++i) message += "\n" + list.Errors[i];
    if (n > shown) message += "\n... and " + std::to_string(n - shown) + " more";
    return message;
}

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
    return ObservabilityFor(tables, targetNight, night.SiteLatitude, target.Entry.TargetValid);
}

TargetNightRow ComputeTargetNightRow(const RestrictionTableSet& tables, const TableNight& night,
                                     const PreparedTarget& target)
{
    TargetNightRow row;
    if (!target.Entry.TargetValid) return row;
    row.Times = ComputeAccessibilityFast(tables, night.Steps, target.Entry.TargetRa,
                                         target.Entry.TargetDec);
    row.Reach = TargetReach(tables, night, target);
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
    const double moonIlluminated = astro::MoonIlluminatedFraction(night_.TonightJd);
    for (std::size_t i : indices) {
        BatchRow batchRow;
        batchRow.Evening = night_.Evening;
        batchRow.Target = &targets_[i];
        batchRow.Night = night_.Night;
        batchRow.Times = Row(i).Times;
        batchRow.Reach = Row(i).Reach;
        batchRow.MoonDistance = Row(i).MoonDistance;
        batchRow.MoonIlluminated = moonIlluminated;
        WriteBatchRow(out, batchRow, false);
    }
}

}  // namespace planning
