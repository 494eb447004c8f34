// The season's numbers: the CSV's hours against the batch's for the same evenings, the default
// semester and the range's length, and the Moon's phase over a lunation.
#include <algorithm>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "targets/batch.h"
#include "season/season.h"

namespace planning {
namespace {

std::vector<std::string> Fields(const std::string& line)
{
    std::vector<std::string> fields;
    std::string field;
    bool quoted = false;
    for (char c : line) {
        if (c == '"') quoted = !quoted;
        else if (c == ',' && !quoted) fields.push_back(std::exchange(field, {}));
        else field += c;
    }
    fields.push_back(field);
    return fields;
}

std::vector<std::vector<std::string>> Rows(const std::string& csv)
{
    std::vector<std::vector<std::string>> rows;
    std::istringstream in(csv);
    for (std::string line; std::getline(in, line);) rows.push_back(Fields(line));
    return rows;
}

std::size_t Column(const std::vector<std::string>& header, const char* name)
{
    return static_cast<std::size_t>(std::find(header.begin(), header.end(), name) - header.begin());
}

// The same evenings through the batch and through the season: the hours and the Moon agree
// byte for byte, for a target reachable part of the night, one never reached, one at its place
// of date near the pole, and a refused one; across a month's and a year's end; without limits
// (usable = reachable) and with all three limits over the astronomical night (the Moon near
// full at the start, new at the end).
TEST(Season, CsvHoursEqualTheBatchs)
{
    RestrictionTableSet tables;
    ASSERT_FALSE(LoadRestrictionTables(ORVEL_DATA_DIR, tables));
    const std::vector<TargetLine> lines = {{"Orion", "5 35 17", "-5 23 28", 0},
                                           {"M31", "0 42 44", "41 16 9", 0},
                                           {"near pole", "3 0 0", "-88 59 0", 0},
                                           {"refused", "24 0 0", "-30", 0}};
    const std::vector<PreparedTarget> targets = PrepareTargets(lines);
    const SpinDate first{2026, 12, 20};
    constexpr int nights = 20;
    const ObservingLimits none;
    const ObservingLimits allThree{35.0, 1.6, 40.0, NightChoice::Astronomical};

    RecordingMessageBoxes messages;
    const auto evenings = ComputeSeasonEvenings(first, nights, messages);
    ASSERT_TRUE(evenings.has_value());
    ASSERT_EQ(evenings->size(), static_cast<std::size_t>(nights));
    for (const ObservingLimits& limits : {none, allThree}) {
        SCOPED_TRACE(AnyLimitSet(limits) ? "all three limits" : "no limits");
        std::ostringstream batch;
        WriteBatchHeader(batch);
        ASSERT_TRUE(PlanBatch(
            first, nights, tables, targets, messages,
            [&batch](const BatchRow& row) { WriteBatchRow(batch, row, false); }, limits));
        const auto batchRows = Rows(batch.str());
        const auto shared = ComputeSeasonUsableNights(*evenings, limits);
        int usableDiffers = 0;
        for (std::size_t t = 0; t < targets.size(); ++t) {
            SCOPED_TRACE(targets[t].Name);
            std::ostringstream season;
            WriteSeasonCsv(season, *evenings,
                           ComputeSeasonNights(tables, *evenings, targets[t].Entry, limits,
                                               shared));
            const auto seasonRows = Rows(season.str());
            ASSERT_EQ(seasonRows.size(), static_cast<std::size_t>(nights) + 1);
            EXPECT_EQ(seasonRows[0].size(), 9u);
            for (int n = 0; n < nights; ++n) {
                const auto& b = batchRows[1 + n * targets.size() + t];
                const auto& s = seasonRows[1 + n];
                EXPECT_EQ(s[0], b[Column(batchRows[0], "evening")]);
                for (const char* name :
                     {"main_hours", "reverse_hours", "either_hours", "main_usable_hours",
                      "reverse_usable_hours", "either_usable_hours", "moon_illuminated"})
                    EXPECT_EQ(s[Column(seasonRows[0], name)], b[Column(batchRows[0], name)])
                        << s[0] << " " << name;
                usableDiffers += s[Column(seasonRows[0], "either_usable_hours")] !=
                                 s[Column(seasonRows[0], "either_hours")];
            }
        }
        // The limits did cut some nights (else the comparison shows nothing about them).
        EXPECT_EQ(usableDiffers > 0, AnyLimitSet(limits));
    }
}

TEST(Season, SemesterRangeAndMoonPhase)
{
    const struct {
        SpinDate evening;
        SeasonRange semester;
        long evenings;
    } cases[] = {
        {{2026, 4, 1}, {{2026, 4, 1}, {2026, 9, 30}}, 183},
        {{2026, 9, 30}, {{2026, 4, 1}, {2026, 9, 30}}, 183},
        {{2026, 12, 16}, {{2026, 10, 1}, {2027, 3, 31}}, 182},
        {{2028, 1, 5}, {{2027, 10, 1}, {2028, 3, 31}}, 183},  // a leap year's February
    };
    for (const auto& c : cases) {
        const SeasonRange r = SemesterOf(c.evening);
        EXPECT_EQ(r.From.Year * 10000 + r.From.Month * 100 + r.From.Day,
                  c.semester.From.Year * 10000 + c.semester.From.Month * 100 + c.semester.From.Day);
        EXPECT_EQ(r.To.Year * 10000 + r.To.Month * 100 + r.To.Day,
                  c.semester.To.Year * 10000 + c.semester.To.Month * 100 + c.semester.To.Day);
        EXPECT_EQ(EveningsInRange(r), c.evenings);
    }
    EXPECT_EQ(EveningsInRange({{2026, 5, 2}, {2026, 5, 1}}), 0);

    // January 2026: full Moon on the 3rd, new Moon on the 18th (UT); local midnight follows
    // the evening by about 4.7 hours.
    RecordingMessageBoxes messages;
    const auto evenings = ComputeSeasonEvenings({2026, 1, 1}, 31, messages);
    ASSERT_TRUE(evenings.has_value());
    auto brightest = std::max_element(evenings->begin(), evenings->end(),
                                      [](const SeasonEvening& a, const SeasonEvening& b) {
                                          return a.MoonIlluminated < b.MoonIlluminated;
                                      });
    auto darkest = std::min_element(evenings->begin(), evenings->end(),
                                    [](const SeasonEvening& a, const SeasonEvening& b) {
                                        return a.MoonIlluminated < b.MoonIlluminated;
                                    });
    EXPECT_EQ(brightest->Evening.Day, 2);
    EXPECT_EQ(darkest->Evening.Day, 18);
    EXPECT_GT(brightest->MoonIlluminated, 0.99);
    EXPECT_LT(darkest->MoonIlluminated, 0.01);

    // A refused year ends the walk with its message.
    EXPECT_FALSE(ComputeSeasonEvenings({2099, 12, 30}, 5, messages).has_value());
    EXPECT_FALSE(messages.Messages.empty());
}

}  // namespace
}  // namespace planning
