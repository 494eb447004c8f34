#include "events/event_finder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "events/event_report.h"
#include "mount/restrictions.h"
#include "text/messages.h"

namespace {

using events::EventStatus;
using planning::MountPosition;

// Made-up elements of the example list in data/examples (periodic_targets.csv): a hot Jupiter
// with a stale ephemeris, a short-period eclipsing binary, a long eclipse near the equator that
// only a flip follows from end to end, and a target of the morning sky in July.
events::EventTarget Periodic(const char* name, double ra, double dec, double epoch,
                             double period, double eventMinutes, double baselineMinutes,
                             double epochSigma = 0, double periodSigma = 0)
{
    events::EventTarget target;
    target.Name = name;
    target.RaJ2000 = ra;
    target.DecJ2000 = dec;
    target.Columns.Epoch = epoch;
    target.Columns.Period = period;
    target.Columns.EventMinutes = eventMinutes;
    target.Columns.BaselineMinutes = baselineMinutes;
    if (epochSigma > 0) target.Columns.EpochSigmaMinutes = epochSigma;
    if (periodSigma > 0) target.Columns.PeriodSigmaMinutes = periodSigma;
    return target;
}

std::vector<events::EventTarget> ExampleTargets()
{
    return {Periodic("HJ-A b", 250, -35, 2460500.61234, 2.8713, 165, 45, 1.1, 0.02),
            Periodic("EB-B", 292.5, -50, 2460400.3721, 1.9342, 240, 30),
            Periodic("EB-C", 270, -12, 2461586.701, 27.3714, 600, 30),
            Periodic("HJ-D b", 45, -20, 2460600.4312, 3.5511, 150, 30)};
}

class EventFinder : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        ASSERT_EQ(planning::LoadRestrictionTables(ORVEL_DATA_DIR, shipped), std::nullopt);
    }
    static planning::RestrictionTableSet shipped;
};
planning::RestrictionTableSet EventFinder::shipped;

const events::FoundEvent* Find(const events::EventSearch& search, const std::string& name,
                               std::int64_t cycle)
{
    for (const events::FoundEvent& e : search.Events)
        if (e.Name == name && e.Cycle == cycle) return &e;
    return nullptr;
}

TEST_F(EventFinder, OneEventOfEachStatusOnTheShippedTables)
{
    planning::RecordingMessageBoxes messages;
    const events::EventSearch search = events::FindEvents(
        ExampleTargets(), shipped, {}, {{2027, 6, 29}, {2027, 7, 4}}, messages);
    EXPECT_TRUE(messages.Messages.empty());
    EXPECT_TRUE(search.Warnings.empty());

    // Found with orvel_night events on the example list and fixed here.
    struct Case {
        const char* name;
        std::int64_t cycle;
        EventStatus status;
        std::optional<MountPosition> position;
        unsigned lost;
        double fractionLow, fractionHigh;
    };
    const Case cases[] = {
        // All night in main, high up.
        {"HJ-A b", 380, EventStatus::Full, MountPosition::Main, 0, 1, 1},
        // An eleven-hour eclipse: main reaches it first, reverse follows it further west.
        {"EB-C", 0, EventStatus::FullWithFlip, MountPosition::Main, 0, 1, 1},
        // The target sets low in the west during the baseline after egress.
        {"HJ-A b", 379, EventStatus::Partial, std::nullopt, events::BaselineAfterPart, 0.9, 0.99},
        // Below the horizon all through.
        {"HJ-D b", 278, EventStatus::None, std::nullopt,
         events::BaselineBeforePart | events::IngressPart | events::EgressPart |
             events::BaselineAfterPart,
         0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " cycle " + std::to_string(c.cycle));
        const events::FoundEvent* e = Find(search, c.name, c.cycle);
        ASSERT_NE(e, nullptr);
        EXPECT_EQ(e->Status, c.status);
        EXPECT_EQ(e->Position, c.position);
        EXPECT_EQ(e->LostParts, c.lost);
        EXPECT_GE(e->UsableFraction, c.fractionLow);
        EXPECT_LE(e->UsableFraction, c.fractionHigh);
        EXPECT_LT(e->StartJd, e->MidJd);
        EXPECT_LT(e->MidJd, e->EndJd);
        EXPECT_TRUE(e->StartJd < e->NightEndJd && e->EndJd > e->NightStartJd);
        EXPECT_EQ(e->FlipJd.has_value(), c.status == EventStatus::FullWithFlip);
        if (e->FlipJd) {
            // The flip lies inside the block and inside a flip window from main to reverse.
            ASSERT_TRUE(e->Flip.has_value());
            EXPECT_EQ(e->Flip->From, MountPosition::Main);
            EXPECT_EQ(e->Flip->To, MountPosition::Reverse);
            EXPECT_GT(*e->FlipJd, std::max(e->StartJd, e->Flip->StartJd));
            EXPECT_LT(*e->FlipJd, std::min(e->EndJd, e->Flip->EndJd));
        }
    }

    // The mid-time in BJD_TDB is the ephemeris's own, not a round trip through UT.
    const events::FoundEvent* stale = Find(search, "HJ-A b", 380);
    ASSERT_NE(stale, nullptr);
    EXPECT_EQ(stale->MidBjdTdb, 2460500.61234 + 380 * 2.8713);

    // By night, and in time order within each night.
    for (std::size_t i = 1; i < search.Events.size(); ++i) {
        const events::FoundEvent& a = search.Events[i - 1];
        const events::FoundEvent& b = search.Events[i];
        EXPECT_TRUE(a.NightStartJd < b.NightStartJd ||
                    (a.NightStartJd == b.NightStartJd && a.StartJd <= b.StartJd));
    }
}

TEST_F(EventFinder, RefusedElementsAndCappedWindowsAreNamed)
{
    std::vector<events::EventTarget> targets = ExampleTargets();
    events::EventTarget noPeriod = targets[0];
    noPeriod.Name = "No period";
    noPeriod.Columns.Period.reset();
    events::EventTarget pulsing = targets[1];
    pulsing.Name = "Pulsing";
    pulsing.Columns.Period = 0.01;  // 100 cycles a day
    pulsing.Columns.EventMinutes = 2;
    pulsing.Columns.BaselineMinutes = 0;
    events::EventTarget plain;  // no periodic elements: passed over without a word
    plain.Name = "Plain";
    targets = {noPeriod, plain, pulsing};

    planning::RecordingMessageBoxes messages;
    const events::EventSearch search =
        events::FindEvents(targets, shipped, {}, {{2027, 6, 1}, {2027, 6, 30}}, messages);
    ASSERT_EQ(search.Warnings.size(), 2u);
    EXPECT_EQ(search.Warnings[0], "No period: period is missing");
    EXPECT_EQ(search.Warnings[1],
              "Pulsing: more than 1000 events in the range; only the first 1000 are listed");
    // The first thousand blocks that fall in a night, each short enough for one night, no more.
    EXPECT_EQ(search.Events.size(), 1000u);
    for (const events::FoundEvent& e : search.Events) EXPECT_EQ(e.Name, "Pulsing");
}

TEST(EventRange, RefusedBeyondAYearAndBackwards)
{
    struct Case {
        planning::SpinDate from, to;
        const char* refusal;
    };
    const Case cases[] = {
        {{2027, 1, 1}, {2027, 1, 1}, ""},
        {{2028, 1, 1}, {2028, 12, 31}, ""},  // a leap year: 366 evenings
        {{2027, 1, 1}, {2028, 1, 1}, ""},
        {{2027, 1, 1}, {2028, 1, 2},
         "the range 2027-01-01 to 2028-01-02 holds 367 evenings; at most 366"},
        {{2027, 2, 1}, {2027, 1, 31}, "--to 2027-01-31 is before --from 2027-02-01"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(events::EventRangeRefusal({c.from, c.to}), c.refusal);
        if (*c.refusal == '\0') continue;
        // The finder refuses it too, finding nothing.
        planning::RecordingMessageBoxes messages;
        const events::EventSearch search =
            events::FindEvents(ExampleTargets(), {}, {}, {c.from, c.to}, messages);
        EXPECT_TRUE(search.Events.empty());
        EXPECT_EQ(search.Warnings, std::vector<std::string>{c.refusal});
    }
}

TEST_F(EventFinder, JsonHasTheKeysInOrder)
{
    planning::RecordingMessageBoxes messages;
    const events::EventSearch search = events::FindEvents(
        ExampleTargets(), shipped, {}, {{2027, 6, 29}, {2027, 6, 30}}, messages);
    const std::string json = events::EventsJsonArray(search, 2);
    const events::FoundEvent* flip = Find(search, "EB-C", 0);
    ASSERT_NE(flip, nullptr);
    // Each object holds the keys once, in this order; a flip gives its position and instant,
    // an event without one null for both.
    const std::vector<std::string> keys = {
        "{\"name\": ",       ", \"cycle\": ",       ", \"mid_bjd_tdb\": ", ", \"mid_jd\": ",
        ", \"start_jd\": ",  ", \"end_jd\": ",      ", \"sigma_minutes\": ", ", \"status\": ",
        ", \"position\": ",  ", \"flip_jd\": ",     ", \"usable_fraction\": ",
        ", \"altitude\": [", ", \"airmass\": [",    ", \"moon_distance\": ",
        ", \"moon_illuminated\": "};
    std::size_t objects = 0;
    for (std::size_t at = json.find("{\"name\""); at != std::string::npos;
         at = json.find("{\"name\"", at + 1)) {
        const std::string object = json.substr(at, json.find('}', at) - at + 1);
        std::size_t from = 0;
        for (const std::string& key : keys) {
            const std::size_t found = object.find(key, from);
            ASSERT_NE(found, std::string::npos) << key << " in " << object;
            from = found + key.size();
        }
        ++objects;
    }
    EXPECT_EQ(objects, search.Events.size());
    EXPECT_NE(json.find("\"status\": \"full with flip\", \"position\": \"main\", \"flip_jd\": 24"),
              std::string::npos);
    EXPECT_NE(json.find("\"position\": null, \"flip_jd\": null"), std::string::npos);
    EXPECT_EQ(events::EventsJsonArray({}, 2), "[]");
}

}  // namespace
