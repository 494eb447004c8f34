#include "scheduling/plan_report.h"

#include <gtest/gtest.h>

#include "astro/horizon.h"

namespace scheduling {
namespace {

constexpr double Midnight = 2460310.5;  // JD of 0 h UT, 1 Jan 2024

PlanInput InputWith(std::vector<PlanTarget> targets)
{
    PlanInput input;
    input.NightStartJd = input.PlanStartJd = Midnight - 2.0 / 24;
    input.NightEndJd = Midnight + 6.0 / 24;
    input.Latitude = astro::SiteLatitude;
    input.Targets = std::move(targets);
    return input;
}

PlanTarget Named(std::string name, double startHours, double endHours)
{
    PlanTarget t;
    t.Name = std::move(name);
    t.Night = {0, -60, Midnight - 2.0 / 24, Midnight + 6.0 / 24, astro::SiteLongitudeWest};
    t.DecJ2000 = -60;
    if (endHours > startHours) t.Main = {{Midnight + startHours / 24, Midnight + endHours / 24}};
    return t;
}

TEST(PlanReport, EmptyPlanAndAwkwardNames)
{
    const PlanInput none = InputWith({});
    const Plan empty = PlanNight(none);
    const std::string json = PlanJson(none, empty, 2);
    EXPECT_NE(json.find("\"blocks\": [],\n    \"unscheduled\": [],\n    \"flips\": 0,"),
              std::string::npos) << json;
    EXPECT_NE(PlanText(none, empty).find("No target can be scheduled.\n"), std::string::npos);

    // The block ends 3 s before 0 h UT: its end shows as 00:00, not 24:00. The names keep their
    // commas and quotes in CSV and JSON; without a zone the local times are left empty.
    const double endHours = -3.0 / 3600;
    const PlanInput input = InputWith({Named("a, \"b\"", endHours - 0.5, endHours),
                                       Named("c", 0, 0)});
    const Plan plan = PlanNight(input);
    ASSERT_EQ(plan.Blocks.size(), 1u);
    const std::string csv = PlanCsv(input, plan);
    EXPECT_NE(csv.find("\n1,\"a, \"\"b\"\"\",,main,23:30,00:00,,,"), std::string::npos) << csv;
    EXPECT_NE(csv.find("\n,c," + std::string(21, ',') + "never usable,,\n"), std::string::npos) << csv;
    EXPECT_NE(PlanJson(input, plan).find("{\"name\": \"a, \\\"b\\\"\", \"line\": null, "
                                         "\"position\": \"main\""),
              std::string::npos);
    // With the site's zone (here 3 h behind UT) the local times follow.
    const std::string local = PlanCsv(input, plan, [](double) { return -3 * 3600; });
    EXPECT_NE(local.find(",main,23:30,00:00,20:30,21:00,"), std::string::npos) << local;
    EXPECT_NE(PlanText(input, plan).find("  c: never usable\n"), std::string::npos);
}

// A pinned block with a flip inside is marked in all three; a free one says it is not pinned.
TEST(PlanReport, PinnedBlocksAreMarked)
{
    PlanTarget pinned = Named("transit", 0, 1);
    pinned.Reverse = {{Midnight + 0.75 / 24, Midnight + 3.0 / 24}};
    const EventPin pin = PinEvent(pinned, Midnight + 0.5 / 24, Midnight + 1.5 / 24, true);
    ASSERT_TRUE(pin.Pinned && pin.Pinned->FlipJd);
    pinned.Pinned = pin.Pinned;
    pinned.DurationMinutes = 60;
    PlanTarget free = Named("free", 2, 5);
    const PlanInput input = InputWith({pinned, free});
    const Plan plan = PlanNight(input);
    ASSERT_EQ(plan.Blocks.size(), 2u);
    EXPECT_NE(PlanText(input, plan).find("  pinned  flip inside at 00:52 UT to reverse\n"),
              std::string::npos) << PlanText(input, plan);
    const std::string csv = PlanCsv(input, plan);
    EXPECT_NE(csv.find("flip,reason,pinned,flip_jd\n"), std::string::npos) << csv;
    EXPECT_NE(csv.find(",false,,true,2460310.536458\n"), std::string::npos) << csv;
    EXPECT_NE(csv.find(",,false,\n"), std::string::npos) << csv;
    const std::string json = PlanJson(input, plan);
    EXPECT_NE(json.find("\"pinned\": true, \"flip_jd\": 2460310.536458333}"), std::string::npos) << json;
    EXPECT_NE(json.find("\"pinned\": false, \"flip_jd\": null}"), std::string::npos) << json;
}

}  // namespace
}  // namespace scheduling
