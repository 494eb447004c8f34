#include "mount/regions.h"

#include <gtest/gtest.h>

namespace planning {
namespace {

// A region from the pole up to +30: entry boundary -60 at dec 0 rising to the peak at (0, 30),
// exit boundary +60 at dec 0.
const RestrictionTable Region = {{-90, -90}, {-60, 0}, {0, 30}, {60, 0}, {90, -90}};

TEST(Regions, SpanRuleAcrossTheWrap)
{
    const struct {
        double ha, entry, exit;
        bool inside;
    } cases[] = {
        {0, -60, 60, true},      {-60, -60, 60, true},   {60, -60, 60, true},
        {61, -60, 60, false},    {-61, -60, 60, false},  {300, -60, 60, true},
        {180, 170, -170, true},  {-175, 170, -170, true}, {0, 170, -170, false},
        {-1e-15, 0, 10, true},   {720, -60, 60, true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(InsideSpan(c.ha, c.entry, c.exit), c.inside)
            << "ha " << c.ha << " span " << c.entry << " to " << c.exit;
    EXPECT_EQ(Mod360(-1e-15), 0.0);
}

TEST(Regions, AnswerFromTheOutline)
{
    EXPECT_EQ(InsideRegion(Region, 0, 0), RegionAnswer::Inside);
    EXPECT_EQ(InsideRegion(Region, 90, 0), RegionAnswer::Outside);
    EXPECT_EQ(InsideRegion(Region, 0, 40), RegionAnswer::Outside);  // above the peak
    // An outline that only rises has an entry boundary but no exit.
    const RestrictionTable rising = {{-90, -90}, {-60, 0}, {0, 30}};
    EXPECT_EQ(InsideRegion(rising, 0, 0), RegionAnswer::Undetermined);
    EXPECT_EQ(InsideRegion(RestrictionTable{}, 0, 0), RegionAnswer::Outside);
}

}  // namespace
}  // namespace planning
