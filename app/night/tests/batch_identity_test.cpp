// The batch's output against its definition: the plain night and crossing searches and printf
// formatting of every number, byte for byte, over a grid of targets and runs of nights.
#include <fstream>
#include <string>
#include <vector>

#include "app/night/tests/test_support.h"
#include "astro/moon.h"
#include "astro/horizon.h"
#include "targets/batch.h"
#include "text/format.h"
#include "text/json_text.h"
#include "targets/night_target.h"
#include "targets/reach.h"
#include "evening/tonight.h"

namespace {

using namespace night_test;

// The batch as first written: searches step by step, every number through a printf pattern.
std::string PlainBatch(int year, int month, int day, int nights,
                       const planning::RestrictionTableSet& tables,
                       const std::vector<planning::PreparedTarget>& targets, bool json)
{
    // An unset time becomes null in JSON and an empty field in CSV. The negated comparison also
    // sends a NaN down that path, since a NaN is not greater than anything.
    auto hours = [json](double jd) -> std::string {
        if (!(jd > planning::NotSetLimit)) return json ? "null" : "";
        return planning::Format("%.2f", planning::UtHoursOfJd(jd));
    };
    // The + binds tighter than the ?:, so the whole header belongs to the CSV branch and JSON
    // starts empty. Its column order is the order in which the rows below are put together: the
    // entry, six times, the reach, the usable time, the Moon.
    std::string text = json ? "" : "evening,name,ra,dec,valid,reason,night_start,night_end,main_in,"
                                   "main_out,reverse_in,reverse_out" +
                                       planning::ReachCsvHeader() +
                                       planning::UsableCsvHeader() +
                                       ",moon_distance_at_midnight,moon_illuminated\n";
    planning::RecordingMessageBoxes messages;
    for (int n = 0; n < nights; ++n) {
        const auto tonight = planning::ComputeTonightDates(year, month, day,
                                                          astro::SiteLongitudeWest, messages);
        // The night is the same for every target of an evening, so it is searched once, outside
        // the target loop, by the plain search that the tool's output is measured against.
        const planning::NightInterval night = planning::FindNauticalNightPlain(
            tonight->TonightJd, astro::SiteLongitudeWest, astro::SiteLatitude);
        // The evening is printed from the computed date and not from the arguments, because the
        // day asked for may lie beyond the month's end.
        const std::string evening = planning::Format(
            "%d-%d-%d", tonight->EveningYear, tonight->EveningMonth, tonight->EveningDay);
        for (const planning::PreparedTarget& target : targets) {
            const bool valid = target.Entry.TargetValid;
            const planning::TargetNight targetNight = planning::TargetNightFor(
                target.Entry, tonight->TonightJd, night, astro::SiteLongitudeWest);
            // A refused target is not searched; its default times pass through hours() below like
            // the others, so its row keeps all its columns.
            const planning::AccessibilityTimes times =
                valid ? planning::ComputeAccessibilityPlain(tables, targetNight)
                      : planning::AccessibilityTimes{};
            // The observability's columns, as the observability writes them.
            const auto reach = planning::ReachFor(tables, targetNight, valid);
            // Without limits the usable time is the reachable time.
            std::string usable;
            const char* usableKeys[] = {"main_usable_hours", "main_usable_intervals",
                                        "reverse_usable_hours", "reverse_usable_intervals",
                                        "either_usable_hours"};
            // Columns 0 and 1 are the main position's hours and intervals, 2 and 3 the reverse
            // position's, and 4 the hours of either. For i = 3 the position is Reverse and the odd
            // index picks its intervals.
            for (int i = 0; i < 5; ++i) {
                std::string value = json ? "null" : "";
                if (reach) {
                    const planning::PositionReach& p = i < 2 ? reach->Main : reach->Reverse;
                    // This test has to come before the one for even indexes, or 4 would print the
                    // reverse position's hours. Two intervals read a-b;c-d in CSV and [[a, b], [c,
                    // d]] in JSON; having none is written [] apart, because wrapping an empty text
                    // in [[ ]] would look like one empty interval.
                    if (i == 4)
                        value = planning::Format("%.2f", reach->EitherHours);
                    else if (i % 2 == 0)
                        value = planning::Format("%.2f", p.Hours);
                    else if (!json)
                        value = planning::IntervalsUtText(p, "-", ";");
                    else if (p.Intervals.empty())
                        value = "[]";
                    else
                        value = "[[" + planning::IntervalsUtText(p, ", ", "], [") + "]]";
                }
                usable += json ? std::string(", \"") + usableKeys[i] + "\": " + value : "," + value;
            }
            // The Moon at local midnight, each target on its own.
            const std::string moonDistance =
                valid ? planning::Format("%.2f", astro::MoonSeparation(tonight->TonightJd,
                                                                      target.Entry.TargetRa,
                                                                      target.Entry.TargetDec))
                      : (json ? "null" : "");
            // The lit fraction depends on the evening alone, so a refused target's row carries it
            // too, unlike the distance.
            const std::string moonLit =
                planning::Format("%.3f", astro::MoonIlluminatedFraction(tonight->TonightJd));
            // The order here must match both the JSON keys below and the CSV header above, as the
            // values are paired with them by position.
            const std::string numbers[] = {hours(night.NightStartJd), hours(night.NightEndJd),
                                           hours(times.MainIn),       hours(times.MainOut),
                                           hours(times.ReverseIn),    hours(times.ReverseOut)};
            if (json) {
                const char* keys[] = {"night_start", "night_end",  "main_in",
                                      "main_out",    "reverse_in", "reverse_out"};
                // One object to a line, with no array around them. The numbers are appended
                // unquoted, so a missing one must already read null by then.
                text += "{\"evening\": " + planning::JsonString(evening) +
                        ", \"name\": " + planning::JsonString(target.Name) +
                        ", \"ra\": " + planning::JsonString(target.RaText) +
                        ", \"dec\": " + planning::JsonString(target.DecText) +
                        ", \"valid\": " + (valid ? "true" : "false") + ", \"reason\": " +
                        (target.Reason.empty() ? "null" : planning::JsonString(target.Reason));
                for (int i = 0; i < 6; ++i)
                    text += std::string(", \"") + keys[i] + "\": " + numbers[i];
                text += planning::ReachJsonFields(reach) + usable +
                        ", \"moon_distance_at_midnight\": " + moonDistance +
                        ", \"moon_illuminated\": " + moonLit + "}\n";
            } else {
                text += evening + "," + planning::CsvField(target.Name) + "," +
                        planning::CsvField(target.RaText) + "," +
                        planning::CsvField(target.DecText) + "," + (valid ? "true" : "false") +
                        "," + planning::CsvField(target.Reason);
                for (const std::string& number : numbers) text += "," + number;
                text += planning::ReachCsvFields(reach) + usable + "," + moonDistance + "," +
                        moonLit + "\n";
            }
        }
        // The next evening follows from the computed date, with year and month taken over as well.
        // In the run from 2026-12-30 the third call asks for day 32 of December, and the fourth
        // goes on from the date that call returned.
        year = tonight->EveningYear;
        month = tonight->EveningMonth;
        day = tonight->EveningDay + 1;
    }
    return text;
}

// The same target lines go two ways: through a file into the tool, and straight through
// PrepareTargets into PlainBatch. The two texts are compared whole, so a changed digit, separator
// or column order fails the test.
TEST(BatchIdentity, SameBytesAsThePlainPath)
{
    // A grid over the sky, with targets on the outlines' own declinations, a name to quote and
    // a refused entry.
    std::string list = "name,ra,dec\n";
    std::vector<planning::TargetLine> lines;
    // Eight hours of right ascension by eleven declinations give 88 targets, with declination
    // degree 0 among them. The remainder keeps the minutes below 60: hour 9 gives 63, written as
    // 3.
    for (int h = 0; h < 24; h += 3) {
        for (int d = -85; d <= 85; d += 17) {
            const std::string ra = std::to_string(h) + " " + std::to_string(7 * h % 60) + " 5";
            const std::string dec = std::to_string(d) + " 30 0";
            lines.push_back({"t" + std::to_string(h) + "_" + std::to_string(d), ra, dec, 0, {}});
        }
    }
    // The comma and the quotes in this name make its CSV field need quoting, both in the list the
    // tool reads and in the rows it writes.
    lines.push_back({"on the outline, \"quoted\"", "6 0 0", "27 30 0", 0, {}});
    lines.push_back({"refused", "24 0 0", "-30", 0, {}});
    for (const planning::TargetLine& line : lines)
        list += planning::CsvField(line.Name) + "," + line.Ra + "," + line.Dec + "\n";
    const std::filesystem::path file = TempDir("batch_identity") / "targets.csv";
    // The temporary stream is closed at the end of this statement, so the file is complete before
    // the tool opens it. Binary mode keeps the line ends as written on every platform.
    std::ofstream(file, std::ios::binary) << list;

    planning::RestrictionTableSet tables;
    // The loader returns its error, so an empty result means success.
    ASSERT_FALSE(planning::LoadRestrictionTables(ORVEL_DATA_DIR, tables));
    // Prepared once for all runs, as the entries do not depend on the evening; TargetNightFor
    // brings in the date for each night.
    const std::vector<planning::PreparedTarget> targets = planning::PrepareTargets(lines);

    struct Run {
        int year, month, day, nights;
        bool json;
    };
    // Months' and years' ends, the December solstice, the 1850s' negative MJDs.
    const Run runs[] = {{2010, 5, 15, 4, false}, {2026, 12, 30, 4, false},
                        {1856, 2, 27, 3, true},  {2099, 6, 19, 3, false}};
    for (const Run& r : runs) {
        SCOPED_TRACE(testing::Message() << r.year << "-" << r.month << "-" << r.day);
        std::vector<std::string> args = {"--targets", file.string(), "--dir", ORVEL_DATA_DIR,
                                         "--nights", std::to_string(r.nights), "--evening",
                                         std::to_string(r.year) + "-" + std::to_string(r.month) +
                                             "-" + std::to_string(r.day)};
        if (r.json) args.push_back("--json");
        const ToolRun run = RunTool(args);
        // Status 0 is expected although the list holds a refused target: that one is a row with
        // its reason, not a failure of the run. A failure here ends the whole test, with the
        // tool's messages shown.
        ASSERT_EQ(run.Status, 0) << run.Err;
        EXPECT_EQ(run.Out, PlainBatch(r.year, r.month, r.day, r.nights, tables, targets, r.json));
    }
}

}  // namespace
