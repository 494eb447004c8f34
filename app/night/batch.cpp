/*
 * Plans a list of targets over consecutive evenings and writes one CSV or JSON line for each
 * target on each evening. PrepareTargets processes the list's lines once; PlanBatch then walks the
 * evenings and hands one row per target to a callback. A row points into the prepared targets, so
 * these have to outlive it. WriteBatchRow turns a row into text and has to keep the column order
 * of WriteBatchHeader.
 */
#include "app/night/batch.h"

#include <optional>

#include "app/night/json_text.h"
#include "app/night/reach.h"
#include "app/night/session.h"
#include "astro/horizon.h"
#include "planning/format.h"
#include "planning/night.h"
#include "planning/tonight.h"
#include "planning/crossings_fast.h"

namespace night {

namespace {

// The labels' number of a crossing: UT hours with two decimals, or nothing when not found.
std::optional<std::string> HoursText(double jd)
{
    // The negated test also takes a NaN as not found, since a NaN is not greater than anything; jd
    // <= NotSetLimit would let it through.
    if (!(jd > planning::NotSetLimit)) return std::nullopt;
    return planning::Format("%.2f", planning::UtHoursOfJd(jd));
}

// The observability of a valid target over the row's night.
std::optional<planning::Observability> ReachOf(const planning::RestrictionTableSet& tables,
                                               const planning::NightInterval& night,
                                               const PreparedTarget& target)
{
    // Built for a refused target too; the validity handed to ReachFor tells the two cases apart.
    const planning::TargetNight targetNight{target.Entry.TargetRa, target.Entry.TargetDec,
                                            night.NightStartJd, night.NightEndJd,
                                            astro::SiteLongitudeWest};
    return ReachFor(tables, targetNight, target.Entry.TargetValid);
}

// Why the target was refused: the reasons of its refused coordinates, RA first; empty when valid.
std::string ReasonText(const planning::TargetEntry& entry)
{
    const std::string& ra = entry.Ra.Reason;
    const std::string& dec = entry.Dec.Reason;
    // When one side is empty the plain sum is the other side alone, so "; " appears just between
    // two reasons.
    return ra.empty() || dec.empty() ? ra + dec : ra + "; " + dec;
}

// Month and day are not padded: 15 May 2010 gives 2010-5-15.
std::string EveningText(const SpinDate& evening)
{
    return std::to_string(evening.Year) + "-" + std::to_string(evening.Month) + "-" +
           std::to_string(evening.Day);
}

}  // namespace

// Refused lines stay in the result at their place, so they get rows too, with the reason filled
// in. The work is done once per line because nothing in it depends on the evening.
std::vector<PreparedTarget> PrepareTargets(const std::vector<TargetLine>& lines)
{
    std::vector<PreparedTarget> targets;
    targets.reserve(lines.size());
    for (const TargetLine& line : lines) {
        PreparedTarget target;
        target.Name = line.Name;
        target.Entry = planning::ProcessTargetEntry(line.Ra, line.Dec);
        // Takes the processed entry as well as the typed text, so it has to follow
        // ProcessTargetEntry.
        target.RaText = EditTextAfter(target.Entry.Ra, line.Ra);
        target.DecText = EditTextAfter(target.Entry.Dec, line.Dec);
        target.Reason = ReasonText(target.Entry);
        targets.push_back(std::move(target));
    }
    return targets;
}

bool PlanBatch(const SpinDate& first, int nights, const planning::RestrictionTableSet& tables,
               const std::vector<PreparedTarget>& targets, planning::MessageBoxes& messages,
               const std::function<void(const BatchRow&)>& onRow)
{
    SpinDate evening = first;
    for (int n = 0; n < nights; ++n) {
        const auto tonight = planning::ComputeTonightDates(evening.Year, evening.Month, evening.Day,
                                                          astro::SiteLongitudeWest, messages);
        // Rows of the earlier evenings have already gone to onRow and are not taken back.
        if (!tonight) return false;
        BatchRow row;
        // The date comes from the computation's answer, not from `evening`, which can be past the
        // month's end: after 31 May the loop asks for 32 May, and the row shows 1 June.
        row.Evening = {tonight->EveningYear, tonight->EveningMonth, tonight->EveningDay};
        row.Night = planning::FindNauticalNight(tonight->TonightJd, astro::SiteLongitudeWest,
                                               astro::SiteLatitude);
        // The steps depend on the night and the site alone, so one set serves all targets of the
        // evening.
        const planning::NightSteps steps = planning::ComputeNightSteps(
            row.Night.NightStartJd, row.Night.NightEndJd, astro::SiteLongitudeWest);
        for (const PreparedTarget& target : targets) {
            // The one row is refilled for each target: Target, Times and Reach change, Evening and
            // Night stay. A receiver that keeps a copy still holds a pointer into `targets`.
            row.Target = &target;
            row.Times = target.Entry.TargetValid
                            ? planning::ComputeAccessibilityFast(tables, steps, target.Entry.TargetRa,
                                                             target.Entry.TargetDec)
                            : planning::AccessibilityTimes{};
            row.Reach = ReachOf(tables, row.Night, target);
            onRow(row);
        }
        // The next evening as a click on the day spin edit's up button gives it.
        evening = {row.Evening.Year, row.Evening.Month, row.Evening.Day + 1};
    }
    return true;
}

void WriteBatchHeader(std::ostream& out)
{
    // No comma stands before the observability's columns, so ReachCsvHeader has to begin with its
    // own.
    out << "evening,name,ra,dec,valid,reason,night_start,night_end,main_in,main_out,reverse_in,"
           "reverse_out"
        << ReachCsvHeader() << '\n';
}

void WriteBatchRow(std::ostream& out, const BatchRow& row, bool json)
{
    // Target must be set; a default BatchRow holds a null pointer here.
    const PreparedTarget& target = *row.Target;
    const bool valid = target.Entry.TargetValid;
    const std::string& reason = target.Reason;
    // The order is shared with timeKeys below and with the header's columns; change all three
    // together.
    const std::optional<std::string> times[] = {
        HoursText(row.Night.NightStartJd), HoursText(row.Night.NightEndJd),
        HoursText(row.Times.MainIn),       HoursText(row.Times.MainOut),
        HoursText(row.Times.ReverseIn),    HoursText(row.Times.ReverseOut)};
    std::string line;
    if (json) {
        static constexpr const char* timeKeys[] = {"night_start", "night_end",  "main_in",
                                                   "main_out",    "reverse_in", "reverse_out"};
        line = "{\"evening\": " + JsonString(EveningText(row.Evening)) +
               ", \"name\": " + JsonString(target.Name) + ", \"ra\": " + JsonString(target.RaText) +
               ", \"dec\": " + JsonString(target.DecText) + ", \"valid\": " + JsonBool(valid) +
               ", \"reason\": " + (reason.empty() ? "null" : JsonString(reason));
        // The times go in without quotes, as JSON numbers such as 23.41, or as a bare null when
        // not found.
        for (std::size_t i = 0; i < std::size(times); ++i)
            line += std::string(", \"") + timeKeys[i] + "\": " + times[i].value_or("null");
        line += ReachJsonFields(row.Reach) + "}\n";
    } else {
        line = EveningText(row.Evening) + "," + CsvField(target.Name) + "," +
               CsvField(target.RaText) + "," + CsvField(target.DecText) + "," +
               (valid ? "true" : "false") + "," + CsvField(reason);
        // The comma is written even when the time is missing, so the later columns keep their
        // places.
        for (const auto& time : times) line += "," + time.value_or("");
        line += ReachCsvFields(row.Reach) + "\n";
    }
    out << line;
}

}  // namespace night
