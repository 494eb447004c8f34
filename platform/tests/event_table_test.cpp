// The window's events: the list's periodic rows found over a range and shown as rows that name
// their row of the list and their evening.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "mount/restrictions.h"
#include "platform/event_table.h"
#include "platform/list_plan.h"

namespace {

// The coordinates go through ProcessTargetEntry as typed text, so a value out of range makes a
// refused row. Columns keeps its defaults, which give no epoch or period until a test sets them.
planning::PreparedTarget Row(const char* name, const char* ra, const char* dec)
{
    planning::PreparedTarget target;
    target.Name = name;
    target.Entry = planning::ProcessTargetEntry(ra, dec);
    return target;
}

TEST(EventTable, RowsNameTheirListRowAndEvening)
{
    planning::PreparedTarget eclipse = Row("EB-B", "19 30 0", "-50 0 0");
    eclipse.Columns.Epoch = 2460400.3721;  // made-up elements, as the example list's
    eclipse.Columns.Period = 1.9342;
    eclipse.Columns.EventMinutes = 240;
    planning::PreparedTarget refused = Row("typo", "25 0 0", "-50 0 0");
    // With the same elements as the eclipse, this row can be left out only for its right ascension
    // of 25 hours, not for a lack of epoch or period.
    refused.Columns = eclipse.Columns;
    ui::EventRequest request;
    request.Targets = std::make_shared<const std::vector<planning::PreparedTarget>>(
        std::vector<planning::PreparedTarget>{Row("plain", "5 35 17", "-5 23 28"), refused,
                                              eclipse});
    ASSERT_EQ(planning::LoadRestrictionTables(ORVEL_DATA_DIR, request.Tables), std::nullopt);
    // Fourteen evenings span about 14 / 1.9342 = 7 periods, and how many events fall in the dark
    // depends on the elements, so a lower bound is checked below instead of an exact count.
    request.Range = {{2026, 8, 1}, {2026, 8, 14}};

    const ui::EventResult result = ui::FindListEvents(request);
    EXPECT_EQ(result.PeriodicTargets, 1u);  // the refused row is no target
    // An event about every second day; those in daylight are not listed.
    ASSERT_GE(result.Search.Events.size(), 2u);
    ui::EventTableModel model;
    model.SetResult(result);
    ASSERT_EQ(model.rowCount(), static_cast<int>(result.Search.Events.size()));
    for (int row = 0; row < model.rowCount(); ++row) {
        const events::FoundEvent& event = model.Event(row);
        // Target is the index in the whole list: 2, after the plain row 0 and the refused row 1.
        // Counted among the periodic targets alone it would be 0.
        EXPECT_EQ(event.Target, 2u);
        EXPECT_EQ(event.Evening.Year, 2026);
        EXPECT_EQ(event.Evening.Month, 8);
    }
    // The row found is the first on or after the given evening; a date past the last event falls
    // back to the last row. The period is longer than a day, so events 0 and 1 have different
    // evenings and looking up the second can't stop at row 0.
    EXPECT_EQ(model.FirstRowFrom({2026, 7, 1}), 0);
    EXPECT_EQ(model.FirstRowFrom(model.Event(1).Evening), 1);
    EXPECT_EQ(model.FirstRowFrom({2026, 9, 1}), model.rowCount() - 1);
    const events::FoundEvent& first = model.Event(0);
    EXPECT_EQ(ui::EventTableModel::CellText(first, ui::EventTableModel::EveningColumn),
              (first.Evening.Day < 10 ? "2026-08-0" : "2026-08-") + std::to_string(first.Evening.Day));
    EXPECT_EQ(model.data(model.index(0, ui::EventTableModel::TargetColumn)).toString(), "EB-B");
    const std::string summary = std::to_string(result.Search.Events.size()) +
                                " events of 1 periodic target, evenings 2026-08-01 to 2026-08-14.";
    EXPECT_EQ(ui::EventsSummary(result).substr(0, summary.size()), summary);

    request.Targets = std::make_shared<const std::vector<planning::PreparedTarget>>(
        std::vector<planning::PreparedTarget>{Row("plain", "5 35 17", "-5 23 28")});
    const ui::EventResult none = ui::FindListEvents(request);
    EXPECT_TRUE(none.Search.Events.empty());
    EXPECT_EQ(ui::EventsSummary(none).substr(0, 36), "No periodic targets in the list: a t");
}

// The window's lane marks the block of a periodic row pinned: the plan puts it at its event.
TEST(EventTable, TheLaneMarksAPeriodicRowsBlockPinned)
{
    planning::PreparedTarget eclipse = Row("EB-B", "19 30 0", "-50 0 0");
    eclipse.Columns.Epoch = 2460400.3721;
    eclipse.Columns.Period = 1.9342;
    const std::vector<planning::PreparedTarget> list{Row("plain", "5 35 17", "-5 23 28"), eclipse};
    ui::SessionPlan plan;
    // The first number of a block is its index in the list, so the second block is the eclipse
    // row. Epoch and period are enough to pin it, without EventMinutes.
    plan.Blocks = {{0, planning::MountPosition::Main, 2461390.6, 2461390.62},
                   {1, planning::MountPosition::Main, 2461390.7, 2461390.8}};
    const std::vector<drawing::LaneBlock> lane = ui::PlanLane(plan, list);
    ASSERT_EQ(lane.size(), 2u);
    EXPECT_FALSE(lane[0].Pinned);
    EXPECT_TRUE(lane[1].Pinned);
}

}  // namespace
