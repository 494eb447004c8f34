/*
 * Turns a target list into planned rows, evening by evening, and writes them as CSV or JSON lines.
 * PrepareTargets runs first, and its result must outlive the planning because each row points into
 * it. PlanBatch computes what depends on the evening alone before it loops over the targets, then
 * hands one reused row to the callback. In CSV the header and the row writer agree on the columns
 * only by their order, so a change to one needs the same change in the other.
 */
#include "targets/batch.h"

#include <optional>
#include <utility>

#include "astro/horizon.h"
#include "astro/moon.h"
#include "text/format.h"
#include "evening/night.h"
#include "evening/tonight.h"
#include "mount/crossings_fast.h"
#include "text/json_text.h"
#include "targets/night_target.h"
#include "targets/reach.h"
#include "evening/tonight_instant.h"

namespace planning {

std::vector<PreparedTarget> PrepareTargets(const std::vector<TargetLine>& lines,
                                           const NameResolver& resolve)
{
    // Empty text and text of only spaces or tabs both count as blank, since find_first_not_of
    // returns npos for either.
    auto blank = [](const std::string& text) {
        return text.find_first_not_of(" \t") == std::string::npos;
    };
    std::vector<PreparedTarget> targets;
    targets.reserve(lines.size());
    for (const TargetLine& line : lines) {
        PreparedTarget target;
        target.Name = line.Name;
        // A look-up needs a callable resolver, a name and both coordinates blank. With a name and
        // ra but no dec, the line's own texts are processed and the name is not looked up.
        const bool byName = resolve && !blank(line.Name) && blank(line.Ra) && blank(line.Dec);
        const NameCoordinates named = byName ? resolve(line.Name) : NameCoordinates{};
        // These references bind to strings held by named or line, which both live until the end of
        // the loop body, so no text is copied.
        const std::string& ra = named.Found ? named.Ra : line.Ra;
        const std::string& dec = named.Found ? named.Dec : line.Dec;
        target.Entry = ProcessTargetEntry(ra, dec);
        target.RaText = EditTextAfter(target.Entry.Ra, ra);
        target.DecText = EditTextAfter(target.Entry.Dec, dec);
        // An unknown name leaves both coordinates blank, and they have still been processed above;
        // this reason then takes the place of the one EntryRefusalText would give.
        target.Reason = byName && !named.Found ? UnknownNameReason : EntryRefusalText(target.Entry);
        target.Columns = line.Columns;
        target.LineNumber = line.LineNumber;
        targets.push_back(std::move(target));
    }
    return targets;
}

bool PlanBatch(const SpinDate& first, int nights, const RestrictionTableSet& tables,
               const std::vector<PreparedTarget>& targets, MessageBoxes& messages,
               const std::function<void(const BatchRow&)>& onRow, const ObservingLimits& limits)
{
    // Each target's limits, and whether any asks for the Moon (sampled once a night then).
    std::vector<ObservingLimits> own;
    // own runs parallel to targets, so own[t] below belongs to targets[t]. One target with a Moon
    // limit is enough to set moonNeeded for the whole run.
    own.reserve(targets.size());
    bool moonNeeded = false;
    for (const PreparedTarget& target : targets) {
        own.push_back(LimitsFor(limits, target.Columns));
        moonNeeded = moonNeeded || own.back().MinMoonDistance.has_value();
    }

    // What the evenings reuse: the night's steps, the row and the results' buffers (a result a
    // refused target drops waits in its spare), so that the run allocates only while they grow.
    NightSteps steps;
    BatchRow row;
    Observability spareReach;
    Usability spareUsable;
    SpinDate evening = first;
    for (int n = 0; n < nights; ++n) {
        const auto tonight = ComputeTonightInstant(evening.Year, evening.Month, evening.Day,
                                                   astro::SiteLongitudeWest, messages);
        // Rows of earlier evenings have already gone to onRow by now and are not taken back. With
        // nights at zero or below the loop never runs and the result is true.
        if (!tonight) return false;
        row.Evening = tonight->Evening;
        row.Night = FindNauticalNight(tonight->TonightJd, astro::SiteLongitudeWest,
                                               astro::SiteLatitude);
        ComputeNightSteps(row.Night.NightStartJd, row.Night.NightEndJd, astro::SiteLongitudeWest,
                          steps);
        // The Moon once for the evening, its distance for each target.
        const astro::MoonDirection moon = astro::MoonDirectionJ2000(tonight->TonightJd);
        row.MoonIlluminated = astro::MoonIlluminatedFraction(tonight->TonightJd);
        const UsableNight usableNight =
            ComputeUsableNight(tonight->TonightJd, row.Night, limits.Night,
                               astro::SiteLongitudeWest, astro::SiteLatitude, moonNeeded);
        for (std::size_t t = 0; t < targets.size(); ++t) {
            const PreparedTarget& target = targets[t];
            // The pointer refers into the caller's vector and the row is overwritten for the next
            // target, so a callback that keeps rows must copy them and keep targets alive.
            row.Target = &target;
            // The target at its place of date for the night: the searches, the observability
            // and its altitudes all take it.
            const TargetNight targetNight = TargetNightFor(
                target.Entry, tonight->TonightJd, row.Night, astro::SiteLongitudeWest);
            row.Times = target.Entry.TargetValid
                            ? ComputeAccessibilityFast(tables, steps, targetNight.TargetRa,
                                                       targetNight.TargetDec)
                            : AccessibilityTimes{};
            ObservabilityFor(tables, targetNight, astro::SiteLatitude, target.Entry.TargetValid,
                             row.Reach, spareReach);
            if (row.Reach) {
                // Usable is present exactly when Reach is. After a target without Reach the next
                // one that has it takes the buffers back from the spare; between two that have it
                // the object stays in place.
                if (!row.Usable) row.Usable.emplace(std::move(spareUsable));
                ComputeUsability(tables, *row.Reach, targetNight, own[t], usableNight,
                                 astro::SiteLatitude, *row.Usable);
            } else if (row.Usable) {
                spareUsable = std::move(*row.Usable);
                row.Usable.reset();
            }
            // The separation takes the entry's J2000 coordinates, not targetNight's, because the
            // Moon's direction is also for J2000 and both must be in one frame.
            row.MoonDistance = target.Entry.TargetValid
                                   ? std::optional<double>(astro::MoonSeparation(
                                         moon, target.Entry.TargetRa, target.Entry.TargetDec))
                                   : std::nullopt;
            onRow(row);
        }
        // The next evening as a click on the day spin edit's up button gives it.
        evening = {row.Evening.Year, row.Evening.Month, row.Evening.Day + 1};
    }
    return true;
}

void WriteBatchHeader(std::ostream& out, const TimeStyle& times)
{
    // The text ends in a comma for now, so that each name, the last included, is followed by one
    // and "_ut," matches only at the end of a name.
    std::string header =
        "evening,name,ra,dec,valid,reason,night_start,night_end,main_in,main_out,reverse_in,"
        "reverse_out" + ReachCsvHeader() + UsableCsvHeader() +
        ",moon_distance_at_midnight,moon_illuminated,";
    // "transit_ut," becomes "transit_local,". The new text does not contain the searched one, so
    // the loop ends once the matches are used up.
    if (times.Effective() == TimeFormat::LocalClock)
        for (std::size_t at; (at = header.find("_ut,")) != std::string::npos;)
            header.replace(at, 4, "_local,");
    // The closing comma becomes the line end, which leaves no empty last column.
    header.back() = '\n';
    out << header;
}

void BatchRowWriter::Key(const char* key)
{
    // An empty Line_ marks the first field, so Write must clear it before the first call. In JSON
    // the first key also opens the object; in CSV the key is dropped and just the comma between
    // fields remains. Keys are not escaped here.
    const bool first = Line_.empty();
    if (Json_) {
        Line_ += first ? "{\"" : ", \"";
        Line_ += key;
        Line_ += "\": ";
    } else if (!first) {
        Line_ += ',';
    }
}

void BatchRowWriter::Text(const char* key, std::string_view text)
{
    Key(key);
    if (Json_)
        AppendJsonString(Line_, text);
    else
        AppendCsvField(Line_, text);
}

void BatchRowWriter::OptionalText(const char* key, std::string_view text)
{
    // Empty text in CSV still goes through Text, whose separator holds the column's place.
    if (Json_ && text.empty()) {
        Key(key);
        Line_ += "null";
    } else {
        Text(key, text);
    }
}

void BatchRowWriter::Bool(const char* key, bool value)
{
    Key(key);
    Line_ += JsonBool(value);
}

void BatchRowWriter::Hours(const char* key, double jd)
{
    Key(key);
    // An unset time such as -999 fails the comparison, as NaN would. A set one takes Times_'
    // format only when Plain_ is false, which cannot be so in JSON, so formatted text never lands
    // there without quotes.
    if (jd > planning::NotSetLimit && !Plain_)
        Line_ += Times_.Text(jd);
    else if (jd > planning::NotSetLimit)
        planning::AppendFixed(Line_, planning::UtHoursOfJd(jd), 2);
    else if (Json_)
        Line_ += "null";
}

void BatchRowWriter::Number(const char* key, std::optional<double> value, int decimals)
{
    Key(key);
    if (value)
        planning::AppendFixed(Line_, *value, decimals);
    else if (Json_)
        Line_ += "null";
}

void BatchRowWriter::Write(const BatchRow& row)
{
    const PreparedTarget& target = *row.Target;
    Line_.clear();
    // The date is built apart and then passed to Text, so that JSON gets it as a string.
    Scratch_.clear();
    planning::AppendInt(Scratch_, row.Evening.Year);
    Scratch_ += '-';
    planning::AppendInt(Scratch_, row.Evening.Month);
    Scratch_ += '-';
    planning::AppendInt(Scratch_, row.Evening.Day);
    Text("evening", Scratch_);
    Text("name", target.Name);
    Text("ra", target.RaText);
    Text("dec", target.DecText);
    Bool("valid", target.Entry.TargetValid);
    OptionalText("reason", target.Reason);
    Hours("night_start", row.Night.NightStartJd);
    Hours("night_end", row.Night.NightEndJd);
    Hours("main_in", row.Times.MainIn);
    Hours("main_out", row.Times.MainOut);
    Hours("reverse_in", row.Times.ReverseIn);
    Hours("reverse_out", row.Times.ReverseOut);
    // These two write their own leading separators, so they must come after at least one field.
    // Plain_ is true for JSON as well, so no time format reaches them there.
    AppendReachFields(Line_, row.Reach, Json_, Plain_ ? nullptr : &Times_);
    AppendUsableFields(Line_, row.Usable, Json_, Plain_ ? nullptr : &Times_);
    Number("moon_distance_at_midnight", row.MoonDistance, 2);
    Number("moon_illuminated", row.MoonIlluminated, 3);
    // The brace closes the object that the first Key call opened.
    Line_ += Json_ ? "}\n" : "\n";
    Out_.write(Line_.data(), static_cast<std::streamsize>(Line_.size()));
}

void WriteBatchRow(std::ostream& out, const BatchRow& row, bool json, const TimeStyle& times)
{
    // The writer lives for this call only, so its buffers start anew each time; for a run of rows,
    // one BatchRowWriter kept by the caller reuses them.
    BatchRowWriter(out, json, times).Write(row);
}

}  // namespace planning
