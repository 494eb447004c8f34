/*
 * Checks the words shown for a cursor position: an hour angle in hours and minutes, and the region
 * or regions that hold the point. The two formatters are tested alone first. Then ReadCursor turns
 * a pixel into a readout, and ReadCursorAdditions builds both texts from that readout, the same
 * layout and two overlapping boxes.
 */
#include "drawing/readout.h"

#include <gtest/gtest.h>

namespace drawing {
namespace {

using planning::RegionAnswer;

TEST(HoursMinutes, SignedHoursRoundedToTheMinute)
{
    // One degree is 4 minutes: -16.5 gives -66, hence "-1h 06m". Half a minute (-0.125) still
    // rounds to zero, which carries no sign, while -0.13 is -0.52 minutes and keeps its minus
    // before "0h". 14.99 is 59.96 minutes and carries into the hour.
    const std::vector<std::pair<double, std::string>> cases = {
        {0, "0h 00m"},        {-16.5, "-1h 06m"},    {16.5, "1h 06m"},
        {-0.1, "0h 00m"},     {-0.125, "0h 00m"},   {-0.13, "-0h 01m"},
        {14.99, "1h 00m"},    {200, "13h 20m"},      {-200.25, "-13h 21m"},
    };
    for (const auto& [ha, text] : cases) EXPECT_EQ(HoursMinutes(ha), text) << ha;
}

TEST(RegionWords, NamesBothNeitherAndTheUndetermined)
{
    constexpr auto In = RegionAnswer::Inside, Out = RegionAnswer::Outside,
                   Unknown = RegionAnswer::Undetermined;
    struct Case {
        RegionAnswer main, reverse;
        const char* words;
    };
    // A known answer is still told when the other is undetermined: Inside names the region,
    // Outside becomes "not reverse".
    const Case cases[] = {
        {In, In, "both"},
        {In, Out, "main"},
        {Out, In, "reverse"},
        {Out, Out, "neither"},
        {In, Unknown, "main (reverse undetermined)"},
        {Unknown, Out, "not reverse (main undetermined)"},
        {Unknown, Unknown, "undetermined"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(RegionWords(c.main, c.reverse), c.words)
            << static_cast<int>(c.main) << ", " << static_cast<int>(c.reverse);
}

// Two boxes: main from hour angle -60 to 60, reverse from 0 to 120, both from -80 to +40 in
// declination, each outline rising on its eastern side and falling on its western side.
RestrictionTableSet Boxes()
{
    RestrictionTableSet tables;
    // The first point is repeated to close the outline. Between the declination limits, -60 to 0
    // is main only, 0 to 60 both and 60 to 120 reverse only.
    tables[MainTable] = {{-60, -80}, {-60, 40}, {60, 40}, {60, -80}, {-60, -80}};
    tables[ReverseTable] = {{0, -80}, {0, 40}, {120, 40}, {120, -80}, {0, -80}};
    return tables;
}

TEST(ReadCursorAdditions, HoursAndRegionsOfThePointUnderTheCursor)
{
    PlotLayout layout;
    layout.SetMargins();
    ComputeLayout(layout, 912);  // column x reads hour angle (x - 50.5) / 2 - 200; row 202 dec 0
    const RestrictionTableSet tables = Boxes();
    struct Case {
        int x, y;
        const char* ha;
        const char* region;
    };
    // Column 510 reads (510 - 50.5) / 2 - 200 = 29.75 degrees, or 119 minutes.
    const Case cases[] = {
        {390, 202, "HA [h] = -2h 01m", "Region: main"},       // -30.25
        {510, 202, "HA [h] = 1h 59m", "Region: both"},        // 29.75
        {570, 202, "HA [h] = 3h 59m", "Region: both"},        // 59.75, by main's exit
        {630, 202, "HA [h] = 5h 59m", "Region: reverse"},     // 89.75
        {730, 202, "HA [h] = 9h 19m", "Region: neither"},     // 139.75
        {510, 62, "HA [h] = 1h 59m", "Region: neither"},      // dec 70: above both boxes
        {50, 382, "HA [h] = -13h 21m", "Region: neither"},    // -200.25, -90: the corner
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "(" << c.x << ", " << c.y << ")");
        const CursorReadout readout = ReadCursor(layout, c.x, c.y, -29.25768);
        // Outside the plot the texts would be bare captions, so the comparisons need this first.
        ASSERT_TRUE(readout.Inside);
        const ReadoutAdditions additions = ReadCursorAdditions(layout, readout, tables);
        EXPECT_EQ(additions.HaHoursText, c.ha);
        EXPECT_EQ(additions.RegionText, c.region);
    }

    // Off the plot rectangle: the bare captions.
    const ReadoutAdditions off =
        ReadCursorAdditions(layout, ReadCursor(layout, 850, 202, -29.25768), tables);
    // Column 850, the right edge, already counts as outside, whereas column 50 and row 382 were
    // inside above.
    EXPECT_EQ(off.HaHoursText, "HA [h] =");
    EXPECT_EQ(off.RegionText, "Region:");
}

}  // namespace
}  // namespace drawing
