/*
 * Feeds text to ReadTargets and checks the targets, errors and warnings that come back, mostly for
 * the optional columns a header line can name. A table of cases reads one header and one line at a
 * time; the other tests cover header columns that are ignored, and then byte order marks and CRLF
 * line ends. The second argument comes back with a line number at the head of messages, so
 * "f.csv:2" is the line after the header. Messages are compared whole, so rewording one in the
 * reader means changing it here as well.
 */
#include "targets/target_list.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace planning {
namespace {

// What one line of a file under a header reads as: its columns, or the error that skipped it.
struct LineCase {
    const char* name;
    std::string header, line;
    // Compared only when the line is read; rows that expect an error leave it as {}.
    TargetColumns columns;
    std::string error;  // empty: the line is read
};

TEST(TargetListHeader, ColumnValues)
{
    // The values go by position under this header, so the count of commas picks the column under
    // test: in "M42,5 35 17,-5 23 28,,0.9" the fourth field, min_alt, is empty and 0.9 falls under
    // max_airmass.
    const std::string all = "name,ra,dec,min_alt,max_airmass,moon_distance,duration,priority";
    // The inner braces fill TargetColumns by position: altitude, airmass, moon distance, duration,
    // priority. Reordering those members would shift the expected values. An empty {} means the
    // file gave no value, which differs from 0: "+0" under Moon_Distance is expected as 0.0.
    const LineCase cases[] = {
        {"every column", all, "M42,5 35 17,-5 23 28,30,2.5,40,20,3",
         {30.0, 2.5, 40.0, 20.0, 3}, ""},
        {"empty values keep the globals", all, "M42,5 35 17,-5 23 28,,,, ,", {}, ""},
        {"fewer fields than the header", all, "M42,5 35 17,-5 23 28,-12.5",
         {-12.5, {}, {}, {}, {}}, ""},
        {"any order, any case, blanks", "Name, RA ,Dec,PRIORITY, Moon_Distance",
         "M42,5 35 17,-5 23 28, 9 ,+0", {{}, {}, 0.0, {}, 9}, ""},
        {"quoted value", all, "M42,5 35 17,-5 23 28,\"45\"", {45.0, {}, {}, {}, {}}, ""},
        {"altitude out of range", all, "M42,5 35 17,-5 23 28,91", {},
         "f.csv:2: min_alt must be a number of degrees from -90 to 90, found \"91\"; line "
         "skipped"},
        {"airmass below 1", all, "M42,5 35 17,-5 23 28,,0.9", {},
         "f.csv:2: max_airmass must be a number from 1 to 40, found \"0.9\"; line skipped"},
        {"negative distance", all, "M42,5 35 17,-5 23 28,,,-1", {},
         "f.csv:2: moon_distance must be a number of degrees from 0 to 180, found \"-1\"; line "
         "skipped"},
        {"zero duration", all, "M42,5 35 17,-5 23 28,,,,0", {},
         "f.csv:2: duration must be a number of minutes above 0 up to 1440, found \"0\"; line "
         "skipped"},
        {"priority not whole", all, "M42,5 35 17,-5 23 28,,,,,2.5", {},
         "f.csv:2: priority must be a whole number from 1 to 9, found \"2.5\"; line skipped"},
        {"priority 10", all, "M42,5 35 17,-5 23 28,,,,,10", {},
         "f.csv:2: priority must be a whole number from 1 to 9, found \"10\"; line skipped"},
        {"not a number", all, "M42,5 35 17,-5 23 28,30deg", {},
         "f.csv:2: min_alt must be a number of degrees from -90 to 90, found \"30deg\"; line "
         "skipped"},
        {"not finite", all, "M42,5 35 17,-5 23 28,nan", {},
         "f.csv:2: min_alt must be a number of degrees from -90 to 90, found \"nan\"; line "
         "skipped"},
        {"a long value is cut", all,
         "M42,5 35 17,-5 23 28,,," + std::string(50, '9'), {},
         "f.csv:2: moon_distance must be a number of degrees from 0 to 180, found \"" +
             std::string(40, '9') + "\u2026\"; line skipped"},
        {"more fields than the header", "name,ra,dec,priority", "M42,5 35 17,-5 23 28,1,2", {},
         "f.csv:2: expected 3 to 4 fields as the header names, found 5; line skipped"},
        {"no extra columns: three fields as before", "name,ra,dec", "M42,5 35 17,-5 23 28,1",
         {}, "f.csv:2: expected three fields name,ra,dec, found 4; line skipped"},
        {"an ignored column takes any value", "name,ra,dec,notes,min_alt",
         "M42,5 35 17,-5 23 28,bright!,20", {20.0, {}, {}, {}, {}}, ""},
    };
    for (const LineCase& c : cases) {
        SCOPED_TRACE(c.name);
        const TargetList list = ReadTargets(c.header + "\n" + c.line + "\n", "f.csv");
        // A bad value costs the whole line: no target is kept, not even one without that column,
        // and exactly one error is reported.
        if (!c.error.empty()) {
            EXPECT_TRUE(list.Targets.empty());
            EXPECT_EQ(list.Errors, std::vector<std::string>{c.error});
            continue;
        }
        // Targets[0] is read below, so this has to be fatal. It leaves the whole test, so the
        // cases after a failing one are not run.
        ASSERT_EQ(list.Targets.size(), 1u);
        EXPECT_TRUE(list.Errors.empty());
        const TargetColumns& got = list.Targets[0].Columns;
        // An unset optional equals only another unset one, so these lines also fail if a column
        // that was left empty comes back as 0.
        EXPECT_EQ(got.MinAltitude, c.columns.MinAltitude);
        EXPECT_EQ(got.MaxAirmass, c.columns.MaxAirmass);
        EXPECT_EQ(got.MoonDistance, c.columns.MoonDistance);
        EXPECT_EQ(got.DurationMinutes, c.columns.DurationMinutes);
        EXPECT_EQ(got.Priority, c.columns.Priority);
    }
}

// Unknown columns are reported from the header, not from the lines under it: both lines here carry
// values in the ignored columns, yet each column is warned of once.
TEST(TargetListHeader, UnknownColumnsWarnOnce)
{
    // The comma at the end of the header makes a sixth column with an empty name, which gets its
    // own kind of warning.
    const TargetList list = ReadTargets("name,ra,dec,magnitude,min_alt,\n"
                                        "a,1 0 0,-10,5,10,x\n"
                                        "b,2 0 0,-20,6,,y\n",
                                        "w.csv");
    EXPECT_TRUE(list.Errors.empty());
    EXPECT_EQ(list.Warnings,
              (std::vector<std::string>{
                  "w.csv:1: unknown column \"magnitude\" is ignored (known: min_alt, "
                  "max_airmass, moon_distance, duration, priority, total_minutes, "
                  "min_block_minutes, max_per_night_minutes, epoch, period, event_minutes, "
                  "baseline_minutes, epoch_sigma_minutes, period_sigma_minutes, not_before, "
                  "not_after)",
                  "w.csv:1: column 6 of the header has no name; it is ignored"}));
    ASSERT_EQ(list.Targets.size(), 2u);
    // 10 and not 5: the ignored magnitude column still takes up its field, so min_alt is read from
    // the fifth one.
    EXPECT_EQ(list.Targets[0].Columns.MinAltitude, 10.0);
    EXPECT_EQ(list.Targets[1].Columns.MinAltitude, std::nullopt);

    // A header of very many unknown columns gives a bounded number of warnings.
    std::string wide = "name,ra,dec";
    for (int i = 0; i < 5000; ++i) wide += ",x" + std::to_string(i);
    const TargetList many = ReadTargets(wide + "\na,1 0 0,-10\n", "w.csv");
    // Ten columns are warned of singly and one closing line counts the rest: 5000 - 10 = 4990.
    ASSERT_EQ(many.Warnings.size(), 11u);
    EXPECT_EQ(many.Warnings.back(), "w.csv:1: and 4990 more columns are ignored");
    // The header names 5003 columns and the line has three fields; the missing ones count as
    // empty.
    EXPECT_EQ(many.Targets.size(), 1u);
}

TEST(TargetListHeader, ByteOrderMarkAndLineEnds)
{
    // As a spreadsheet saves it: a byte order mark, CRLF line ends, a header with columns.
    const TargetList saved =
        ReadTargets("\xEF\xBB\xBFname,ra,dec,priority\r\nM42,5 35 17,-5 23 28,2\r\n"
                    "Sirius,6 45 9,-16 42 58,\r\n",
                    "s.csv");
    EXPECT_TRUE(saved.Errors.empty());
    EXPECT_TRUE(saved.Warnings.empty());
    ASSERT_EQ(saved.Targets.size(), 2u);
    EXPECT_EQ(saved.Targets[0].Name, "M42");
    EXPECT_EQ(saved.Targets[0].Dec, "-5 23 28");
    // Priority is the last field, so a carriage return left on the line would make it "2\r", which
    // is no whole number.
    EXPECT_EQ(saved.Targets[0].Columns.Priority, 2);
    // Only the carriage return follows the last comma here; the field must still count as empty.
    EXPECT_EQ(saved.Targets[1].Columns.Priority, std::nullopt);

    // Without a header the first line is a target, its name without the mark.
    const TargetList bare = ReadTargets("\xEF\xBB\xBFM42,5 35 17,-5 23 28\r\n", "b.csv");
    ASSERT_EQ(bare.Targets.size(), 1u);
    EXPECT_EQ(bare.Targets[0].Name, "M42");
    // A mark anywhere else is part of the text.
    const TargetList inside = ReadTargets("M42,5 35 17,-5 23 28\n\xEF\xBB\xBFx,1,2\n", "b.csv");
    ASSERT_EQ(inside.Targets.size(), 2u);
    // A hex escape runs on for as long as hex digits follow. It ends after BF here because x is
    // not one; a name starting with a digit or a letter from a to f would need the literal split
    // in two.
    EXPECT_EQ(inside.Targets[1].Name, "\xEF\xBB\xBFx");
}

}  // namespace
}  // namespace planning
