// The list of tonight's targets without a window: the rows computed once per night, the
// columns' texts and sort values, and their order.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "astro/horizon.h"
#include "targets/batch.h"
#include "evening/night.h"
#include "targets/target_table.h"

namespace planning {
namespace {

std::vector<PreparedTarget> Targets()
{
    return PrepareTargets(ReadTargets("Orion nebula,5 35 17,-5 23 28\n"
                                      "typo,24 0 0,-30\n"
                                      "Eta Carinae,10 45 3.6,-59 41 4\n"
                                      "Sgr A*,174540,-29 0 28\n",
                                      "list.csv")
                              .Targets);
}

// Only a line with a name and both coordinates blank goes to the resolver; what it does not
// know is refused as "unknown name", the rest as typed.
TEST(PrepareTargets, NamesAloneAreResolvedAndUnknownOnesRefused)
{
    std::vector<std::string> asked;
    const NameResolver resolve = [&asked](const std::string& name) {
        asked.push_back(name);
        return name == "M 83" ? NameCoordinates{true, "13 37 0", "-29 51 51"} : NameCoordinates{};
    };
    const std::vector<TargetLine> lines =
        ReadTargets("M 83,,\nVulcan,,\nM 83, \t, \nM 83,13 0 0,\n,,\n", "list.csv").Targets;
    ASSERT_EQ(lines.size(), 5u);
    const std::vector<PreparedTarget> targets = PrepareTargets(lines, resolve);
    EXPECT_EQ(asked, (std::vector<std::string>{"M 83", "Vulcan", "M 83"}));
    EXPECT_TRUE(targets[0].Entry.TargetValid);
    EXPECT_EQ(targets[0].RaText, "13 37  0");
    EXPECT_EQ(targets[0].DecText, "-29 51 51");
    EXPECT_EQ(targets[0].Reason, "");
    EXPECT_EQ(targets[1].Reason, UnknownNameReason);
    EXPECT_FALSE(targets[1].Entry.TargetValid);
    EXPECT_TRUE(targets[2].Entry.TargetValid);  // blanks count as empty
    EXPECT_FALSE(targets[3].Entry.TargetValid);  // one coordinate given: refused as typed
    EXPECT_NE(targets[3].Reason, UnknownNameReason);
    EXPECT_NE(targets[4].Reason, UnknownNameReason);  // no name to look up
    // Without a resolver every line is taken as typed.
    EXPECT_NE(PrepareTargets(lines)[0].Reason, UnknownNameReason);
    EXPECT_FALSE(PrepareTargets(lines)[0].Entry.TargetValid);
}

struct Fixture {
    Fixture()
    {
        EXPECT_FALSE(LoadRestrictionTables(ORVEL_DATA_DIR, tables));
        const double tonight = 2455332.6965;  // local midnight after the evening of 2010-5-15
        night = MakeTableNight({2010, 5, 15}, tonight,
                               FindNauticalNight(tonight, astro::SiteLongitudeWest,
                                                 astro::SiteLatitude),
                               astro::SiteLongitudeWest, astro::SiteLatitude);
    }
    RestrictionTableSet tables;
    TableNight night;
};

TEST(TargetTableRows, ComputedOnceForTheNightAsEachRowAlone)
{
    const Fixture f;
    const std::vector<PreparedTarget> targets = Targets();
    TargetTable table;
    table.SetTargets(targets);
    EXPECT_EQ(table.Row(0), nullptr);  // nothing before a night
    table.SetNight(f.tables, f.night);
    ASSERT_TRUE(table.RowsCurrent());
    for (std::size_t i = 0; i < targets.size(); ++i) {
        const TargetNightRow alone = ComputeTargetNightRow(f.tables, f.night, targets[i]);
        ASSERT_NE(table.Row(i), nullptr);
        EXPECT_EQ(table.Row(i)->Times.MainOut, alone.Times.MainOut) << i;
        EXPECT_EQ(table.Row(i)->MoonDistance, alone.MoonDistance) << i;
        EXPECT_EQ(table.Row(i)->Reach.has_value(), targets[i].Entry.TargetValid) << i;
    }

    // A night computed elsewhere: the old rows stay until the new ones come, and rows for
    // another list are refused.
    table.SetNightPending(f.night);
    EXPECT_FALSE(table.RowsCurrent());
    EXPECT_NE(table.Row(0), nullptr);
    EXPECT_FALSE(table.SetRows(std::vector<TargetNightRow>(targets.size() + 1)));
    EXPECT_FALSE(table.RowsCurrent());
    EXPECT_TRUE(table.SetRows(ComputeTargetNightRows(f.tables, f.night, targets)));
    EXPECT_TRUE(table.RowsCurrent());
}

TEST(TargetTableRows, AComputationStopsWhenAsked)
{
    const Fixture f;
    std::vector<PreparedTarget> targets;
    for (int i = 0; i < 4; ++i)
        for (const PreparedTarget& t : Targets()) targets.push_back(t);
    for (int i = 0; i < 7; ++i) targets.insert(targets.end(), targets.begin(), targets.end());
    ASSERT_EQ(targets.size(), 2048u);
    std::vector<std::size_t> calls;
    const std::vector<TargetNightRow> rows =
        ComputeTargetNightRows(f.tables, f.night, targets, [&](std::size_t done) {
            calls.push_back(done);
            return done < 512;
        });
    EXPECT_EQ(calls, (std::vector<std::size_t>{256, 512}));
    EXPECT_EQ(rows.size(), 512u);
}

TEST(TargetTableColumns, KeysAreDistinctAndEveryCellCanBeShownWithOrWithoutARow)
{
    const Fixture f;
    const std::vector<PreparedTarget> targets = Targets();
    const std::vector<TargetNightRow> rows = ComputeTargetNightRows(f.tables, f.night, targets);
    std::set<std::string> keys;
    for (const TargetColumn& column : TargetColumns()) {
        EXPECT_TRUE(keys.insert(column.Key).second) << column.Key;
        EXPECT_EQ(TargetColumnIndex(column.Key), static_cast<int>(keys.size()) - 1);
        for (std::size_t i = 0; i < targets.size(); ++i) {
            for (const TargetNightRow* row : {&rows[i], static_cast<const TargetNightRow*>(nullptr)}) {
                const TableCell cell{targets[i], row, TimeStyle{}};
                const std::string text = column.Text(cell);
                const SortKey key = column.Sort(cell);
                // A refused target, or one without its row, shows nothing of the night.
                if (!row || !targets[i].Entry.TargetValid) {
                    if (column.Key != std::string("name") && column.Key != std::string("ra") &&
                        column.Key != std::string("dec") && column.Key != std::string("valid"))
                        EXPECT_EQ(text, "") << column.Key << ' ' << i;
                } else if (!std::string_view(column.Key).starts_with("plan_")) {
                    // (The plan's columns show the plan, none here.)
                    EXPECT_NE(key.Type, SortKey::None) << column.Key << ' ' << i;
                }
            }
        }
    }
    EXPECT_EQ(TargetColumnIndex("no such column"), -1);

    // Headers say their units; time columns follow the format chosen.
    const auto caption = [](const char* key, const TimeStyle& times) {
        return ColumnText(TargetColumns()[TargetColumnIndex(key)].Caption, times);
    };
    EXPECT_EQ(caption("main_hours", {}), "Main [h]");
    EXPECT_EQ(caption("highest_alt", {}), "Highest alt [\u00b0]");
    EXPECT_EQ(caption("moon_distance", {}), "Moon dist [\u00b0]");
    EXPECT_EQ(caption("main_intervals", {}), "Main UT [h]");
    EXPECT_EQ(caption("highest_time", {TimeFormat::LocalClock, [](double) { return 0; }}),
              "Highest local [hh:mm]");

    // The valid column's mark and its tooltip with the reason.
    const TargetColumn& valid = TargetColumns()[TargetColumnIndex("valid")];
    const TableCell refused{targets[1], &rows[1], TimeStyle{}};
    EXPECT_EQ(valid.Text(refused), "no");
    EXPECT_EQ(valid.CellTip(refused), "Refused: RA must be 0 to 23 59 59.9, e.g. 5 35 17");
}

// The plan's columns: a block shows its order, times and position; a target left out shows
// why, in the Plan column and as the "#" cell's tooltip, and sorts after every block.
TEST(TargetTableColumns, PlanColumnsShowBlocksAndWhyTargetsAreLeftOut)
{
    const std::vector<PreparedTarget> targets = Targets();
    const TimeStyle times{};
    const TargetPlanEntry block{2, 2455332.6, 2455332.625, MountPosition::Reverse, true, "", 1,
                                36};
    const TargetPlanEntry out{0, 0, 0, MountPosition::Main, false, "crowded out", 5, 22.5};
    const auto column = [](const char* key) -> const TargetColumn& {
        return TargetColumns()[TargetColumnIndex(key)];
    };
    const TableCell planned{targets[0], nullptr, times, &block};
    const TableCell leftOut{targets[0], nullptr, times, &out};
    const TableCell unplanned{targets[0], nullptr, times, nullptr};
    const TableCell refused{targets[1], nullptr, times, nullptr};
    const struct {
        const char* key;
        std::string planned, leftOut;
    } rows[] = {
        {"plan_order", "2", ""},
        {"plan_start", times.Text(block.StartJd), ""},
        {"plan_end", times.Text(block.EndJd), ""},
        {"plan_position", "reverse", ""},
        {"plan_priority", "1", "5"},
        {"plan_duration", "36", "22.5"},
        {"plan_reason", "", "crowded out"},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(column(row.key).Text(planned), row.planned) << row.key;
        EXPECT_EQ(column(row.key).Text(leftOut), row.leftOut) << row.key;
        EXPECT_EQ(column(row.key).Text(unplanned), "") << row.key;
    }
    const TargetColumn& order = column("plan_order");
    EXPECT_EQ(order.CellTip(leftOut), "Not in the plan: crowded out");
    EXPECT_EQ(order.CellTip(planned), "Block 2 of the plan, after a flip");
    EXPECT_EQ(order.CellTip(refused).rfind("Refused: RA must be", 0), 0u);
    EXPECT_EQ(order.CellTip(unplanned), "");
    // Sorted by "#": the rows the plan does not name, then the blocks in order, then the left out.
    EXPECT_TRUE(SortsBefore(order.Sort(unplanned), order.Sort(planned)));
    EXPECT_TRUE(SortsBefore(order.Sort(planned), order.Sort(leftOut)));

    // The table keeps one entry per target, and a new list drops the plan.
    TargetTable table;
    table.SetTargets(targets);
    EXPECT_FALSE(table.SetPlan(std::vector<std::optional<TargetPlanEntry>>(targets.size() + 1)));
    std::vector<std::optional<TargetPlanEntry>> entries(targets.size());
    entries[0] = block;
    ASSERT_TRUE(table.SetPlan(entries));
    EXPECT_EQ(table.PlanEntry(0)->Order, 2);
    EXPECT_EQ(table.PlanEntry(1), nullptr);
    table.SetTargets(targets);
    EXPECT_FALSE(table.HasPlan());
    EXPECT_EQ(table.PlanEntry(0), nullptr);
}

TEST(TargetTableColumns, SortOrder)
{
    const SortKey none{};
    const auto number = [](double v) { return SortKey{SortKey::Number, v, {}}; };
    const auto word = [](std::string_view w) { return SortKey{SortKey::Text, 0, w}; };
    struct Row {
        const char* name;
        SortKey a, b;
        bool before;
    };
    const Row rows[] = {
        {"nothing first", none, number(-1e300), true},
        {"nothing equals nothing", none, none, false},
        {"numbers by value", number(-5.5), number(2), true},
        {"equal numbers", number(2), number(2), false},
        {"letters without regard to case", word("alpha"), word("Beta"), true},
        {"upper and lower case equal", word("ETA"), word("eta"), false},
        {"a prefix first", word("M 4"), word("M 42"), true},
        {"numbers before texts", number(1e300), word(""), true},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(SortsBefore(row.a, row.b), row.before) << row.name;
        if (row.before) EXPECT_FALSE(SortsBefore(row.b, row.a)) << row.name;
    }
}

}  // namespace
}  // namespace planning
